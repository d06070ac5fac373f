// An edit tried while the link is lost writes nothing and says why under the
// control it was tried on, whatever the control: a press, a drag or a turn
// of the wheel, on keys that stay enabled and on keys that stand disabled
// while the console cannot take an edit. The reason stays up once the
// button comes up.
#include "ControlFixture.h"

#include "controls/ChoiceMenu.h"
#include "controls/EditRefusalTip.h"
#include "controls/EntryField.h"
#include "controls/FaderView.h"
#include "controls/Knob.h"
#include "controls/PanBar.h"
#include "controls/channel/ChOnButton.h"
#include "controls/graph/LowCutKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "pages/dynamics/DynToggle.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/eq/EQBar.h"
#include "pages/eq/EQValueField.h"
#include "strips/ConsoleButton.h"
#include "strips/MuteGroupSquares.h"
#include "strips/X32SelectKeys.h"
#include "tools/ToolBar.h"

#include <QMenu>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ControlEvents;

enum class Gesture { press, doubleClick, drag, wheel };

struct Case {
    const char* kind;
    const char* console;
    const char* address;
    OSC::Arg start;
    Gesture gesture;
    // The control on the address, sized; where the gesture starts on it.
    std::function<QWidget*(MixerModel&, const QString&)> make;
    std::function<QPointF(QWidget*)> at = [](QWidget* w) { return QRectF(w->rect()).center(); };
    // For a control whose gesture opens a menu or a field rather than
    // writing: whether it opened one (none may open while lost). It closes
    // what it found.
    std::function<bool(QWidget*)> opened = {};
};

bool menuOpened(QWidget* w)
{
    QMenu* menu = static_cast<ChoiceMenu*>(w)->menu();
    if (menu)
        menu->close();
    return menu;
}

bool fieldOpened(QWidget* w)
{
    EntryField* field = static_cast<EQValueField*>(w)->entry();
    if (field)
        field->finish(false);
    return field;
}

template <class T>
std::function<QPointF(QWidget*)> inside(QRectF (T::*area)() const)
{
    return [area](QWidget* w) { return (static_cast<T*>(w)->*area)().center(); };
}

QWidget* sized(QWidget* w, int width, int height)
{
    w->resize(width, height);
    return w;
}

std::vector<Case> cases()
{
    const auto text = [](double x) { return QString::number(x); };
    return {
        { "fader drag", "XR18", "/ch/01/mix/fader", OSC::Arg::f(0.5f), Gesture::drag,
          [](MixerModel& m, const QString& a) {
              auto* f = new FaderView(m);
              f->setAddress(a);
              return sized(f, 60, 320);
          } },
        { "fader wheel", "X32", "/ch/01/mix/fader", OSC::Arg::f(0.5f), Gesture::wheel,
          [](MixerModel& m, const QString& a) {
              auto* f = new FaderView(m);
              f->setAddress(a);
              return sized(f, 60, 320);
          } },
        { "mute key (disabled while lost)", "XR18", "/ch/01/mix/on", OSC::Arg::i(1), Gesture::press,
          [](MixerModel& m, const QString& a) {
              return sized(new ConsoleButton(m, QStringLiteral("MUTE"), a, ConsoleButton::Kind::mute), 60, 22);
          } },
        { "solo key (disabled while lost)", "X32", "/-stat/solosw/01", OSC::Arg::i(0), Gesture::press,
          [](MixerModel& m, const QString& a) {
              return sized(new ConsoleButton(m, QStringLiteral("SOLO"), a, ConsoleButton::Kind::solo), 60, 22);
          } },
        { "talkback key (disabled while lost)", "X32", "/-stat/talk/A", OSC::Arg::i(0), Gesture::press,
          [](MixerModel& m, const QString&) { return new X32TalkKey(m, QStringLiteral("A")); } },
        { "pan drag", "XR18", "/ch/01/mix/pan", OSC::Arg::f(0.5f), Gesture::drag,
          [](MixerModel& m, const QString& a) { return sized(new PanBar(m, a), 120, 24); } },
        { "send knob drag", "XR18", "/ch/01/mix/01/level", OSC::Arg::f(0.5f), Gesture::drag,
          [](MixerModel& m, const QString& a) {
              return new Knob(m, a, Knob::Options { QStringLiteral("Bus 1"), Theme::accent, 44, 0.75, nullptr });
          },
          inside(&Knob::faceRect) },
        { "EQ gain drag", "XR18", "/ch/01/eq/2/g", OSC::Arg::f(0.5f), Gesture::drag,
          [text](MixerModel& m, const QString& a) {
              return sized(new EQBar(m, QStringLiteral("Gain"), a, text, 0.5, true, Qt::red, false), 360, 24);
          },
          inside(&EQBar::barRect) },
        { "gate threshold drag", "XR18", "/ch/01/gate/thr", OSC::Arg::f(0.5f), Gesture::drag,
          [](MixerModel& m, const QString& a) {
              return new ThresholdFader(m, { Strip::ch(1), a, -80, Theme::accent, 60, 200 });
          },
          inside(&ThresholdFader::faderRect) },
        { "gate on key", "XR18", "/ch/01/gate/on", OSC::Arg::i(0), Gesture::press,
          [](MixerModel& m, const QString& a) {
              return new DynToggle(m, QStringLiteral("Gate"), a, Theme::accent, 120, 32);
          } },
        { "low cut key", "XR18", "/ch/01/preamp/hpon", OSC::Arg::i(0), Gesture::press,
          [](MixerModel& m, const QString& a) { return new LowCutKey(m, a, Theme::accent); } },
        { "channel page on key", "X32", "/ch/01/eq/on", OSC::Arg::i(1), Gesture::press,
          [](MixerModel& m, const QString& a) { return new ChOnButton(m, QStringLiteral("EQ"), a, Theme::accent); } },
        { "mode menu (closed while lost)", "XR18", "/ch/01/gate/mode", OSC::Arg::i(3), Gesture::press,
          [](MixerModel& m, const QString& a) {
              return new ChoiceMenu(m, a, { "EXP2", "EXP3", "EXP4", "GATE", "DUCK" }, 100);
          },
          inside(&ChoiceMenu::faceRect), menuOpened },
        { "EQ frequency field (no entry opens)", "XR18", "/ch/01/eq/2/f", OSC::Arg::f(0.3f), Gesture::doubleClick,
          [text](MixerModel& m, const QString& a) {
              return sized(new EQValueField(m, a, text, QStringLiteral("Hz"), Qt::white, false), 100, 24);
          },
          [](QWidget*) { return QPointF(30, 12); }, fieldOpened },
        { "mute group square", "XR18", "/ch/01/grp/mute", OSC::Arg::i(0), Gesture::press,
          [](MixerModel& m, const QString& a) { return sized(new MuteGroupSquares(m, a), 60, 10); },
          [](QWidget* w) { return static_cast<MuteGroupSquares*>(w)->cellRect(0, 4).center(); } },
        { "tool bar (disabled while lost)", "X32", "/config/solo/level", OSC::Arg::f(0.5f), Gesture::drag,
          [text](MixerModel& m, const QString& a) { return new ToolBar(m, a, 0.75, 200, text); },
          inside(&ToolBar::barRect) },
    };
}

class RefusedWhileLost : public ControlFixture {
protected:
    void TearDown() override
    {
        QToolTip::hideText();
        L10n::setLanguage(AppLanguage::korean);
    }

    // The case's control, shown, on a console that holds its start value.
    std::unique_ptr<QWidget> place(const Case& c)
    {
        build(QString::fromLatin1(c.console));
        const QString address = QString::fromLatin1(c.address);
        hear(address, c.start);
        std::unique_ptr<QWidget> control(c.make(*m, address));
        control->show();
        settle();
        return control;
    }

    // `pointerLeaves`: the drag ends off the control, as a hand's often does.
    void act(QWidget* w, Gesture gesture, QPointF at, bool pointerLeaves)
    {
        switch (gesture) {
        case Gesture::press:
            click(w, at);
            break;
        case Gesture::doubleClick:
            w->grab(); // drawn over a known value, as a person sees it first
            doubleClick(w, at);
            break;
        case Gesture::drag: {
            // Both ways at once: vertical and horizontal controls alike,
            // and as slowly as a hand, so no write waits for the release.
            press(w, at);
            moveTo(w, at + QPointF(12, -12));
            advance(0.1);
            moveTo(w, at + QPointF(30, -30));
            release(w, at + QPointF(30, -30));
            if (pointerLeaves) {
                // A tip closes at the leave that follows the release, after
                // Qt's short delay.
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(w, &leave);
                controls_test::settle(400);
            }
            break;
        }
        case Gesture::wheel:
            wheel(w, at, 2);
            break;
        }
        settle();
    }
};

TEST_F(RefusedWhileLost, AnEditWritesNothingAndTheControlSaysWhy)
{
    const struct {
        AppLanguage language;
        const char* reason;
    } languages[] = {
        { AppLanguage::korean, "믹서와 연결이 끊겨 바꿀 수 없음 · 다시 붙는 중" },
        { AppLanguage::english, "Can't change: the mixer connection is lost · reconnecting" },
    };
    for (const auto& l : languages) {
        L10n::setLanguage(l.language);
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.kind) + " on " + c.console
                         + (l.language == AppLanguage::english ? ", in English" : ", in Korean"));
            const QString address = QString::fromLatin1(c.address);
            const std::unique_ptr<QWidget> control = place(c);
            m->handleStatus(MixerModel::Status::lost, std::nullopt);
            settle();
            QToolTip::hideText();
            rec.sets.clear();

            act(control.get(), c.gesture, c.at(control.get()), true);

            EXPECT_TRUE(rec.sets.empty()) << rec.sets.size() << " written, first to "
                                          << rec.sets.front().first.toStdString();
            EXPECT_EQ(m->box(address).peek(), c.start);
            EXPECT_EQ(EditRefusalTip::shown(), QString::fromUtf8(l.reason));
            if (c.opened) {
                EXPECT_FALSE(c.opened(control.get())) << "opened while it can take nothing";
            }
            QToolTip::hideText();
        }
    }
}

// The same controls on a console that can take the edit write it and say
// nothing: what the table above sees is the lost link, not a dead control.
TEST_F(RefusedWhileLost, TheSameEditOnALiveLinkIsWrittenSilently)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.kind);
        const QString address = QString::fromLatin1(c.address);
        const std::unique_ptr<QWidget> control = place(c);
        QToolTip::hideText();
        rec.sets.clear();

        act(control.get(), c.gesture, c.at(control.get()), false);

        EXPECT_EQ(EditRefusalTip::shown(), QString());
        if (c.opened) {
            EXPECT_TRUE(c.opened(control.get()));
        } else {
            EXPECT_GE(writes(address), 1);
        }
        QToolTip::hideText();
    }
}

} // namespace
