// Incoming values and meter frames.
#include "model/MixerModel.h"

#include "console/ToolAddresses.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "link/LinkReader.h"
#include "x32/X32Sync.h"
#include "x32/X32Tools.h"
#include "xair/SoloConfig.h"
#include "xair/XR18Prefs.h"
#include "xair/XR18Sync.h"

#include <algorithm>
#include <array>
#include <deque>

namespace {

// Every address the console's tables give a model: its full sync list, all
// 64 parameters of each FX slot, the tool, setup, network and solo addresses
// and the commands. Built once per profile (GUI thread only).
const QSet<QString>& tableAddresses(const MixerProfile& profile)
{
    static std::deque<std::pair<MixerProfile, QSet<QString>>> tables; // stable references
    for (const auto& [p, set] : tables) {
        if (p == profile)
            return set;
    }
    QStringList list = LinkReader::familyAddresses(profile);
    for (int slot : profile.fxSlotNumbers())
        for (int n = 1; n <= 64; ++n)
            list << FXTable::par(slot, n);
    list << ToolAddresses::unsynced(profile);
    if (profile.isX32())
        list << X32::toolAddresses();
    else
        list << XR18Prefs::setupAddresses() << XR18Prefs::networkAddresses() << SoloConfig::addresses();
    QSet<QString> set(list.begin(), list.end());
    set.unite(MixerModel::commands());
    tables.emplace_back(profile, std::move(set));
    return tables.back().second;
}

QString argText(const std::optional<OSC::Arg>& v)
{
    if (!v)
        return L10n::text(QStringLiteral("값 없음"));
    switch (v->type()) {
    case OSC::Arg::Type::s:
        return QLatin1Char('"') + v->text() + QLatin1Char('"');
    case OSC::Arg::Type::i:
        return QString::number(v->intValue());
    case OSC::Arg::Type::f:
        return QString::number(double(v->floatValue()), 'g', 9) + QLatin1Char('f');
    case OSC::Arg::Type::b:
        return QStringLiteral("blob(") + QString::number(v->blob().size()) + QLatin1Char(')');
    }
    return QString();
}

bool containsArg(const std::vector<OSC::Arg>& list, const OSC::Arg& v)
{
    for (const OSC::Arg& a : list) {
        if (a == v)
            return true;
    }
    return false;
}
} // namespace

void MixerModel::removeUnconfirmed(const QString& address)
{
    if (!unconfirmedAddresses_.peek().contains(address))
        return;
    QSet<QString> set = unconfirmedAddresses_.peek();
    set.remove(address);
    unconfirmedAddresses_.set(std::move(set));
    emit unconfirmedAddressesChanged();
}

void MixerModel::addUnconfirmed(const QString& address)
{
    if (unconfirmedAddresses_.peek().contains(address))
        return;
    QSet<QString> set = unconfirmedAddresses_.peek();
    set.insert(address);
    unconfirmedAddresses_.set(std::move(set));
    emit unconfirmedAddressesChanged();
}

void MixerModel::apply(const Values& batch)
{
    // Addresses of the console's tables, and those the program reads or
    // asked for, are stored; of any others only a few short ones, for the
    // life of the model: a console, or anyone posing as one, could otherwise
    // fill memory with addresses nothing uses. The tables of both families'
    // largest models count too: an address of the other family costs
    // nothing, and a profile changes under values in flight.
    std::array<const QSet<QString>*, 3> tables {};
    const auto known = [&](const QString& address) {
        if (boxes_.contains(address) || MixerCatalog::contains(address) || (link_ && link_->wasAsked(address)))
            return true;
        if (!tables[0])
            tables = { &tableAddresses(profile_.peek()), &tableAddresses(MixerProfile::xr18()),
                       &tableAddresses(MixerProfile::x32()) };
        return std::any_of(tables.begin(), tables.end(), [&](const QSet<QString>* t) { return t->contains(address); });
    };
    Values kept;
    const bool allKnown = std::all_of(batch.begin(), batch.end(), [&](const auto& v) { return known(v.first); });
    if (!allKnown) {
        for (const auto& v : batch) {
            if (!known(v.first)) {
                if (strangerCells_ >= strangerCellCap || v.first.size() > strangerAddressLength)
                    continue;
                ++strangerCells_;
                cell(v.first);
            }
            kept.push_back(v);
        }
    }
    const Values& values = allKnown ? batch : kept;
    if (services_.captureBlankDefaults)
        services_.captureBlankDefaults(values);
    recordCatalog(values);
    const double t = now();
    if (tracking_) {
        for (const auto& [address, value] : values)
            fresh_.insert(address);
    }
    QSet<int> changing;
    for (auto it = fxChanging_.constBegin(); it != fxChanging_.constEnd(); ++it)
        changing.insert(it.key());
    if (values.empty())
        return;
    if (!unread_.isEmpty()) {
        for (const auto& v : values)
            unread_.remove(v.first);
    }
    for (const auto& [address, value] : values)
        applyOne(address, value, t, changing);
}

void MixerModel::logResend(const ParamBox& cell, const OSC::Arg& value)
{
    if (resentLog_.size() >= resendLogCap)
        return;
    // A network password stays out of the log, whatever the console answered.
    const bool secret = XR18Prefs::isSecret(cell.address());
    const auto shown = [secret](const std::optional<OSC::Arg>& v) {
        return secret ? L10n::text(QStringLiteral("값 숨김")) : argText(v);
    };
    const TranslationText line { QStringLiteral("{0} 답 {1} 보낸 {2} 전 {3} 줄 {4}"),
                                 { cell.address(), shown(value), shown(cell.wrote), shown(cell.before),
                                   QString::number(cell.sent.size()) } };
    resentLog_.append(L10n::text(line));
}

void MixerModel::applyOne(const QString& address, const OSC::Arg& value, double t, QSet<int>& changing)
{
    if (const auto param = isFXParam(address); param && changing.contains(param->first))
        return;

    ParamBox& c = cell(address);
    const std::optional<int> typeSlot = fxTypeSlot(address);

    if (typeSlot) {
        auto entry = fxChanging_.constFind(*typeSlot);
        if (entry != fxChanging_.constEnd() && entry->after <= t) {
            const std::optional<int64_t> n = value.asInt();
            if (n && *n == entry->type) {
                fxChanging_.remove(*typeSlot);
                refreshFX(*typeSlot);
            }
        }
    }

    // A write that releases a mute is never fought: any other answer cancels
    // it. One sent as the console fell silent never landed: it is offered
    // beside the console's value, for the user to send again or not. The
    // value from before the write, heard while the write still waits in the
    // link, is no answer to it (a read asked before it, slow to come back):
    // the console has not had the write yet, and the write goes on.
    const bool answersBefore = c.before && value == *c.before && link_ && link_->isQueued(address);
    if (c.wrote && !MixerLinkPort::allowsAutomaticRetry(address, *c.wrote) && value != *c.wrote && !answersBefore) {
        if (sentIntoSilence_.contains(address))
            unsent_->offer(UnsentEdits::Edit { address, *c.wrote, value });
        if (link_)
            link_->cancelWrites(QSet<QString> { address });
        endRun(c);
        requery_.remove(address);
        c.touched = 0;
    }

    // The control is still moving: hold the value back; the re-ask after the
    // last write brings the settled one. Only a value that is neither ours
    // nor the one before the run is someone else's: the old value is the
    // answer to a read asked before the write, or a write of ours lost, and
    // taking it as another client's would drop the edit without a word.
    if (t - c.touched < holdWindow) {
        c.held = value;
        c.heldAt = t;
        if (c.wrote && !containsArg(c.sent, value) && !(c.before && value == *c.before))
            c.foreign = true;
        return;
    }

    if (const auto block = haBlock_.constFind(address); block != haBlock_.constEnd() && *block > t)
        return;

    if (c.wrote) {
        const OSC::Arg wrote = *c.wrote;
        if (value != wrote && link_ && link_->isQueued(address)) {
            // A stale echo while our write still waits in the link.
            requery_.insert(address, t + reaskDelay);
            armRequery(t + reaskDelay);
            return;
        }
        const bool ownOldValue = (c.before && value == *c.before) || containsArg(c.sent, value);
        if (sentIntoSilence_.remove(address) && value != wrote && !ownOldValue) {
            // Sent as the console fell silent and never landed, while
            // another client set this address: theirs stands, and the edit
            // is offered beside it.
            unsent_->offer(UnsentEdits::Edit { address, wrote, value });
        }
        if (value != wrote && MixerLinkPort::allowsAutomaticRetry(address, wrote) && !c.foreign && ownOldValue
            && c.resends < resendLimit && status_.peek() == Status::connected && !sceneLoading_.peek() && link_) {
            ++c.resends;
            ++resentWrites_;
            noteResend(t);
            logResend(c, value);
            link_->set(address, wrote);
            requeryHeadamp(address);
            requery_.insert(address, t + reaskDelay);
            armRequery(t + reaskDelay);
            return;
        }
        endRun(c);
    }

    if (typeSlot) {
        auto entry = fxChanging_.constFind(*typeSlot);
        if (entry != fxChanging_.constEnd() && entry->after <= t && !c.wrote)
            fxChanging_.remove(*typeSlot);
    }

    removeUnconfirmed(address);
    markLate(c, false);
    c.heard = value;
    c.heardAt = t;

    if (!ParamBox::sameValue(c.peek(), value)) {
        const bool hadValue = c.peek().has_value();
        ++c.heardChanges;
        if (typeSlot) {
            const int slot = *typeSlot;
            fxRevisions_[slot] += 1;
            if (hadValue) {
                if (services_.fxRecallLive && services_.fxRecallRecord) {
                    if (const std::optional<FXType> old = fxType(slot)) {
                        if (const auto live = services_.fxRecallLive(*this, slot))
                            services_.fxRecallRecord(profile_.peek().family, slot, *old, *live);
                    }
                }
                invalidateFX(slot);
                changing.insert(slot);
            }
        }
        c.setV(value);
        if (typeSlot && status_.peek() == Status::connected)
            refreshFX(*typeSlot);
        if (hadValue)
            requeryHeadamp(address);
    }

    manualEdits_->received(address, value);
}

void MixerModel::applyMeters(const MeterBatch& batch)
{
    if (batch.isEmpty())
        return;
    const double t = now();
    for (auto it = batch.constBegin(); it != batch.constEnd(); ++it) {
        const QString& stream = it.key();
        const std::vector<float>& frame = it.value();
        if (stream == QLatin1String("/meters/4")) {
            meters_.rta = frame;
            meters_.rtaAt = t;
            if (rtaListener_) {
                const auto listener = rtaListener_;
                listener();
            }
        } else if (stream == QLatin1String("/meters/6")) {
            meters_.dyn = frame;
            meters_.dynAt = t;
        } else if (stream == QLatin1String("/meters/2")) {
            meters_.inputs = frame;
        } else if (stream == QLatin1String("/meters/0")) {
            if (meters_.channelIgnoreUntil <= t) {
                meters_.channel = frame;
                meters_.channelAt = t;
            }
        } else if (stream == QLatin1String("/meters/5")) {
            meters_.outputs = frame;
        } else if (stream == QLatin1String("/meters/3")) {
            meters_.fx = frame;
            meters_.fxAt = t;
        } else if (stream == QLatin1String("/meters/7")) {
            meters_.automix = frame;
            meters_.automixAt = t;
        } else {
            meters_.db = frame;
            meters_.at = t;
        }
    }
    meters_.refresh();
}
