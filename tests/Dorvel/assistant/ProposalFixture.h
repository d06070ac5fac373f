#pragma once

#include "AssistantFixture.h"

// The assistant on a connected XR18 whose console has reported the values
// the proposal tests touch: channel 1's fader at 0 dB, preamp 1's phantom
// power off, a few addresses without unit tables, scene 5 empty and scene 6
// named "Show", FX 1 fed by channel 1 and FX 2 free.
class ProposalFixture : public AssistantFixture {
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        seedConsole();
    }

    void seedConsole()
    {
        hear(fader, OSC::Arg::f(0.75f));
        hear(phantom, OSC::Arg::i(0));
        hear("/-prefs/whole", OSC::Arg::i(1));
        hear("/-prefs/plain", OSC::Arg::f(0.2f));
        hear("/routing/main/01", OSC::Arg::f(0.3f));
        hear("/config/solo/level2", OSC::Arg::f(0.3f));
        hear("/-snap/05/name", OSC::Arg::s(""));
        hear("/-snap/06/name", OSC::Arg::s("Show"));
        hear("/fx/1/type", OSC::Arg::i(0));
        hear("/fx/2/type", OSC::Arg::i(0));
        for (const Strip& s : m->profile().inputs()) {
            if (s.is(Strip::Kind::ch) || s.is(Strip::Kind::aux)) {
                hear(s.base() + "/mix/07/level", OSC::Arg::f(0));
                hear(s.base() + "/mix/08/level", OSC::Arg::f(0));
            }
        }
        for (int slot : { 1, 2 }) {
            hear("/rtn/" + QString::number(slot) + "/mix/on", OSC::Arg::i(0));
            hear("/rtn/" + QString::number(slot) + "/mix/fader", OSC::Arg::f(0));
        }
        hear("/ch/01/mix/07/level", OSC::Arg::f(0.75f));
        ASSERT_TRUE(AIAssistant::fxSlotBusy(1, *m));
        ASSERT_FALSE(AIAssistant::fxSlotBusy(2, *m));
    }

    // The console answers an address with a value, after the model's hold
    // window for the address's last write has passed.
    void reply(const QString& address, const OSC::Arg& value)
    {
        advance(0.3);
        hear(address, value);
    }
    // The console confirms the last write of an address.
    void echo(const QString& address)
    {
        const std::optional<OSC::Arg> sent = lastSet(address);
        ASSERT_TRUE(sent) << address.toStdString();
        reply(address, *sent);
    }

    const QString fader = QStringLiteral("/ch/01/mix/fader");
    const QString phantom = QStringLiteral("/headamp/01/phantom");
};
