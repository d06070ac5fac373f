// FX slots around a type change: recall of the old values, the change
// window, the confirming re-read, parameter re-reads and readiness.
#include "model/MixerModel.h"

#include "fx/FXTable.h"

#include <limits>

// True means the type write was issued, not that the console took it. The call is refused while
// the current type is unheld, when nothing would change, or when the profile has no such type for
// the slot.
bool MixerModel::setFXType(int slot, int64_t type)
{
    if (status() != Status::connected || sceneLoading())
        return false;
    // The console's type indices are small; anything beyond 32 bits is refused.
    if (type < std::numeric_limits<int32_t>::min() || type > std::numeric_limits<int32_t>::max())
        return false;
    const QString address = FXTable::typeAddress(slot);
    const ParamBox::Value& v = box(address).peek();
    if (!v)
        return false;
    const std::optional<int64_t> current = v->asInt();
    if ((current && *current == type) || (!current && type == 0))
        return false;
    if (!profile().fxType(slot, type))
        return false;

    // Remember the old type's values for a later recall.
    if (services().fxRecallLive && services().fxRecallRecord) {
        // The values must be collected before invalidateFXParams empties the cells below.
        const std::optional<std::vector<double>> live = services().fxRecallLive(*this, slot);
        const std::optional<FXType> old = fxType(slot);
        if (live && old)
            services().fxRecallRecord(profile().family, slot, *old, *live);
    }

    // The same parameter addresses serve the old and the new type, so pending writes and cached
    // values are dropped before the type goes out. Otherwise an old value could land in the new
    // effect. While the slot is in fxChanging, refreshFXParams and fxReadyForStateLoad both hold
    // off.
    invalidateFXParams(slot);
    fxChanging().insert(slot, FXChange { type, now() + 0.3 });
    const bool written = programmaticWrite(address, OSC::Arg::i(int32_t(type)));

    const int64_t startedIn = session();
    // Asks the console for the type it really has, but only in the same session and if this change
    // is still the latest. When type 5 is followed by type 7 within 0.3 s, the first callback
    // finds 7 and does nothing.
    later(0.3, [this, slot, type, startedIn, address] {
        if (session() != startedIn || !link())
            return;
        const auto it = fxChanging().constFind(slot);
        if (it == fxChanging().constEnd() || it->type != type)
            return;
        link()->ask({ address });
    });
    return written;
}

void MixerModel::refreshFXParams(int slot)
{
    if (fxChanging().contains(slot))
        return;
    const ParamBox::Value& v = box(FXTable::typeAddress(slot)).peek();
    if (!v)
        return;
    const std::optional<FXType> type = profile().fxType(slot, v->asInt().value_or(0));
    if (!type || !link())
        return;
    // A type without parameters still asks for the first one.
    const int count = std::max<int>(1, int(type->params.size()));
    QStringList addresses;
    for (int n = 1; n <= count; ++n)
        addresses << FXTable::par(slot, n);
    link()->ask(addresses);
}

// Includes the type address, unlike refreshFXParams. While the type is unknown only that address
// is requested, so the parameters need another call once it has arrived.
void MixerModel::needFX(int slot)
{
    QStringList addresses { FXTable::typeAddress(slot) };
    if (const std::optional<FXType> type = fxType(slot)) {
        for (int n = 1; n <= int(type->params.size()); ++n)
            addresses << FXTable::par(slot, n);
    }
    need(addresses);
}

void MixerModel::invalidateFXParams(int slot)
{
    // Covers numbers 1 to 64 whatever the current type, since the old and new types can differ in
    // their parameter count. Writes are cancelled before the cells are invalidated.
    QSet<QString> addresses;
    for (int n = 1; n <= 64; ++n)
        addresses.insert(FXTable::par(slot, n));
    if (link())
        link()->cancelWrites(addresses);
    for (int n = 1; n <= 64; ++n)
        invalidate(FXTable::par(slot, n));
}

// Needs the shown and the heard value to equal the type, with no own write outstanding. A type
// that was only set locally does not count until the console has reported it.
bool MixerModel::fxReadyForStateLoad(int slot, int64_t type)
{
    const ParamBox& cell = box(FXTable::typeAddress(slot));
    if (fxChanging().contains(slot))
        return false;
    const auto intOf = [](const ParamBox::Value& v) { return v ? v->asInt() : std::nullopt; };
    const std::optional<int64_t> shown = intOf(cell.peek());
    const std::optional<int64_t> heard = intOf(cell.heard);
    return shown && *shown == type && heard && *heard == type && !cell.wrote;
}

// Acts only if the outstanding write still holds the expected value and the cell is not marked
// foreign, so a newer edit of the same parameter survives. The cell is then emptied and asked for
// again to show the console's own value.
void MixerModel::cancelOwnedFXPresetWrite(const QString& address, const std::optional<OSC::Arg>& expected)
{
    if (!address.startsWith(QLatin1String("/fx/")) || !address.contains(QLatin1String("/par/")))
        return;
    const ParamBox& cell = box(address);
    if (!ParamBox::sameValue(cell.wrote, expected) || cell.foreign)
        return;
    if (link())
        link()->cancelWrites(QSet<QString> { address });
    invalidate(address);
    if (link())
        link()->ask({ address });
}

// X32 slots 1 to 4 use pairs of returns and give the left one: slot 1 is return 1, slot 2 is 3,
// slot 4 is 7. Elsewhere slot and return numbers match.
std::optional<Strip> MixerModel::fxReturn(int slot) const
{
    const MixerProfile& prof = profile();
    if (slot < 1)
        return std::nullopt;
    if (!prof.isX32()) {
        const Strip strip = Strip::fxrtn(slot);
        return prof.has(strip) ? std::optional<Strip>(strip) : std::nullopt;
    }
    if (slot > 4)
        return std::nullopt;
    const Strip strip = Strip::fxrtn(2 * int64_t(slot) - 1);
    return prof.has(strip) ? std::optional<Strip>(strip) : std::nullopt;
}

// Gives the right-hand fader that must be written along with the left, or nullopt if none is
// needed. For slot 2 the left return is 3, the link address ends in "3-4", and the result is the
// fader of return 4.
std::optional<QString> MixerModel::fxReturnMirror(int slot)
{
    if (!profile().isX32())
        return std::nullopt;
    const std::optional<Strip> left = fxReturn(slot);
    if (!left)
        return std::nullopt;
    const int64_t k = left->number();
    const QString link = QStringLiteral("/config/fxlink/") + QString::number(k) + u'-' + QString::number(k + 1);
    // Only a reported "linked" lets the console move the pair by itself;
    // until then the right fader is written alongside.
    if (known(link)) {
        const ParamBox::Value& v = box(link).v();
        const std::optional<int64_t> on = v ? v->asInt() : std::nullopt;
        if (on && *on != 0)
            return std::nullopt;
    }
    return Strip::fxrtn(k + 1).base() + QStringLiteral("/mix/fader");
}
