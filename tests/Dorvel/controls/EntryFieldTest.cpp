// The inline entry field ends exactly once, whichever way the user leaves
// it, and the click-away watcher fires only for clicks outside its widget
// in its own window.
#include "ControlEvents.h"

#include "controls/ClickAwayWatcher.h"
#include "controls/EntryField.h"
#include "controls/SectionTitle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

// A click on a window as the window system delivers it: to the window,
// which hands it to the widget under the pointer.
void windowClick(QWidget* window, QPointF pos, Qt::MouseButton button = Qt::LeftButton, bool up = true)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF global = window->mapToGlobal(pos);
    QMouseEvent down(QEvent::MouseButtonPress, pos, pos, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &down);
    if (up) {
        QMouseEvent rel(QEvent::MouseButtonRelease, pos, pos, global, button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &rel);
    }
}

void key(QWidget* w, int k, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

class EntryFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 120);
        EntryField::Options o;
        o.commit = [this](const QString& text) { commits.push_back(text); };
        o.ended = [this] { ++ends; };
        field = new EntryField(QStringLiteral("-6.0"), o, window.get());
        field->setGeometry(10, 10, 100, 22);
        other = new QLabel(QStringLiteral("other"), window.get());
        other->setGeometry(150, 60, 100, 30);
        window->show();
        window->activateWindow();
        settle();
    }

    // Before the window: a field still editing commits as the window goes.
    std::vector<QString> commits;
    int ends = 0;
    std::unique_ptr<QWidget> window;
    EntryField* field = nullptr;
    QLabel* other = nullptr;
};

TEST_F(EntryFieldTest, StartsWithItsTextAndTheFocus)
{
    EXPECT_EQ(field->text(), QStringLiteral("-6.0"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->editing());
}

TEST_F(EntryFieldTest, ReturnCommitsOnceAndLaterClicksDoNothing)
{
    field->setText(QStringLiteral("+3"));
    key(field, Qt::Key_Return);
    windowClick(window.get(), QPointF(200, 70));
    settle();
    field->clearFocus();
    settle();
    EXPECT_EQ(commits, std::vector<QString> { QStringLiteral("+3") });
    EXPECT_EQ(ends, 1);
}

TEST_F(EntryFieldTest, EscapeEndsWithoutCommittingEvenWhenTheFocusGoes)
{
    field->setText(QStringLiteral("12"));
    key(field, Qt::Key_Escape);
    field->clearFocus();
    settle();
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(field->editing());
}

TEST_F(EntryFieldTest, ALeftOrRightClickElsewhereCommits)
{
    for (const Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton }) {
        SetUp(); // a fresh window and field (the old field's end is not counted)
        commits.clear();
        ends = 0;
        field->setText(QStringLiteral("-10"));
        windowClick(window.get(), QPointF(200, 70), button);
        settle();
        EXPECT_EQ(commits, std::vector<QString> { QStringLiteral("-10") }) << int(button);
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(EntryFieldTest, LosingTheFocusCommits)
{
    field->setText(QStringLiteral("0"));
    other->setFocusPolicy(Qt::StrongFocus);
    other->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(commits, std::vector<QString> { QStringLiteral("0") });
}

TEST(ClickAwayWatcher, InsideAndOtherWindowClicksDoNotFire)
{
    for (const bool onMouseUp : { false, true }) {
        QWidget window;
        window.resize(200, 100);
        auto* target = new QWidget(&window);
        target->setGeometry(10, 10, 50, 20);
        int fired = 0;
        auto* watcher = new ClickAwayWatcher(target, onMouseUp, [&] { ++fired; });
        QWidget elsewhere;
        elsewhere.resize(100, 100);
        window.show();
        elsewhere.show();
        settle();
        ASSERT_TRUE(watcher->watching());

        windowClick(&window, QPointF(20, 15)); // inside
        windowClick(&elsewhere, QPointF(20, 15)); // another window
        settle();
        EXPECT_EQ(fired, 0) << onMouseUp;

        // Down outside, up inside: an outside click in either mode.
        windowClick(&window, QPointF(150, 80), Qt::LeftButton, false);
        EXPECT_EQ(watcher->pending(), onMouseUp);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(20, 15), QPointF(20, 15), window.mapToGlobal(QPointF(20, 15)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &up);
        EXPECT_EQ(fired, 0); // after the event has been delivered
        settle();
        EXPECT_EQ(fired, 1) << onMouseUp;

        // Hidden, it stops watching.
        target->hide();
        EXPECT_FALSE(watcher->watching());
        windowClick(&window, QPointF(150, 80));
        settle();
        EXPECT_EQ(fired, 1);
    }
}

TEST(SectionTitle, CapitalisesOnlyWhatHasCapitals)
{
    SectionTitle english(QStringLiteral("Gate settings"));
    EXPECT_EQ(english.caption(), QStringLiteral("GATE SETTINGS"));
    SectionTitle korean(QStringLiteral("게이트 설정"));
    EXPECT_EQ(korean.caption(), QStringLiteral("게이트 설정"));
}

} // namespace
