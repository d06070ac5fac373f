#pragma once

#include "model/MixerLinkPort.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <utility>
#include <vector>

// A link that records what the model asks of it and lets a test play the
// console's side: reports go straight to the model's handlers.
class FakeLinkPort final : public MixerLinkPort {
public:
    struct Log {
        std::vector<std::pair<QString, OSC::Arg>> sets;
        std::vector<QStringList> asks;
        std::vector<QSet<QString>> cancels;
        int cancelAll = 0;
        std::vector<Strip> focus;
        std::vector<std::optional<int64_t>> channelMeters;
        int discovers = 0;
        int disconnects = 0;
    };

    explicit FakeLinkPort(Log* log) : log_(log) {}

    Handlers handlers;
    QSet<QString> queued; // addresses the test says are still queued
    QHash<QString, int64_t> offList; // choices the console holds off their list
    QHash<QString, QString> otherKind; // answers of another kind, as the link describes them

    void setHandlers(Handlers h) override { handlers = std::move(h); }
    void connect(const QString&, uint16_t, const std::vector<uint16_t>&) override {}
    void disconnect() override { ++log_->disconnects; }
    void discover() override { ++log_->discovers; }
    void set(const QString& address, const OSC::Arg& value) override { log_->sets.emplace_back(address, value); }
    void command(const QString&, const OSC::Args&) override {}
    void sendRaw(const QString&, const OSC::Arg&) override {}
    void queryConsole(const QString&) override {}
    void askConsole(const QStringList& addresses) override { log_->asks.push_back(addresses); }
    void resync() override {}
    void setSyncFocus(const Strip& strip) override { log_->focus.push_back(strip); }
    void cancelWrites() override { ++log_->cancelAll; }
    void cancelWrites(const QSet<QString>& addresses) override { log_->cancels.push_back(addresses); }
    bool isQueued(const QString& address) const override { return queued.contains(address); }
    std::optional<int64_t> heldOffList(const QString& address) const override
    {
        const auto it = offList.constFind(address);
        return it == offList.constEnd() ? std::nullopt : std::optional<int64_t>(*it);
    }
    std::optional<QString> heldOtherKind(const QString& address) const override
    {
        const auto it = otherKind.constFind(address);
        return it == otherKind.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void setMeterStreams(const std::optional<QSet<QString>>&) override {}
    void setChannelMeter(std::optional<int64_t> channel) override { log_->channelMeters.push_back(channel); }

private:
    Log* log_;
};
