// Link reports: status, identity, sync progress, discovery.
#include "model/MixerModel.h"

#include "fx/FXTable.h"
#include "link/LinkReader.h"

#include <QSettings>

#include <algorithm>
#include <utility>

namespace {
// Turns the link's reports into model state and tells the link what to read. handleStatus drives
// most of it: entering a sync calls blankForSync, which starts tracking; going from there to
// connected calls dropUnanswered, which empties listed cells that were not heard; off and
// connecting forget the values. Edits cut short are handed to unsent_, by abandonWrites for a lost
// link and by handleWithdrawn for one address. Addresses the link gave up on collect in unread_,
// from which need asks again. adopt keeps syncSet_ in step with the profile, as dropUnanswered
// relies on it.
QSet<QString> syncList(const MixerProfile& profile)
{
    const QStringList list = LinkReader::familyAddresses(profile);
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

void MixerModel::handleStatus(Status status, const std::optional<MixerInfo>& info)
{
    // Read before setStatus replaces it, because the steps below depend on the transition and not
    // just on the new status.
    const Status old = status_.peek();
    const bool offOrConnecting = status == Status::off || status == Status::connecting;

    if (status == Status::connected) {
        setWorkspaceStarted(true);
    } else {
        // A lost link or a sync leaves the workspace as it is; only off and connecting close it.
        if (offOrConnecting)
            setWorkspaceStarted(false);
        ++transferEpoch_;
    }
    setStatus(status);
    // Every status report ends a hold of the link's writes.
    writesHeld_ = false;
    sentIntoSilence_.clear();

    if (info) {
        const std::optional<MixerInfo>& known = info_.peek();
        // Compared before setInfo overwrites the known identity. Aliases survive a reconnection to
        // a console with the same model and name.
        if (known && (known->model != info->model || known->name != info->name))
            setChannelAliases({});
        setInfo(info);
        adopt(MixerProfile::detect(info->model));
    }

    if (offOrConnecting) {
        forgetAll();
        // Repeated connecting reports belong to one session, so the session number and its
        // callbacks do not run again for them.
        if (!(status == Status::connecting && old == Status::connecting)) {
            ++session_;
            manualEdits_->clear(false);
            // Iterates over a copy, so an action may add or remove callbacks while it runs.
            const auto actions = onSessionChange_;
            for (const auto& action : actions)
                action();
        }
    }

    if (status == Status::connected) {
        // Zero makes the next tick share the screen at once instead of waiting out the previous
        // interval.
        nextScreenShare_ = 0;
        setSyncProgress(1.0);
        setSyncGen(syncGen_.peek() + 1);
        subscribeChannelMeter();
        if (pendingChannelAliases_) {
            // Emptied before the restore call, so the same aliases are not applied again on the
            // next connection.
            const std::optional<ChannelAliases> pending = std::exchange(pendingChannelAliases_, std::nullopt);
            restoreChannelAliases(pending);
        }
        if (info)
            rememberMixer(*info);
    }

    if (status == Status::syncing && old != Status::syncing)
        blankForSync();

    // Has to precede the cancelling below: it collects the edits from writing_ and from the cells'
    // pending writes.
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

    // Only a finished sync gets here. Unheard cells are emptied first, then the FX slots and tool
    // addresses are asked for separately.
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

// A hold starts only while connected, and a release without a hold does nothing. For a write made
// at 10 s and a hold ending at 60 s, the age counts from 60, so the next tick does not give it up
// for the time spent waiting.
void MixerModel::handleHold(bool held)
{
    if (held) {
        writesHeld_ = status_.peek() == Status::connected;
        for (const QString& address : std::as_const(writing_))
            sentIntoSilence_.insert(address);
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
    // What was given up may be answered now; what lies outside the full
    // sync's list is read again by the link's background cycle.
    unread_.clear();
    unreadGen_.set(unreadGen_.peek() + 1);
}

void MixerModel::handleWithdrawn(const QString& address, const OSC::Arg& wrote, const OSC::Arg& console)
{
    // The console's value (another client's, or the one a held mute release
    // was not sent over) is shown; the edit is offered beside it, as an
    // edit cut off by a lost link is.
    if (ParamBox* c = existingBox(address)) {
        endRun(*c);
        requery_.remove(address);
        markLate(*c, false);
        removeUnconfirmed(address);
    }
    unsent_->offer(UnsentEdits::Edit { address, wrote, console });
}

// Each report adds a round and clears asked, which is what lets need ask for the address again.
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
    // Read before the early returns although its value is unused: callers turned away here still
    // depend on it and so learn of later changes to unread_.
    unreadGen_.get();
    if (status_.peek() != Status::connected || sceneLoading_.peek() || writesHeld_ || !link_ || unread_.isEmpty())
        return;
    const double t = now();
    QStringList again;
    for (const QString& address : addresses) {
        const auto it = unread_.find(address);
        if (it == unread_.end() || it->asked)
            continue;
        // Asked at once a few times; after that now and then, so a console
        // that answers again is heard, at a pace that costs nothing.
        if (it->rounds >= unreadRounds && t - it->askedAt < unreadRetry)
            continue;
        // A value has arrived in the meantime by another way, so no question is needed.
        if (const ParamBox* c = existingBox(address); c && c->peek())
            continue;
        it->asked = true;
        it->askedAt = t;
        again.push_back(address);
    }
    if (!again.isEmpty())
        link_->ask(again);
}

// Repeated calls push the expiry forward, so an address stays wanted while a tool keeps calling.
void MixerModel::wantRead(const QString& address)
{
    toolWants_.insert(address, now() + toolReadFor);
}

// Lists the cells being observed, then unexpired tool wants not already among them. Expired wants
// are only skipped here; shareScreen removes them.
QStringList MixerModel::onScreen() const
{
    const double t = now();
    QStringList out;
    QSet<QString> placed;
    for (const auto& c : cells_) {
        if (c->observable().seen()) {
            out.push_back(c->address());
            placed.insert(c->address());
        }
    }
    for (auto it = toolWants_.constBegin(); it != toolWants_.constEnd(); ++it) {
        if (it.value() > t && !placed.contains(it.key()))
            out.push_back(it.key());
    }
    return out;
}

void MixerModel::shareScreen(double t)
{
    if (!link_ || status_.peek() != Status::connected || t < nextScreenShare_)
        return;
    nextScreenShare_ = t + screenShareEvery;
    for (auto it = toolWants_.begin(); it != toolWants_.end();)
        it = it.value() <= t ? toolWants_.erase(it) : std::next(it);
    QStringList extra;
    if (services_.toolAddresses)
        extra = services_.toolAddresses(profile_.peek());
    for (int slot : profile_.peek().fxSlotNumbers()) {
        extra << FXTable::typeAddress(slot);
        // Parameters are numbered from 1, so a type with 3 parameters adds numbers 1, 2 and 3.
        if (const std::optional<FXType> type = fxType(slot)) {
            for (int n = 1; n <= int(type->params.size()); ++n)
                extra << FXTable::par(slot, n);
        }
    }
    link_->setAlsoRead(extra);
    QStringList screen = onScreen();
    // The comparison includes order. The extra addresses go to the link every round, the screen
    // list only when it differs from the last one sent.
    if (screen == sharedScreen_)
        return;
    sharedScreen_ = std::move(screen);
    link_->setOnScreen(sharedScreen_);
}

void MixerModel::abandonWrites()
{
    std::vector<UnsentEdits::Edit> edits;
    for (const QString& address : std::as_const(writing_)) {
        ParamBox* c = existingBox(address);
        if (!c || !c->wrote)
            continue;
        // No console value is known once the link is lost, unlike in handleWithdrawn, which passes
        // one along.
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
    // Being set is enough, even to an empty value.
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        return;
    settings_->setValue(QStringLiteral("lastMixerName"), info.name);
    settings_->setValue(QStringLiteral("lastMixerModel"), info.model);
}

// Opens the tracking that dropUnanswered closes. Late flags are cleared on the cells directly
// rather than through markLate, so the set is emptied once and signals once instead of per
// address.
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

// Does nothing for an unchanged profile. Otherwise selections that the new profile lacks fall back
// to a valid one: with FX slot 6 chosen and only 4 slots available, slot 1 is selected.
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
        // Cells outside the sync's list keep their values, since silence about them during the
        // sync proves nothing.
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

// An entry is identified by address and port together. A known one is replaced in place, so its
// details stay current even when the list is full.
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
