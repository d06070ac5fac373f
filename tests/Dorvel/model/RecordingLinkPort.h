/*
 * Takes the place of a real console link: calls are written into a Record and nothing is sent. The
 * Record belongs to the test and the port keeps only a raw pointer to it, so it must outlive the
 * port; in return a test can read or clear it after the model has taken ownership of the port.
 * Handlers are stored but never called here, so answers have to come from the test.
 */
#pragma once

#include "model/MixerLinkPort.h"

#include <QStringList>

#include <utility>
#include <vector>

// A link that records every call the model makes, in order, as text lines
// ("set /ch/01/mix/fader", "ask 65", "connect 127.0.0.1:10024 probe 10023"),
// plus the structured calls tests look into.
class RecordingLinkPort final : public MixerLinkPort {
public:
    // Text lines keep the order across kinds of call, while the other fields keep arguments and
    // counts. Assigning a fresh Record clears everything at once.
    struct Record {
        QStringList calls;
        std::vector<std::pair<QString, OSC::Arg>> sets;
        std::vector<std::pair<QString, OSC::Args>> commands;
        std::vector<QStringList> asks;
        QStringList queries;
        std::vector<QSet<QString>> cancels;
        int cancelAll = 0;
        int resyncs = 0;
        int discovers = 0;
    };

    explicit RecordingLinkPort(Record* r) : r_(r) {}

    Handlers handlers;

    void setHandlers(Handlers h) override { handlers = std::move(h); }
    void connect(const QString& host, uint16_t port, const std::vector<uint16_t>& probe) override
    {
        QString line = QStringLiteral("connect ") + host + QLatin1Char(':') + QString::number(port);
        // Each probe port adds its own part; an empty list leaves just host and port.
        for (uint16_t p : probe)
            line += QStringLiteral(" probe ") + QString::number(p);
        r_->calls << line;
    }
    void disconnect() override { r_->calls << QStringLiteral("disconnect"); }
    void discover() override { ++r_->discovers; r_->calls << QStringLiteral("discover"); }
    void set(const QString& address, const OSC::Arg& value) override
    {
        r_->sets.emplace_back(address, value);
        r_->calls << QStringLiteral("set ") + address;
    }
    void command(const QString& address, const OSC::Args& args) override
    {
        r_->commands.emplace_back(address, args);
        r_->calls << QStringLiteral("command ") + address;
    }
    // The value is dropped, so a test can check only that the raw send happened and where it went.
    void sendRaw(const QString& address, const OSC::Arg&) override { r_->calls << QStringLiteral("raw ") + address; }
    void queryConsole(const QString& address) override
    {
        r_->queries << address;
        r_->calls << QStringLiteral("query ") + address;
    }
    void askConsole(const QStringList& addresses) override
    {
        r_->asks.push_back(addresses);
        r_->calls << QStringLiteral("ask ") + QString::number(addresses.size());
    }
    void resync() override { ++r_->resyncs; r_->calls << QStringLiteral("resync"); }
    void setSyncFocus(const Strip&) override {}
    void cancelWrites() override { ++r_->cancelAll; r_->calls << QStringLiteral("cancelAll"); }
    // Leaves no text line, so its order relative to other calls cannot be read from the record.
    void cancelWrites(const QSet<QString>& addresses) override { r_->cancels.push_back(addresses); }
    // The model is told that no write is waiting, whatever was passed to set().
    bool isQueued(const QString&) const override { return false; }
    void setMeterStreams(const std::optional<QSet<QString>>&) override {}
    void setChannelMeter(std::optional<int64_t>) override {}

private:
    Record* r_;
};
