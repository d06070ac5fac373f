// Link reports: status, identity, sync progress, discovery.
#include "model/MixerModel.h"

#include "x32/X32Sync.h"
#include "xair/XR18Sync.h"

#include <QSettings>

#include <algorithm>
#include <utility>

namespace {
QSet<QString> syncList(const MixerProfile& profile)
{
    const QStringList list = profile.isX32() ? X32::syncAddresses(profile) : XR18::syncAddresses(profile);
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

void MixerModel::handleStatus(Status status, const std::optional<MixerInfo>& info)
{
    const Status old = status_.peek();
    const bool offOrConnecting = status == Status::off || status == Status::connecting;

    if (status == Status::connected) {
        setWorkspaceStarted(true);
    } else {
        if (offOrConnecting)
            setWorkspaceStarted(false);
        ++transferEpoch_;
    }
    setStatus(status);
    // Every status report ends a hold of the link's writes.
    writesHeld_ = false;

    if (info) {
        const std::optional<MixerInfo>& known = info_.peek();
        if (known && (known->model != info->model || known->name != info->name))
            setChannelAliases({});
        setInfo(info);
        adopt(MixerProfile::detect(info->model));
    }

    if (offOrConnecting) {
        forgetAll();
        if (!(status == Status::connecting && old == Status::connecting)) {
            ++session_;
            manualEdits_->clear(false);
            const auto actions = onSessionChange_;
            for (const auto& action : actions)
                action();
        }
    }

    if (status == Status::connected) {
        setSyncProgress(1.0);
        setSyncGen(syncGen_.peek() + 1);
        subscribeChannelMeter();
        if (pendingChannelAliases_) {
            const std::optional<ChannelAliases> pending = std::exchange(pendingChannelAliases_, std::nullopt);
            restoreChannelAliases(pending);
        }
        if (info)
            rememberMixer(*info);
    }

    if (status == Status::syncing && old != Status::syncing)
        blankForSync();

    if (status == Status::lost)
        abandonWrites();
    if (offOrConnecting) {
        unsent_->clear();
        unread_.clear();
    }

    if (status == Status::syncing || status == Status::lost) {
        manualEdits_->clear(false);
        cancelPendingWrites();
        if (link_)
            link_->cancelWrites();
    }

    if (status == Status::connected && old == Status::syncing) {
        dropUnanswered();
        unsent_->settle();
        setSceneLoading(false);
        unread_.clear();
        refreshUnsynced();
    } else if (status != Status::connected && status != Status::syncing) {
        setSceneLoading(false);
    }

    if (status != Status::connected)
        linkReportsPoor_ = false;
    judgeLink(now());
}

void MixerModel::refreshUnsynced()
{
    for (int slot : profile_.peek().fxSlotNumbers())
        refreshFX(slot);
    if (link_ && services_.toolAddresses) {
        const QStringList tools = services_.toolAddresses(profile_.peek());
        if (!tools.isEmpty())
            link_->ask(tools);
    }
}

void MixerModel::handleHold(bool held)
{
    if (held) {
        writesHeld_ = status_.peek() == Status::connected;
        return;
    }
    if (!std::exchange(writesHeld_, false))
        return;
    // The same console, read again: the held writes leave now, and their
    // time to be confirmed starts over.
    const double t = now();
    for (const QString& address : std::as_const(writing_)) {
        if (ParamBox* c = existingBox(address); c && c->wrote)
            c->wroteAt = t;
    }
    // What was given up may be answered now, and what lies outside the
    // full sync's list may have changed too.
    unread_.clear();
    unreadGen_.set(unreadGen_.peek() + 1);
    refreshUnsynced();
}

void MixerModel::handleGivenUp(const QStringList& addresses)
{
    for (const QString& address : addresses) {
        Unread& u = unread_[address];
        ++u.rounds;
        u.asked = false;
    }
    if (!addresses.isEmpty())
        unreadGen_.set(unreadGen_.peek() + 1);
}

void MixerModel::need(const QStringList& addresses)
{
    unreadGen_.get();
    if (status_.peek() != Status::connected || sceneLoading_.peek() || writesHeld_ || !link_ || unread_.isEmpty())
        return;
    QStringList again;
    for (const QString& address : addresses) {
        const auto it = unread_.find(address);
        if (it == unread_.end() || it->asked || it->rounds >= unreadRounds)
            continue;
        if (const ParamBox* c = existingBox(address); c && c->peek())
            continue;
        it->asked = true;
        again.push_back(address);
    }
    if (!again.isEmpty())
        link_->ask(again);
}

void MixerModel::abandonWrites()
{
    std::vector<UnsentEdits::Edit> edits;
    for (const QString& address : std::as_const(writing_)) {
        ParamBox* c = existingBox(address);
        if (!c || !c->wrote)
            continue;
        edits.push_back(UnsentEdits::Edit { address, *c->wrote, std::nullopt });
        markLate(*c, true);
    }
    // One order for the same set of edits, whatever the set's own order.
    std::sort(edits.begin(), edits.end(),
              [](const UnsentEdits::Edit& a, const UnsentEdits::Edit& b) { return a.address < b.address; });
    unsent_->abandon(edits);
}

void MixerModel::rememberMixer(const MixerInfo& info)
{
    if (!settings_)
        return;
    if (services_.runsOffline())
        return;
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        return;
    settings_->setValue(QStringLiteral("lastMixerName"), info.name);
    settings_->setValue(QStringLiteral("lastMixerModel"), info.model);
}

void MixerModel::blankForSync()
{
    fresh_.clear();
    tracking_ = true;
    fxChanging_.clear();
    for (const auto& c : cells_) {
        ParamBox& cell = *c;
        cell.endRun();
        writing_.remove(cell.address());
        requery_.remove(cell.address());
        cell.setLate(false);
        cell.forget();
    }
    if (lateWrites_.set({}))
        emit lateWritesChanged();
}

void MixerModel::adopt(const MixerProfile& profile)
{
    if (profile == profile_.peek())
        return;
    setProfile(profile);
    setWorkspaceBank(false);
    setWorkspaceChannels({});
    meters_.adoptProfile(profile);
    syncSet_ = syncList(profile);

    if (!profile.has(selected_.peek()))
        setSelected(Strip::ch(1));
    if (!profile.has(target_.peek().strip()))
        setTarget(SendTarget::main());
    if (!profile.hasMono)
        setMonoSends(false);
    if (bank_.peek().kind == X32Bank::Kind::dca && bank_.peek().number > profile.dcas)
        setBank(X32Bank::ch1_32());
    if (dcaSelect_.peek() && *dcaSelect_.peek() > profile.dcas)
        setDcaSelect(std::nullopt);
    if (fxSlot_.peek() > profile.fxSlots && fxSlot_.peek() != 1)
        setFxSlot(1);
}

void MixerModel::forgetAll()
{
    clearCatalog();
    cancelPendingWrites();
    fxChanging_.clear();
    if (unconfirmedAddresses_.set({}))
        emit unconfirmedAddressesChanged();
    for (const auto& c : cells_) {
        c->setLate(false);
        c->setV(std::nullopt);
    }
    if (lateWrites_.set({}))
        emit lateWritesChanged();
    meters_.clear();
}

void MixerModel::dropUnanswered()
{
    if (!tracking_)
        return;
    tracking_ = false;
    for (const auto& c : cells_) {
        if (c->peek() && syncSet_.contains(c->address()) && !fresh_.contains(c->address()))
            c->setV(std::nullopt);
    }
    fresh_.clear();
}

void MixerModel::handleSyncProgress(double fraction)
{
    setSyncProgress(fraction);
}

void MixerModel::handleSyncMissing(const QStringList& addresses)
{
    setMissing(addresses);
}

void MixerModel::recordFound(const MixerInfo& info)
{
    std::vector<MixerInfo> list = found_.peek();
    bool replaced = false;
    for (MixerInfo& entry : list) {
        if (entry.ip == info.ip && entry.port == info.port) {
            entry = info;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        // A bounded list: a network full of answers cannot grow it further.
        if (list.size() >= foundLimit)
            return;
        list.push_back(info);
    }
    setFound(std::move(list));
}
