/*
 * Works out which send addresses a strip has on the connected kind of console and hands them to
 * SendOverview, which reads and draws them. The constructors pass the address groups and their
 * colours to the base first, then set the names. Names meet bars by position in the flattened
 * groups, so both must be built in the same order.
 */
#include "pages/mixer/SendCells.h"

#include "look/Theme.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <algorithm>

// groupsFor is static, so it can run inside the base initialiser, before this object is
// constructed.
SendCells::SendCells(MixerModel& model, const Strip& strip, std::function<void()> go, QWidget* parent)
    : SendOverview(model, groupsFor(strip, model.profile()), { Theme::solo, Theme::band[1] }, strip.base(),
                   std::move(go), parent)
{
    const MixerProfile profile = model.profile();
    std::vector<QString> names;
    for (int n = 1; n <= profile.buses; ++n)
        names.push_back(QString::number(n));
    // An X32 profile gets no FX names because groupsFor adds no FX addresses for it.
    if (!profile.isX32()) {
        for (int n = 1; n <= profile.fxSends; ++n)
            names.push_back(QStringLiteral("FX ") + QString::number(n));
    }
    setNames(std::move(names));
}

SendOverview::Groups SendCells::groupsFor(const Strip& strip, const MixerProfile& profile)
{
    // Both groups exist even if the second stays empty, as the group index also picks the colour.
    Groups groups(2);
    if (profile.isX32()) {
        // With 16 buses, 1 to 12 go to the first group and 13 to 16 to the second. A send the
        // strip lacks is still pushed as an empty entry, which keeps later bars level with their
        // names.
        for (int n = 1; n <= profile.buses; ++n)
            groups[n <= 12 ? 0 : 1].push_back(strip.send(SendTarget::bus(n)));
    } else {
        for (int n = 1; n <= profile.buses; ++n)
            groups[0].push_back(strip.send(SendTarget::bus(n)));
        for (int n = 1; n <= profile.fxSends; ++n)
            groups[1].push_back(strip.send(SendTarget::fx(n)));
    }
    return groups;
}

bool SendCells::hasSends(const Strip& strip, const MixerProfile& profile)
{
    const std::vector<SendTarget> targets = profile.sendTargets();
    return std::any_of(targets.begin(), targets.end(), [&](const SendTarget& t) { return strip.send(t).has_value(); });
}

// All matrices form one group, so one colour is enough.
MtxSendCells::MtxSendCells(MixerModel& model, const QStringList& addresses, const QString& identifier,
                           std::function<void()> go, QWidget* parent)
    : SendOverview(model,
                   { std::vector<std::optional<QString>>(addresses.begin(), addresses.end()) },
                   { Theme::band[4] }, identifier, std::move(go), parent)
{
    std::vector<QString> names;
    for (qsizetype n = 1; n <= addresses.size(); ++n)
        names.push_back(QStringLiteral("Mtx ") + QString::number(n));
    setNames(std::move(names));
}

std::optional<QStringList> MtxSendCells::addresses(const Strip& strip, const MixerProfile& profile)
{
    if (!profile.isX32() || profile.matrices < 1 || !strip.is(Strip::Kind::bus))
        return std::nullopt;
    QStringList out;
    for (int n = 1; n <= profile.matrices; ++n)
        out << strip.base() + QStringLiteral("/mix/") + XR18::two(n) + QStringLiteral("/level");
    return out;
}
