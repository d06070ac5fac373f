/*
 * Passes the model's link operations straight to an XAirLink it owns, and hands the model's report
 * handlers to that link's callbacks. Neither direction queues or alters anything here. Reads are
 * the exception to direct forwarding: they enter through the base class, which notes the address
 * first.
 */
#include "model/MixerLinkPort.h"

std::unique_ptr<XAirLinkPort> XAirLinkPort::create(XAirLink::Options options)
{
    int error = 0;
    // The error code is dropped, so a caller learns only from the null result that no link could
    // be made.
    std::unique_ptr<XAirLink> link = XAirLink::create(&error, options);
    if (!link)
        return nullptr;
    return std::make_unique<XAirLinkPort>(std::move(link));
}

XAirLinkPort::XAirLinkPort(std::unique_ptr<XAirLink> link) : link_(std::move(link)) {}

// Each call replaces the whole set of callbacks. A field left empty clears its callback, which is
// how the model detaches itself by passing an empty Handlers before it releases the link.
void XAirLinkPort::setHandlers(Handlers h)
{
    link_->onStatus = std::move(h.status);
    link_->onSyncProgress = std::move(h.syncProgress);
    link_->onSyncMissing = std::move(h.syncMissing);
    link_->onValues = std::move(h.values);
    link_->onMeterBatch = std::move(h.meters);
    link_->onFound = std::move(h.found);
    link_->onAnswer = std::move(h.answer);
    link_->onQuality = std::move(h.quality);
    link_->onHold = std::move(h.hold);
    link_->onGivenUp = std::move(h.givenUp);
    link_->onWithdrawn = std::move(h.withdrawn);
}

void XAirLinkPort::connect(const QString& host, uint16_t port, const std::vector<uint16_t>& probe)
{
    link_->connect(host, port, probe);
}
void XAirLinkPort::disconnect() { link_->disconnect(); }
void XAirLinkPort::discover() { link_->discover(); }
void XAirLinkPort::set(const QString& address, const OSC::Arg& value) { link_->set(address, value); }
void XAirLinkPort::command(const QString& address, const OSC::Args& args) { link_->command(address, args); }
void XAirLinkPort::sendRaw(const QString& address, const OSC::Arg& value) { link_->sendRaw(address, value); }
// Reached through query in the base class, which adds the address to the asked set. Calling it
// directly would leave wasAsked false for that address.
void XAirLinkPort::queryConsole(const QString& address) { link_->query(address); }
void XAirLinkPort::askConsole(const QStringList& addresses) { link_->ask(addresses); }
void XAirLinkPort::resync() { link_->resync(); }
void XAirLinkPort::setSyncFocus(const Strip& strip) { link_->setSyncFocus(strip); }
void XAirLinkPort::cancelWrites() { link_->cancelWrites(); }
void XAirLinkPort::cancelWrites(const QSet<QString>& addresses) { link_->cancelWrites(addresses); }
bool XAirLinkPort::isQueued(const QString& address) const { return link_->isQueued(address); }
// Replaces a base default that reports none, so a port without this override behaves as if nothing
// were held off the list.
std::optional<int64_t> XAirLinkPort::heldOffList(const QString& address) const { return link_->heldOffList(address); }
std::optional<QString> XAirLinkPort::heldOtherKind(const QString& address) const { return link_->heldOtherKind(address); }
void XAirLinkPort::setMeterStreams(const std::optional<QSet<QString>>& wanted) { link_->setMeterStreams(wanted); }
void XAirLinkPort::setChannelMeter(std::optional<int64_t> channel) { link_->setChannelMeter(channel); }
void XAirLinkPort::setOnScreen(const QStringList& addresses) { link_->setOnScreen(addresses); }
void XAirLinkPort::setAlsoRead(const QStringList& addresses) { link_->setAlsoRead(addresses); }
