#pragma once

#include "console/Strip.h"
#include "link/MixerInfo.h"
#include "link/XAirLink.h"
#include "osc/OSC.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The link operations the mixer model uses. The application runs it over the
// live XAirLink (`XAirLinkPort`); tests give the model a fake that records
// calls and feeds reports, so the model's rules run without a socket.
class MixerLinkPort {
public:
    using Status = XAirLink::Status;
    using Values = XAirLink::Values;
    using MeterBatch = XAirLink::MeterBatch;

    // The reports a link delivers, on the GUI thread, in posting order.
    struct Handlers {
        std::function<void(Status, const std::optional<MixerInfo>&)> status;
        std::function<void(double)> syncProgress;
        std::function<void(const QStringList&)> syncMissing;
        std::function<void(const Values&)> values;
        std::function<void(const MeterBatch&)> meters;
        std::function<void(const MixerInfo&)> found;
        std::function<void(const QString& address, const OSC::Args& args)> answer;
        // The link's verdict on the console's answers changed: true while
        // too many go missing (LinkQuality).
        std::function<void(bool poor)> quality;
        // Writes are held while the console's answers are missing (true),
        // and let go once the console is found to be the same one and what
        // may have changed was read again (false).
        std::function<void(bool held)> hold;
        // Reads given up after all their tries, unanswered.
        std::function<void(const QStringList&)> givenUp;
        // A write held through a silence was dropped: another client
        // changed its address meanwhile (XAirLink::onWithdrawn).
        std::function<void(const QString& address, const OSC::Arg& wrote, const OSC::Arg& console)> withdrawn;
    };

    virtual ~MixerLinkPort() = default;

    virtual void setHandlers(Handlers handlers) = 0;

    virtual void connect(const QString& host, uint16_t port, const std::vector<uint16_t>& probe) = 0;
    virtual void disconnect() = 0;
    virtual void discover() = 0;

    virtual void set(const QString& address, const OSC::Arg& value) = 0;
    virtual void command(const QString& address, const OSC::Args& args) = 0;
    virtual void sendRaw(const QString& address, const OSC::Arg& value) = 0;
    // Reads from the console. The port remembers every address read through
    // it, all of them the program's own, so the model keeps their answers
    // also where the console's tables do not reach.
    void query(const QString& address)
    {
        asked_.insert(address);
        queryConsole(address);
    }
    void ask(const QStringList& addresses)
    {
        for (const QString& address : addresses)
            asked_.insert(address);
        askConsole(addresses);
    }
    bool wasAsked(const QString& address) const { return asked_.contains(address); }
    virtual void resync() = 0;
    virtual void setSyncFocus(const Strip& strip) = 0;
    virtual void cancelWrites() = 0;
    virtual void cancelWrites(const QSet<QString>& addresses) = 0;
    virtual bool isQueued(const QString& address) const = 0;
    // The whole number the console holds for a choice whose list lacks it
    // (the model never stores such a value); none when it holds none.
    virtual std::optional<int64_t> heldOffList(const QString&) const { return std::nullopt; }
    // What the console answered more than once that the address's kind or
    // range does not fit ("int 3"); none when it did not.
    virtual std::optional<QString> heldOtherKind(const QString&) const { return std::nullopt; }

    virtual void setMeterStreams(const std::optional<QSet<QString>>& wanted) = 0;
    virtual void setChannelMeter(std::optional<int64_t> channel) = 0;
    // What the program shows now, read again continuously by the link.
    virtual void setOnScreen(const QStringList&) {}
    // What the program reads beyond the full sync's list, read again in the
    // link's background cycle.
    virtual void setAlsoRead(const QStringList&) {}

    // Writes the link may resend on its own; a write that releases a mute is not one.
    static bool allowsAutomaticRetry(const QString& address, const OSC::Arg& value)
    {
        return XAirLink::allowsAutomaticRetry(address, value);
    }

protected:
    virtual void queryConsole(const QString& address) = 0;
    virtual void askConsole(const QStringList& addresses) = 0;

private:
    QSet<QString> asked_;
};

// The port over a live XAirLink.
class XAirLinkPort final : public MixerLinkPort {
public:
    // None when the link's socket cannot be opened.
    static std::unique_ptr<XAirLinkPort> create(XAirLink::Options options = {});
    explicit XAirLinkPort(std::unique_ptr<XAirLink> link);

    XAirLink& link() { return *link_; }

    void setHandlers(Handlers handlers) override;
    void connect(const QString& host, uint16_t port, const std::vector<uint16_t>& probe) override;
    void disconnect() override;
    void discover() override;
    void set(const QString& address, const OSC::Arg& value) override;
    void command(const QString& address, const OSC::Args& args) override;
    void sendRaw(const QString& address, const OSC::Arg& value) override;
    void resync() override;
    void setSyncFocus(const Strip& strip) override;
    void cancelWrites() override;
    void cancelWrites(const QSet<QString>& addresses) override;
    bool isQueued(const QString& address) const override;
    std::optional<int64_t> heldOffList(const QString& address) const override;
    std::optional<QString> heldOtherKind(const QString& address) const override;
    void setMeterStreams(const std::optional<QSet<QString>>& wanted) override;
    void setChannelMeter(std::optional<int64_t> channel) override;
    void setOnScreen(const QStringList& addresses) override;
    void setAlsoRead(const QStringList& addresses) override;

protected:
    void queryConsole(const QString& address) override;
    void askConsole(const QStringList& addresses) override;

private:
    std::unique_ptr<XAirLink> link_;
};
