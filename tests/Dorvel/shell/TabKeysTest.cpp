#include "Dorvel/model/ModelFixture.h"

#include "environment/TabKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(TabKeysTable, DigitsSelectPagesInOrderZeroIsTheTenth)
{
    for (const MixerProfile* profile : { &MixerProfile::xr18(), &MixerProfile::x32() }) {
        const std::vector<Page>& order = Pages::all();
        for (int i = 0; i < 10; ++i) {
            const QString digit = QString::number((i + 1) % 10);
            EXPECT_EQ(TabKeys::page(digit, *profile), order[size_t(i)]) << i;
            EXPECT_EQ(TabKeys::key(order[size_t(i)], *profile), QStringLiteral("Ctrl+") + digit);
        }
        EXPECT_EQ(TabKeys::key(Page::meter, *profile), QStringLiteral("Ctrl+0"));
        for (const char* bad : { "", "12", "a", "٣", " " })
            EXPECT_EQ(TabKeys::page(QString::fromUtf8(bad), *profile), std::nullopt) << bad;
    }
}

// A focusable widget that counts the keys that reach it.
class KeyCounter : public QWidget {
public:
    KeyCounter() { setFocusPolicy(Qt::StrongFocus); }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

class TabKeysTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        button = new KeyCounter;
        field = new QLineEdit(window.get());
        layout->addWidget(button);
        layout->addWidget(field);
        window->show();
        QApplication::setActiveWindow(window.get());
        button->setFocus();
        keys = TabKeys::install(*m);
        m->setPage(Page::channel);
    }
    void TearDown() override
    {
        TabKeys::uninstall();
        window.reset();
        ModelFixture::TearDown();
    }
    // Sends a key press to the focused widget.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString());
        QCoreApplication::sendEvent(target, &event);
    }

    std::unique_ptr<QWidget> window;
    KeyCounter* button = nullptr;
    QLineEdit* field = nullptr;
    TabKeys* keys = nullptr;
};

TEST_F(TabKeysTest, CtrlDigitSwitchesThePage)
{
    ASSERT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_TRUE(keys->mayTake());
    press(Qt::Key_3);
    EXPECT_EQ(m->page(), Page::input);
    // The page shown already: the key is still taken, nothing changes.
    int changes = 0;
    QObject::connect(m.get(), &MixerModel::pageChanged, window.get(), [&] { ++changes; });
    press(Qt::Key_3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(button->keys, 0);
    press(Qt::Key_0);
    EXPECT_EQ(m->page(), Page::meter);
    // Keypad digits are the same keys.
    press(Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(m->page(), Page::eq);
}

TEST_F(TabKeysTest, OtherChordsAndBusyStatesPassTheKeyOn)
{
    press(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    press(Qt::Key_3, Qt::NoModifier);
    EXPECT_EQ(m->page(), Page::channel);
    EXPECT_EQ(button->keys, 3);

    // Editing text: the field keeps the key.
    field->setFocus();
    EXPECT_FALSE(keys->mayTake());
    press(Qt::Key_3);
    EXPECT_EQ(m->page(), Page::channel);
    button->setFocus();

    // A sheet named by the model.
    m->setSheet(MixerModel::Sheet::scenes);
    press(Qt::Key_3);
    EXPECT_EQ(m->page(), Page::channel);
    m->setSheet(std::nullopt);

    // A window-modal dialog attached to the window.
    QDialog sheet(window.get());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QApplication::setActiveWindow(window.get());
    EXPECT_FALSE(keys->mayTake());
    sheet.hide();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(keys->mayTake());
    press(Qt::Key_3);
    EXPECT_EQ(m->page(), Page::input);
}

TEST_F(TabKeysTest, InstallsOnceAndHoldsTheModelWeakly)
{
    EXPECT_EQ(TabKeys::install(*m), keys);
    m.reset();
    EXPECT_FALSE(keys->mayTake());
    // A key with the model gone passes on and does not crash.
    press(Qt::Key_3);
    // The next program run in this process installs with its own model: the
    // same filter serves it, rather than one whose model is gone.
    build();
    EXPECT_EQ(TabKeys::install(*m), keys);
    EXPECT_TRUE(keys->mayTake());
    press(Qt::Key_0);
    EXPECT_EQ(m->page(), Page::meter);
}

} // namespace
