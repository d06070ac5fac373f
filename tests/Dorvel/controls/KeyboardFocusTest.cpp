// A key of the main window or of a sheet acts on a typed key only when the
// keyboard was brought to it (Tab, Shift+Tab): one that holds the focus
// from a click, from the program, or from Qt handing the focus on as the
// widget that had it went, takes no key, so text typed after a panel
// closes presses nothing. Return in a sheet is the sheet's default key
// wherever the focus rests; text boxes take their keys as ever.
#include "Patience.h"

#include "controls/KeyboardFocus.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class Arrived { byTab, byBacktab, byClick, byProgram, byTheHolderHiding, byProgramInAWindowNotActive };

const char* name(Arrived a)
{
    switch (a) {
    case Arrived::byTab: return "Tab";
    case Arrived::byBacktab: return "Shift+Tab";
    case Arrived::byClick: return "a click";
    case Arrived::byProgram: return "the program";
    case Arrived::byTheHolderHiding: return "Qt, as the field that had it hid";
    case Arrived::byProgramInAWindowNotActive: return "the program, in a window that is not the active one";
    }
    return "";
}

// A text box, then a key, then another text box, in one window (or dialog).
struct Row {
    explicit Row(bool dialog)
        : window(dialog ? static_cast<QWidget*>(new QDialog) : new QMainWindow)
    {
        QWidget* inside = window.get();
        if (auto* main = qobject_cast<QMainWindow*>(window.get())) {
            inside = new QWidget(main);
            main->setCentralWidget(inside);
        }
        auto* column = new QVBoxLayout(inside);
        before = new QLineEdit(inside);
        key = new QPushButton(QStringLiteral("Mute"), inside);
        after = new QLineEdit(inside);
        for (QWidget* w : { static_cast<QWidget*>(before), static_cast<QWidget*>(key), static_cast<QWidget*>(after) })
            column->addWidget(w);
        key->setCheckable(true);
        if (dialog) {
            // A sheet's default key, which Return presses.
            key->setAutoDefault(false);
            fallback = new QPushButton(QStringLiteral("Apply"), inside);
            fallback->setAutoDefault(false);
            fallback->setDefault(true);
            column->addWidget(fallback);
        }
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), remainingMs()));
    }
    void arrive(Arrived a)
    {
        switch (a) {
        case Arrived::byTab:
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        case Arrived::byBacktab:
            after->setFocus();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Arrived::byClick: key->setFocus(Qt::MouseFocusReason); break;
        case Arrived::byProgram: key->setFocus(); break;
        case Arrived::byTheHolderHiding:
            // A field typed into, then a panel closing round it.
            before->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(before, Qt::Key_X);
            before->hide();
            break;
        case Arrived::byProgramInAWindowNotActive:
            // As a file panel closing leaves it without a window manager:
            // the keys still come to the window under the pointer.
            key->setFocus();
            other = std::make_unique<QWidget>();
            other->show();
            QApplication::setActiveWindow(other.get());
            break;
        }
    }
    std::unique_ptr<QWidget> other;
    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    QPushButton* key = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* fallback = nullptr;
};

TEST(KeyboardFocus, AKeyTakesTypedKeysOnlyWhenTheKeyboardWasBroughtToIt)
{
    KeyboardFocus::watch();
    struct Case {
        Arrived arrived;
        bool inDialog;
        bool acts;
    };
    const Case cases[] = {
        { Arrived::byTab, false, true },
        { Arrived::byBacktab, false, true },
        { Arrived::byClick, false, false },
        { Arrived::byProgram, false, false },
        { Arrived::byTheHolderHiding, false, false },
        { Arrived::byProgramInAWindowNotActive, false, false },
        { Arrived::byTab, true, true },
        { Arrived::byClick, true, false },
        { Arrived::byProgram, true, false },
        { Arrived::byTheHolderHiding, true, false },
        { Arrived::byProgramInAWindowNotActive, true, false },
    };
    const Qt::Key keys[] = { Qt::Key_Space, Qt::Key_Return, Qt::Key_C };
    for (const Case& c : cases) {
        for (Qt::Key k : keys) {
            SCOPED_TRACE(std::string("focus from ") + name(c.arrived) + (c.inDialog ? " in a dialog" : "")
                         + ", key " + QKeySequence(k).toString().toStdString());
            Row row(c.inDialog);
            row.arrive(c.arrived);
            ASSERT_EQ(row.window->focusWidget(), row.key);
            EXPECT_EQ(KeyboardFocus::reached(row.key), c.arrived == Arrived::byTab || c.arrived == Arrived::byBacktab);
            int clicks = 0;
            int defaults = 0;
            QObject::connect(row.key, &QPushButton::clicked, [&clicks] { ++clicks; });
            if (row.fallback)
                QObject::connect(row.fallback, &QPushButton::clicked, [&defaults] { ++defaults; });
            QTest::keyClick(row.window->windowHandle(), k);
            // Space presses a button, a letter never does; Return is the
            // sheet's, however the focus came.
            EXPECT_EQ(clicks, c.acts && k == Qt::Key_Space ? 1 : 0);
            EXPECT_EQ(defaults, c.inDialog && k == Qt::Key_Return ? 1 : 0);
        }
    }
}

// The field it would have typed into takes the letters as ever.
TEST(KeyboardFocus, TextBoxesTakeTheirKeys)
{
    KeyboardFocus::watch();
    Row row(false);
    row.after->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(row.after, QStringLiteral("check 1"));
    EXPECT_EQ(row.after->text(), QStringLiteral("check 1"));
}

} // namespace
