#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "osc/OSC.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the feedback controller needs from the application to reach the
// console. The mixer model implements it; tests use a fake. Every call is
// made on the GUI thread.
//
// The controller holds its host weakly: it keeps the pointer together with
// lifetime(), which expires when the host is destroyed, and treats an expired
// host as no host at all.
class FeedbackHost {
public:
    FeedbackHost() : alive_(std::make_shared<char>(0)) {}
    FeedbackHost(const FeedbackHost&) = delete;
    FeedbackHost& operator=(const FeedbackHost&) = delete;
    virtual ~FeedbackHost() = default;

    // The connected (or simulated) console's profile.
    virtual MixerProfile profile() const = 0;
    // Writes are allowed now (connected and not busy loading).
    virtual bool canWrite() const = 0;
    // A value for the address has been received from the console.
    virtual bool known(const QString& address) const = 0;
    // The current value; none before one was received.
    virtual std::optional<OSC::Arg> value(const QString& address) const = 0;
    // The current value as a number; 0 when none or not numeric.
    virtual double f(const QString& address) const = 0;
    // The current value as a whole number; 0 when none or not whole.
    virtual int i(const QString& address) const = 0;
    // Writes a normalised value (the host clamps it to 0...1).
    virtual void set(const QString& address, double value) = 0;
    virtual void setInt(const QString& address, int value) = 0;
    // Writes the value exactly as given.
    virtual void write(const QString& address, const OSC::Arg& value) = 0;
    // Points the console's analyser at the strip (post-fader on the X32 family when post is set).
    virtual void setRTASource(const Strip& strip, bool post) = 0;
    // The latest RTA frame (100 levels in dBFS when complete) and its arrival
    // time on the controller's clock; 0 when none has arrived.
    virtual std::vector<float> rtaFrame() const = 0;
    virtual double rtaFrameAt() const = 0;
    // The host's display name of a strip.
    virtual QString title(const Strip& strip) const = 0;
    // Sends a raw message to the built-in simulated console; nothing otherwise.
    virtual void fakeSend(const QString& address, const OSC::Arg& value) = 0;
    // Called by the host after storing every new RTA frame.
    virtual std::function<void()> rtaListener() const = 0;
    virtual void setRtaListener(std::function<void()> listener) = 0;

    // Expires when this host is destroyed.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    std::shared_ptr<const char> alive_;
};
