/*
 * Turns a workspace into JSON and back, checks its limits and derives the layout key of a console.
 * Reading and judging are separate steps: fromJson settles presence and type, isValid settles
 * ranges and known names, so a workspace that was read still has to pass isValid. The optional
 * parts, the DCA number, the X-Touch layout and the channel names, are left out of the JSON when
 * unset. No function here touches the console or the model.
 */
#include "workspace/DorWorkspace.h"

#include "model/ChannelPresentationText.h"
#include "console/Human.h"
#include "console/MixerProfile.h"
#include "controls/CapStyle.h"
#include "model/Page.h"
#include "presets/PresetJson.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Both ends count as inside, so a width of exactly 1180 passes; NaN and infinity fail.
bool within(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// toJson and fromJson share these keys. They are part of the stored form: after renaming a
// required one, workspaces saved earlier no longer read back.
const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kModel = QStringLiteral("model");
const QString kShape = QStringLiteral("shape");
const QString kPage = QStringLiteral("page");
const QString kSelected = QStringLiteral("selected");
const QString kBank = QStringLiteral("bank");
const QString kLayer = QStringLiteral("layer");
const QString kPresentation = QStringLiteral("presentation");
const QString kCap = QStringLiteral("cap");
const QString kTarget = QStringLiteral("target");
const QString kMono = QStringLiteral("mono");
const QString kDca = QStringLiteral("dca");
const QString kFxSlot = QStringLiteral("fxSlot");
const QString kFxDetail = QStringLiteral("fxDetail");
const QString kMeterBus = QStringLiteral("meterBus");
const QString kUserBanks = QStringLiteral("userBanks");
const QString kChannels = QStringLiteral("channels");
const QString kCustom = QStringLiteral("custom");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kXtouch = QStringLiteral("xtouch");
const QString kTouchStart = QStringLiteral("touchStart");
const QString kTouchMode = QStringLiteral("touchMode");
const QString kTouchSend = QStringLiteral("touchSend");
const QString kTouchLayer = QStringLiteral("touchLayer");
const QString kAliases = QStringLiteral("aliases");

} // namespace

// The key is stored with each workspace, so the order of the counts and the separator have to stay
// as they are; otherwise saved workspaces stop matching their own console layout.
QString DorWorkspace::shapeOf(const MixerProfile& profile)
{
    const QString family = profile.isX32() ? QStringLiteral("x32") : QStringLiteral("xair");
    QStringList parts { family };
    for (const int n : { profile.channels, profile.auxInputs, profile.fxReturns, profile.buses, profile.matrices,
                         profile.dcas })
        parts << QString::number(n);
    return parts.join(QLatin1Char('-'));
}

// Stops at the first broken limit. The selection, bank, target, touch mode and DCA number are not
// judged here, so a true result does not mean that they fit a console.
bool DorWorkspace::isValid() const
{
    // Counts graphemes rather than QChars, so a letter with a combining accent uses up one of the
    // 40.
    if (name.isEmpty() || Human::graphemeCount(name) > nameLimit)
        return false;
    if (!Pages::fromRaw(page))
        return false;
    if (!ChannelPresentationText::parse(presentation))
        return false;
    if (layer != QLatin1String("fx") && layer != QLatin1String("dca"))
        return false;
    if (!CapStyle::fromRaw(cap))
        return false;
    // Exactly two, even when both are empty. A default-constructed workspace has none and
    // therefore does not pass.
    if (userBanks.size() != 2)
        return false;
    if (channels.size() > stripLimit)
        return false;
    for (const QStringList& bank : userBanks) {
        if (bank.size() > stripLimit)
            return false;
    }
    if (!within(width, minimumWidth, largest) || !within(height, minimumHeight, largest))
        return false;
    if (xtouch && !xtouch->isValid())
        return false;
    if (touchStart < 0 || touchStart > 128)
        return false;
    if (touchLayer != 0 && touchLayer != 1)
        return false;
    if (touchSend < 0 || touchSend > 64)
        return false;
    if (fxSlot < 1 || fxSlot > 8)
        return false;
    if (aliases && !aliases->isValid())
        return false;
    return true;
}

// Writes the fields as they are, without validating them first.
QJsonObject DorWorkspace::toJson() const
{
    QJsonArray banks;
    for (const QStringList& bank : userBanks)
        banks.append(QJsonArray::fromStringList(bank));
    QJsonObject o {
        { kId, xtouchUuidText(id) },
        { kName, name },
        { kModel, model },
        { kShape, shape },
        { kPage, page },
        { kSelected, selected },
        { kBank, bank },
        { kLayer, layer },
        { kPresentation, presentation },
        { kCap, cap },
        { kTarget, target },
        { kMono, mono },
        { kFxSlot, qint64(fxSlot) },
        { kFxDetail, fxDetail },
        { kMeterBus, meterBus },
        { kUserBanks, banks },
        { kChannels, QJsonArray::fromStringList(channels) },
        { kCustom, custom },
        { kWidth, width },
        { kHeight, height },
        { kTouchStart, qint64(touchStart) },
        { kTouchMode, touchMode },
        { kTouchSend, qint64(touchSend) },
        { kTouchLayer, qint64(touchLayer) },
    };
    // An unset optional leaves its key out instead of writing null; fromJson takes the missing key
    // as unset.
    if (dca)
        o.insert(kDca, qint64(*dca));
    if (xtouch)
        o.insert(kXtouch, xtouch->toJson());
    if (aliases)
        o.insert(kAliases, aliases->toJson());
    return o;
}

// Fills a local workspace and returns it only after the last field, so a caller never sees a
// half-read one. Ranges are not checked: an empty name or an FX slot of 99 reads back here and is
// turned down by isValid.
std::optional<DorWorkspace> DorWorkspace::fromJson(const QJsonValue& value)
{
    PresetJson::Decoder d;
    DorWorkspace w;
    QJsonObject o;
    QJsonValue idValue;
    if (!d.object(value, o) || !d.member(o, kId, idValue))
        return std::nullopt;
    const std::optional<QUuid> id = xtouchUuid(idValue);
    if (!id)
        return std::nullopt;
    w.id = *id;

    std::optional<qint64> dca;
    QJsonValue banksValue;
    // The chain of || ends at the first member that is missing or has the wrong type. A new
    // required field added here would make workspaces saved without it unreadable.
    if (!d.string(o, kName, w.name) || !d.string(o, kModel, w.model) || !d.string(o, kShape, w.shape)
        || !d.string(o, kPage, w.page) || !d.string(o, kSelected, w.selected) || !d.string(o, kBank, w.bank)
        || !d.string(o, kLayer, w.layer) || !d.string(o, kPresentation, w.presentation)
        || !d.string(o, kCap, w.cap) || !d.string(o, kTarget, w.target) || !d.boolean(o, kMono, w.mono)
        || !d.optInteger(o, kDca, dca) || !d.integer(o, kFxSlot, w.fxSlot) || !d.boolean(o, kFxDetail, w.fxDetail)
        || !d.boolean(o, kMeterBus, w.meterBus) || !d.member(o, kUserBanks, banksValue))
        return std::nullopt;
    w.dca = dca;

    if (!banksValue.isArray())
        return std::nullopt;
    // Keeps the stored order, which decides which list is User 1 and which User 2. A single code
    // that is not a string rejects the whole workspace; the number of banks is left to isValid.
    for (const QJsonValue bank : banksValue.toArray()) {
        if (!bank.isArray())
            return std::nullopt;
        QStringList codes;
        for (const QJsonValue code : bank.toArray()) {
            if (!code.isString())
                return std::nullopt;
            codes.append(code.toString());
        }
        w.userBanks.append(codes);
    }

    QJsonValue xtouchValue;
    QJsonValue aliasValue;
    bool hasXtouch = false;
    bool hasAliases = false;
    // optMember reports two things: its result tells whether reading may go on, the flag whether
    // the key was there.
    if (!d.stringList(o, kChannels, w.channels) || !d.boolean(o, kCustom, w.custom)
        || !d.number(o, kWidth, w.width) || !d.number(o, kHeight, w.height)
        || !d.optMember(o, kXtouch, xtouchValue, hasXtouch) || !d.integer(o, kTouchStart, w.touchStart)
        || !d.string(o, kTouchMode, w.touchMode) || !d.integer(o, kTouchSend, w.touchSend)
        || !d.integer(o, kTouchLayer, w.touchLayer) || !d.optMember(o, kAliases, aliasValue, hasAliases))
        return std::nullopt;
    // A layout that is there but cannot be read fails the whole workspace instead of passing as
    // absent, which would drop it silently. The channel names below follow the same rule.
    if (hasXtouch) {
        w.xtouch = XTouchLayout::fromJson(xtouchValue);
        if (!w.xtouch)
            return std::nullopt;
    }
    if (hasAliases) {
        w.aliases = ChannelAliases::read(aliasValue);
        if (!w.aliases)
            return std::nullopt;
    }
    return w;
}
