// Ctrl+digit page keys: the key table, and when the monitor takes a key.
#include "Dorvel/model/RecordingModel.h"

#include "menus/PageKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEST(PageKeysTable, DigitsFollowTheTabOrderWithZeroLast)
{
    for (const MixerProfile& profile : { MixerProfile::xr18(), MixerProfile::x32() }) {
        EXPECT_EQ(PageKeys::page(QStringLiteral("1"), profile), Page::mixer);
        EXPECT_EQ(PageKeys::page(QStringLiteral("3"), profile), Page::input);
        EXPECT_EQ(PageKeys::page(QStringLiteral("9"), profile), Page::fx);
        EXPECT_EQ(PageKeys::page(QStringLiteral("0"), profile), Page::meter);
        // The Arabic-Indic three counts as a digit for QChar::isDigit(), so a check built on that
        // would let it through; ASCII 0 to 9 alone may match. The text "12" shows that the whole
        // key text is compared, not its first character.
        for (const char* key : { "", "a", "12", "٣", "-" })
            EXPECT_FALSE(PageKeys::page(QString::fromUtf8(key), profile)) << key;
        int position = 0;
        for (Page page : Pages::all()) {
            ++position;
            // Positions 1 to 9 give their own digit and the tenth gives 10 % 10 = 0. An eleventh
            // page would ask for "1" again and fail here.
            const QString digit = QString::number(position % 10);
            EXPECT_EQ(PageKeys::page(digit, profile), page);
            const std::optional<QString> shown = PageKeys::key(page, profile);
            ASSERT_TRUE(shown);
            // Just the end is compared, which leaves open what the shown text puts before the
            // digit.
            EXPECT_TRUE(shown->endsWith(digit)) << shown->toStdString();
        }
    }
}

class PageKeysTest : public RecordingModel {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication. The skip leaves SetUp() here, so window and monitor stay
        // null while TearDown() still runs.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a widget application";
        RecordingModel::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        other = new QPushButton(window.get());
        layout->addWidget(field);
        layout->addWidget(other);
        window->resize(1300, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        // The focus starts on the button, because a focused line edit would hold the keys back.
        other->setFocus();
        monitor = std::make_unique<PageKeys>(m.get());
        // A filter on the application object sees an event before the widget it is sent to,
        // whichever widget has the focus.
        qApp->installEventFilter(monitor.get());
    }
    void TearDown() override
    {
        if (monitor)
            qApp->removeEventFilter(monitor.get());
    }
    // Delivery is synchronous, so the page can be checked right after the call. The window stands
    // in as target when no widget has the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QApplication::sendEvent(target, &event);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
    QPushButton* other = nullptr;
    // Declared last and so destroyed first, ahead of the widgets and of the base class's model it
    // was given.
    std::unique_ptr<PageKeys> monitor;
};

TEST_F(PageKeysTest, CtrlDigitSwitchesThePageOnlyWhenNothingElseHasTheKey)
{
    m->setPage(Page::channel);
    press(Qt::Key_3);
    EXPECT_EQ(m->page(), Page::input);
    press(Qt::Key_0);
    EXPECT_EQ(m->page(), Page::meter);

    // Key 3 would lead to the input page, so staying on meter shows that Ctrl must be down with
    // neither Shift nor Alt.
    press(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    press(Qt::Key_3, Qt::NoModifier);
    EXPECT_EQ(m->page(), Page::meter);

    m->setSheet(MixerModel::Sheet::setup);
    press(Qt::Key_2);
    EXPECT_EQ(m->page(), Page::meter) << "a sheet is open";
    m->setSheet(std::nullopt);

    field->setFocus();
    // The window system may refuse the focus; the check would then say nothing about editing.
    if (QApplication::focusWidget() == field) {
        press(Qt::Key_2);
        EXPECT_EQ(m->page(), Page::meter) << "a name is being edited";
    }
    other->setFocus();

    QDialog sheet(window.get());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    press(Qt::Key_2);
    EXPECT_EQ(m->page(), Page::meter) << "a sheet of the window is up";
    sheet.hide();

    // A plain second window in front (the shortcut list, say) does not stop the keys.
    QWidget shortcuts;
    shortcuts.resize(400, 300);
    shortcuts.show();
    QApplication::setActiveWindow(&shortcuts);
    // The same key that was refused three times now works, so those refusals came from their
    // conditions and not from a dead key.
    press(Qt::Key_2);
    EXPECT_EQ(m->page(), Page::channel);
}

} // namespace
