// Console commands: snapshot and scene recall, save and delete, library
// loads, "/-action/" triggers, and the list of every state address.
#include "model/MixerModel.h"

#include "console/ConsoleName.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "link/LinkReader.h"
#include "x32/X32Scenes.h"
#include "x32/X32Sync.h"
#include "xair/XR18Choices.h"
#include "xair/XR18Sync.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

bool fitsInt32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

} // namespace

std::optional<QString> MixerModel::snapshot(const QString& kind, int64_t index, const std::optional<QString>& name)
{
    if (status() != Status::connected || sceneLoading())
        return std::nullopt;
    const bool load = kind == QLatin1String("load");
    const bool known = load || kind == QLatin1String("save") || kind == QLatin1String("delete");
    // Numbers are 1-based; the X32 commands carry index − 1 as a 32-bit integer.
    if (!known || index < 1 || !fitsInt32(index))
        return std::nullopt;

    if (load) {
        cancelPendingWrites();
        if (link())
            link()->cancelWrites();
    }
    const bool x32 = profile().isX32();
    // Whoever names the scene, the console gets the one name rule, and a
    // name it cannot store is refused whole rather than cut or changed.
    const std::optional<QString> kept = name ? std::optional<QString>(ConsoleName::asWritten(*name)) : std::nullopt;
    if (kept && kind == QLatin1String("save")) {
        if (std::optional<QString> why = ConsoleName::refusal(ConsoleName::Kind::scene, *kept, profile()))
            return why;
    }
    if (!x32) {
        if (kept)
            programmaticWrite(QStringLiteral("/-snap/name"), OSC::Arg::s(*kept));
        programmaticWrite(QStringLiteral("/-snap/") + kind, OSC::Arg::i(int32_t(index)));
    } else if (load) {
        programmaticWrite(X32::sceneLoad(), OSC::Arg::i(int32_t(index - 1)));
    } else if (kind == QLatin1String("save")) {
        command(X32::sceneSave(), { OSC::Arg::s(QStringLiteral("scene")), OSC::Arg::i(int32_t(index - 1)),
                                    OSC::Arg::s(kept.value_or(QString())), OSC::Arg::s(QString()) });
    } else {
        command(X32::sceneDelete(), { OSC::Arg::s(QStringLiteral("scene")), OSC::Arg::i(int32_t(index - 1)) });
    }

    if (load && status() == Status::connected)
        beginBulkLoad(L10n::text(QStringLiteral("씬 불러오기")));

    later(0.6, [this, index, load, x32] {
        if (!link())
            return;
        link()->query(XR18::snapName(index));
        link()->query(x32 ? X32::sceneCurrent() : QStringLiteral("/-snap/index"));
        if (load)
            link()->resync();
    });
    return std::nullopt;
}

void MixerModel::refreshSnapshots()
{
    if (!link())
        return;
    const bool x32 = profile().isX32();
    const int count = x32 ? 100 : 64;
    QStringList addresses;
    for (int n = 1; n <= count; ++n)
        addresses << XR18::snapName(n);
    addresses << (x32 ? X32::sceneCurrent() : QStringLiteral("/-snap/index"));
    link()->ask(addresses);
}

void MixerModel::command(const QString& address, const OSC::Args& args)
{
    if (status() == Status::connected && !sceneLoading() && link())
        link()->command(address, args);
}

void MixerModel::action(const QString& address, int64_t value)
{
    if (status() != Status::connected || sceneLoading() || !address.startsWith(QLatin1String("/-action/"))
        || !fitsInt32(value) || !link())
        return;
    link()->set(address, OSC::Arg::i(int32_t(value)));
}

void MixerModel::libraryLoad(const OSC::Args& args)
{
    if (!profile().isX32() || status() != Status::connected || sceneLoading())
        return;
    cancelPendingWrites();
    if (link()) {
        link()->cancelWrites();
        link()->command(QStringLiteral("/load"), args);
    }
    beginBulkLoad(L10n::text(QStringLiteral("프리셋 불러오기")));
    later(0.6, [this] {
        if (link())
            link()->resync();
    });
}

QStringList MixerModel::allAddresses()
{
    const MixerProfile& prof = profile();
    // The list follows the profile and how many parameters each effect
    // slot's type has, and runs to 7,000 addresses on an X32. The control
    // server and the AI's memory ask for it on every request, so each list
    // is built once and kept (GUI thread only, like the whole model): the
    // sync list once per profile, the whole list for the last few sets of
    // effect types, as recalls may swap the types back and forth.
    std::vector<int> parameters;
    for (int slot : prof.fxSlotNumbers()) {
        const ParamBox::Value& v = box(FXTable::typeAddress(slot)).peek();
        const std::optional<int64_t> type = v ? v->asInt() : std::nullopt;
        const std::optional<FXType> known = prof.fxType(slot, type.value_or(0));
        parameters.push_back(known ? std::max<int>(1, int(known->params.size())) : 0);
    }
    struct Built {
        MixerProfile profile;
        std::vector<int> parameters;
        QStringList addresses;
    };
    static std::vector<Built> built; // the most recently used last
    const auto same = [&](const Built& b) { return b.parameters == parameters && b.profile == prof; };
    if (auto found = std::find_if(built.begin(), built.end(), same); found != built.end()) {
        std::rotate(found, found + 1, built.end());
        return built.back().addresses;
    }
    static std::vector<std::pair<MixerProfile, QStringList>> syncLists;
    auto cached = std::find_if(syncLists.begin(), syncLists.end(), [&](const auto& e) { return e.first == prof; });
    if (cached == syncLists.end()) {
        syncLists.emplace_back(prof, LinkReader::familyAddresses(prof));
        cached = std::prev(syncLists.end());
    }
    QStringList addresses = cached->second;
    const std::vector<int> slotNumbers = prof.fxSlotNumbers();
    for (size_t k = 0; k < slotNumbers.size(); ++k) {
        for (int n = 1; n <= parameters[k]; ++n)
            addresses << FXTable::par(slotNumbers[k], n);
    }
    constexpr size_t kept = 8;
    if (built.size() >= kept)
        built.erase(built.begin());
    built.push_back(Built { prof, std::move(parameters), addresses });
    return addresses;
}
