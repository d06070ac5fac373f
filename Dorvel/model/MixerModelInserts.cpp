// FX inserts: which strips insert which FX slot, the staging of picks for a
// slot inserted nowhere, and the writes of the insert bar.
#include "model/MixerModel.h"

#include <QHash>

#include <deque>

namespace {

// The two insert addresses of a strip, built once per strip: the insert
// questions walk every strip of an X32 at each redraw of a bar.
struct InsertAddresses {
    QString sel;
    QString on;
};

const InsertAddresses& insertAddressesOf(const Strip& strip)
{
    static QHash<Strip, InsertAddresses> made;
    auto it = made.constFind(strip);
    if (it == made.constEnd()) {
        const QString base = strip.base();
        it = made.insert(strip, InsertAddresses { base + QStringLiteral("/insert/sel"), base + QStringLiteral("/insert/on") });
    }
    return *it;
}

// Every strip of a profile with its insert addresses, in the profile's order.
const std::vector<std::pair<Strip, InsertAddresses>>& insertAddressesOf(const MixerProfile& profile)
{
    static std::deque<std::pair<MixerProfile, std::vector<std::pair<Strip, InsertAddresses>>>> made;
    for (const auto& [p, list] : made) {
        if (p == profile)
            return list;
    }
    std::vector<std::pair<Strip, InsertAddresses>> list;
    for (const Strip& strip : profile.allStrips())
        list.emplace_back(strip, insertAddressesOf(strip));
    made.emplace_back(profile, std::move(list));
    return made.back().second;
}

// A strip's choices for a slot. Insert lists depend only on the family and
// on whether the strip is an input channel, so they are worked out once.
const std::vector<MixerModel::FXInsertChoice>& insertChoicesOf(const MixerProfile& profile, const Strip& strip,
                                                               int slot)
{
    // Keyed by family, channel or not, and slot, packed in one number: the
    // bar asks for every strip at each redraw.
    static QHash<qint64, std::vector<MixerModel::FXInsertChoice>> made;
    const bool channel = strip.is(Strip::Kind::ch);
    const qint64 key = (qint64(profile.family) * 2 + (channel ? 1 : 0)) * 1024 + slot;
    auto it = made.constFind(key);
    if (it == made.constEnd())
        it = made.insert(key, MixerModel::insertChoices(profile.insertNames(strip), slot));
    return *it;
}

// The integer view of a cell, when it holds one.
std::optional<int> cellInt(MixerModel& m, const QString& address)
{
    const ParamBox::Value& v = m.box(address).v();
    if (!v)
        return std::nullopt;
    const std::optional<int64_t> n = v->asInt();
    if (!n)
        return std::nullopt;
    return int(*n);
}

} // namespace

std::vector<Strip> MixerModel::insertStrips()
{
    std::vector<Strip> strips;
    for (const Strip& strip : profile().allStrips()) {
        const InsertAddresses& a = insertAddressesOf(strip);
        if (known(a.sel) && known(a.on))
            strips.push_back(strip);
    }
    return strips;
}

std::vector<MixerModel::FXInsertChoice> MixerModel::insertChoices(const QStringList& names, int slot)
{
    std::vector<FXInsertChoice> choices;
    const QString prefix = QStringLiteral("FX") + QString::number(slot);
    for (int k = 0; k < names.size(); ++k) {
        const QString& name = names[k];
        if (!name.startsWith(prefix))
            continue;
        const QString rest = name.mid(prefix.size());
        if (rest.isEmpty() || rest == u"A" || rest == u"B" || rest == u"L" || rest == u"R")
            choices.push_back(FXInsertChoice { k, rest });
    }
    return choices;
}

QString MixerModel::fxInsertSideName(int side) const
{
    if (profile().isX32())
        return side == 0 ? QStringLiteral("L") : QStringLiteral("R");
    return side == 0 ? QStringLiteral("A") : QStringLiteral("B");
}

std::optional<int> MixerModel::fxInsertSel(const Strip& strip, int slot, int side)
{
    const std::vector<FXInsertChoice>& choices = insertChoicesOf(profile(), strip, slot);
    const QString name = fxInsertSideName(side);
    for (const FXInsertChoice& c : choices) {
        if (c.side == name)
            return c.index;
    }
    if (side == 0) {
        for (const FXInsertChoice& c : choices) {
            if (c.side.isEmpty())
                return c.index;
        }
    }
    return std::nullopt;
}

bool MixerModel::fxInsertIsStereo(const Strip& strip, int slot)
{
    for (const FXInsertChoice& c : insertChoicesOf(profile(), strip, slot)) {
        if (c.side.isEmpty())
            return true;
    }
    return false;
}

std::vector<MixerModel::FXInsertUser> MixerModel::fxInsertUsers(int slot)
{
    std::vector<FXInsertUser> users;
    for (const Strip& strip : insertStrips()) {
        const InsertAddresses& a = insertAddressesOf(strip);
        const std::optional<int> on = cellInt(*this, a.on);
        if (!on || *on == 0)
            continue;
        const int sel = i(a.sel);
        for (const FXInsertChoice& c : insertChoicesOf(profile(), strip, slot)) {
            if (c.index == sel) {
                users.push_back(FXInsertUser { strip, c.side });
                break;
            }
        }
    }
    return users;
}

std::vector<Strip> MixerModel::fxInsertCandidates(int slot, int side)
{
    std::vector<Strip> strips;
    for (const Strip& strip : insertStrips()) {
        if (fxInsertSel(strip, slot, side))
            strips.push_back(strip);
    }
    return strips;
}

std::optional<Strip> MixerModel::fxInsertLive(int slot, int side)
{
    for (const Strip& strip : insertStrips()) {
        const InsertAddresses& a = insertAddressesOf(strip);
        const std::optional<int> on = cellInt(*this, a.on);
        if (!on || *on == 0)
            continue;
        const std::optional<int> sel = fxInsertSel(strip, slot, side);
        if (sel && *sel == i(a.sel))
            return strip;
    }
    return std::nullopt;
}

std::optional<Strip> MixerModel::fxInsertShown(int slot, int side, const FXInsertStage& stage)
{
    if (side == 1) {
        const std::optional<Strip> first = fxInsertShown(slot, 0, stage);
        if (first && fxInsertIsStereo(*first, slot))
            return std::nullopt;
    }
    if (const FXInsertStage::Pick staged = stage.pick(profile().family, slot, side))
        return *staged;
    // One walk finds both the strip inserting this side now and, failing
    // that, the first strip already aimed at it, which is what the Insert
    // key will insert. Each cell is looked up once.
    std::optional<Strip> aimed;
    for (const auto& [strip, a] : insertAddressesOf(profile())) {
        const std::optional<int> sel = fxInsertSel(strip, slot, side);
        if (!sel)
            continue;
        const ParamBox::Value& selValue = box(a.sel).v();
        if (!selValue || selValue->asInt().value_or(0) != *sel)
            continue;
        const ParamBox::Value& onValue = box(a.on).v();
        if (!onValue)
            continue;
        if (onValue->asInt().value_or(0) != 0)
            return strip;
        if (!aimed)
            aimed = strip;
    }
    return aimed;
}

QString MixerModel::fxInsertLabel(const std::optional<Strip>& strip) const
{
    if (!strip)
        return QStringLiteral("OFF");
    if (strip->is(Strip::Kind::ch))
        return QStringLiteral("Ch ") + profile().label(*strip);
    return profile().label(*strip);
}

void MixerModel::setInsert(const Strip& strip, std::optional<int> sel)
{
    const InsertAddresses& a = insertAddressesOf(strip);
    if (!sel) {
        programmaticWrite(a.on, OSC::Arg::i(0));
        return;
    }
    programmaticWrite(a.sel, OSC::Arg::i(*sel));
    const std::optional<int> on = cellInt(*this, a.on);
    if (!on || *on == 0)
        programmaticWrite(a.on, OSC::Arg::i(1));
}

void MixerModel::fxInsertPick(int slot, int side, const std::optional<Strip>& strip, FXInsertStage& stage)
{
    const MixerFamily family = profile().family;
    if (fxInsertUsers(slot).empty()) {
        stage.stage(family, slot, side, strip);
        return;
    }
    stage.clear(family, slot, side);
    const std::optional<Strip> live = fxInsertLive(slot, side);
    if (!strip) {
        if (live)
            programmaticWrite(insertAddressesOf(*live).on, OSC::Arg::i(0));
        return;
    }
    if (strip == live)
        return;
    // A strip that cannot take this side is refused before anything is
    // switched off, so a wrong pick never drops the running insert.
    const std::optional<int> sel = fxInsertSel(*strip, slot, side);
    if (!sel)
        return;
    if (live)
        programmaticWrite(insertAddressesOf(*live).on, OSC::Arg::i(0));
    if (side == 0 && fxInsertIsStereo(*strip, slot)) {
        if (const std::optional<Strip> other = fxInsertLive(slot, 1))
            programmaticWrite(insertAddressesOf(*other).on, OSC::Arg::i(0));
    }
    setInsert(*strip, sel);
}

void MixerModel::fxInsertToggle(int slot, FXInsertStage& stage)
{
    if (fxInsertUsers(slot).empty()) {
        for (int side = 0; side < 2; ++side) {
            const std::optional<Strip> shown = fxInsertShown(slot, side, stage);
            if (!shown)
                continue;
            if (const std::optional<int> sel = fxInsertSel(*shown, slot, side))
                setInsert(*shown, sel);
        }
    } else {
        for (const FXInsertUser& user : fxInsertUsers(slot))
            programmaticWrite(insertAddressesOf(user.strip).on, OSC::Arg::i(0));
    }
    const MixerFamily family = profile().family;
    stage.clear(family, slot, 0);
    stage.clear(family, slot, 1);
}
