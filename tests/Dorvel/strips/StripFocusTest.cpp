// Keyboard focus around the strips: once an inline edit ends (a rename, a
// typed fader value) the focus belongs to no control, so a Space typed next
// reaches no console key and mutes nothing.
#include "Dorvel/controls/ControlEvents.h"
#include "StripSimFixture.h"

#include "strips/FaderReadout.h"
#include "strips/NameHeader.h"
#include "strips/StripView.h"
#include "ParamNames.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Puts two channel strips side by side in one window, ends an inline edit in one of them, then
// types Space and checks that neither channel was muted, in the model or on the console. The
// fixture supplies the model and the simulated console, and showStrips() has to run before type(),
// which needs the window's native handle. The window goes before the model in TearDown(), because
// the strips are built on a reference to it.
class StripFocusTest : public StripSimFixture {
protected:
    void TearDown() override
    {
        window.reset();
        StripSimFixture::TearDown();
    }

    void showStrips()
    {
        window = std::make_unique<QWidget>();
        window->resize(130, 640);
        for (int n = 1; n <= 2; ++n) {
            auto* view = new StripView(*m, Strip::ch(n), window.get());
            // Strip 1 starts at x 0 and strip 2 at x 65, each 60 wide, so they never overlap in
            // the 130 wide window.
            view->setGeometry((n - 1) * 65, 0, 60, 640);
            views.push_back(view);
        }
        window->show();
        window->activateWindow();
        controls_test::settle();
    }

    // A key typed as the window system delivers it: to the focus widget, or
    // to the window when no control holds the focus.
    void type(int key, const QString& text)
    {
        QWindow* handle = window->windowHandle();
        // Press and release are both sent because a Qt button clicks on the release of Space, not
        // on the press.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(handle, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(handle, &release);
        controls_test::settle();
    }

    std::unique_ptr<QWidget> window;
    // Borrowed pointers: the window is the parent of the strips and deletes them.
    std::vector<StripView*> views;
};

TEST_P(StripFocusTest, AfterAnInlineEditSpaceMutesNothing)
{
    struct Case {
        const char* what;
        int strip; // 0 or 1
        bool rename; // else a typed fader value
        int endKey;
        const char* typed;
    };
    const Case cases[] = {
        { "rename of strip 2, Return", 1, true, Qt::Key_Return, "Snare" },
        { "rename of strip 1, Escape", 0, true, Qt::Key_Escape, "Kick" },
        { "typed value on strip 2, Return", 1, false, Qt::Key_Return, "-10" },
        { "typed value on strip 1, Escape", 0, false, Qt::Key_Escape, "-20" },
    };
    showStrips();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 1 means unmuted. Both channels are set again each round, so a toggle by a stray Space
        // shows as 0.
        put(QStringLiteral("/ch/01/mix/on"), 1);
        put(QStringLiteral("/ch/02/mix/on"), 1);
        StripView* view = views[size_t(c.strip)];
        QLineEdit* field = nullptr;
        if (c.rename) {
            auto* header = view->findChild<NameHeader*>();
            ASSERT_TRUE(header);
            ControlEvents::doubleClick(header, QPointF(header->width() / 2.0, 12));
            controls_test::settle();
            field = header->field();
        } else {
            FaderReadout* readout = view->readout();
            ControlEvents::doubleClick(readout, QPointF(readout->width() / 2.0, readout->height() / 2.0));
            controls_test::settle();
            field = readout->findChild<QLineEdit*>();
        }
        ASSERT_TRUE(field);
        // Without focus here, the check for no focus after the end key would prove nothing.
        ASSERT_TRUE(field->hasFocus());
        field->setText(QString::fromUtf8(c.typed));
        type(c.endKey, QString());
        EXPECT_EQ(QApplication::focusWidget(), nullptr);

        type(Qt::Key_Space, QStringLiteral(" "));
        // The model has no timers of its own here, so these ticks give a stray write time to go
        // out.
        for (int n = 0; n < 4; ++n)
            m->tickHousekeeping();
        controls_test::settle();
        // Both channels are checked, since the focus could also have moved to the neighbouring
        // strip.
        EXPECT_EQ(m->i(QStringLiteral("/ch/01/mix/on")), 1);
        EXPECT_EQ(m->i(QStringLiteral("/ch/02/mix/on")), 1);
        EXPECT_EQ(console(QStringLiteral("/ch/01/mix/on")), 1);
        EXPECT_EQ(console(QStringLiteral("/ch/02/mix/on")), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, StripFocusTest, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace
