// The simulated console's behaviour beyond storing and echoing values: scenes,
// snapshots and libraries, the headamp index query, stereo-link mirroring,
// FX parameter defaults and the simulated howl. Everything here runs on the
// server's queue inside the handling of one datagram.
#include "sim/FakeXAir.h"

#include "fx/FXTable.h"
#include "x32/X32Scenes.h"
#include "xair/XR18Choices.h"

#include <QStringView>

namespace {

// Plain decimal digits only (no sign, no spaces); none when empty or too long.
std::optional<int64_t> decimal(QStringView text)
{
    // Eighteen digits always fit in 64 bits, so the sum below can't overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    int64_t n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

std::optional<int64_t> intArg(const OSC::Args& args, size_t index)
{
    if (args.size() <= index)
        return std::nullopt;
    return args[index].asInt();
}

// The argument when it is a non-empty string.
std::optional<QString> nameArg(const OSC::Args& args, size_t index)
{
    if (args.size() <= index || !args[index].isString() || args[index].text().isEmpty())
        return std::nullopt;
    return args[index].text();
}

QString snapName() { return QStringLiteral("/-snap/name"); }
QString snapIndex() { return QStringLiteral("/-snap/index"); }

} // namespace

// ---- value lookups ------------------------------------------------------------

std::optional<OSC::Arg> FakeXAir::val(const QString& appAddress) const
{
    // Stored values are keyed by wire address. Callers pass the app form and the profile
    // translates it; looking up an untranslated address could miss the entry.
    const auto it = values_.constFind(profile_.wire(appAddress));
    if (it == values_.cend())
        return std::nullopt;
    return *it;
}

std::optional<double> FakeXAir::num(const QString& appAddress) const
{
    const auto v = val(appAddress);
    if (!v)
        return std::nullopt;
    // A stored value that can't be read as a float gives none, the same as a missing one, so
    // callers choose their own default.
    if (const auto f = v->asFloat())
        return double(*f);
    return std::nullopt;
}

bool FakeXAir::switchedOn(const QString& appAddress) const
{
    const auto v = val(appAddress);
    // A missing or non-integer value counts as off, and so does any integer other than 1.
    return v && v->asInt() == 1;
}

// ---- snapshots (both families) ------------------------------------------------

void FakeXAir::snapshotCommand(const QString& address, const OSC::Args& args)
{
    // Slots run from 1 to 64; anything else is dropped without a change. What follows touches just
    // names and the current index: parameter values are neither stored nor recalled.
    const auto n = intArg(args, 0);
    if (!n || *n < 1 || *n > 64)
        return;
    const bool save = address.endsWith(QLatin1String("/save"));
    const bool remove = address.endsWith(QLatin1String("/delete"));
    if (save) {
        // Saving takes the name that is stored as current at that moment, so a client has to set
        // it before it sends the save. Without one, slot 5 becomes SNAP 5.
        const auto stored = values_.constFind(snapName());
        QString name;
        if (stored != values_.cend() && stored->isString() && !stored->text().isEmpty())
            name = stored->text();
        else
            name = QStringLiteral("SNAP ") + QString::number(*n);
        snaps_[*n] = name;
    } else if (remove) {
        snaps_.erase(*n);
    }
    // The index moves to the slot for a save, a load and a delete alike.
    values_.insert(snapIndex(), OSC::Arg::i(int32_t(*n)));
    // After a save or load the current name follows the slot, and becomes empty if the slot has
    // none. A delete leaves the current name as it was.
    if (!remove) {
        const auto it = snaps_.find(*n);
        values_.insert(snapName(), OSC::Arg::s(it != snaps_.end() ? it->second : QString()));
    }
}

void FakeXAir::snapshotName(const QString& address, const QString& host, uint16_t port)
{
    // The slot number is the two characters after the seven of "/-snap/". Text that isn't a number
    // becomes 0, a slot the save commands don't fill, so the reply is an empty name.
    const int64_t n = decimal(QStringView(address).mid(7, 2)).value_or(0);
    const auto it = snaps_.find(n);
    reply(address, { OSC::Arg::s(it != snaps_.end() ? it->second : QString()) }, host, port);
}

// ---- X32 scenes and libraries -------------------------------------------------

void FakeXAir::sceneCommand(const QString& address, const OSC::Args& args, const QString& host, uint16_t port)
{
    // Scenes count from 0, unlike snapshots.
    const auto inRange = [](std::optional<int64_t> n) { return n && *n >= 0 && *n < X32::sceneCount; };

    // This form takes the scene number as its first argument and sends no reply, even when the
    // number is out of range.
    if (address == X32::sceneLoad()) {
        const auto n = intArg(args, 0);
        if (inRange(n))
            values_.insert(X32::sceneCurrent(), OSC::Arg::i(int32_t(*n)));
        return;
    }

    // The other commands carry the word scene, then the number, then an optional name for a save.
    const bool scene = !args.empty() && args.front().isString() && args.front().text() == QLatin1String("scene");
    const auto n = intArg(args, 1);
    if (scene && inRange(n)) {
        if (address == X32::sceneSave()) {
            // Scenes share the snapshot table, shifted by one, so scene 0 is kept under key 1. The
            // delete below and sceneQuery() use the same shift.
            snaps_[*n + 1] = nameArg(args, 2).value_or(QStringLiteral("SCENE ") + QString::number(*n));
            values_.insert(X32::sceneCurrent(), OSC::Arg::i(int32_t(*n)));
        } else if (address == X32::sceneDelete()) {
            // Deleting a scene leaves the current scene number alone, where a save or load moves
            // it.
            snaps_.erase(*n + 1);
        } else {
            values_.insert(X32::sceneCurrent(), OSC::Arg::i(int32_t(*n)));
        }
        reply(address, { OSC::Arg::s(QStringLiteral("scene")), OSC::Arg::i(1) }, host, port);
        return;
    }

    // Anything the console does not accept is refused with 0.
    const QString what = !args.empty() && args.front().isString() ? args.front().text() : QString();
    reply(address, { OSC::Arg::s(what), OSC::Arg::i(0) }, host, port);
}

bool FakeXAir::libraryCommand(const QString& address, const OSC::Args& args, const QString& host, uint16_t port)
{
    // Returning false means the command isn't for a library or its number is out of range. Nothing
    // has been changed or answered at that point, so the caller can still handle it another way.
    if (args.empty() || !args.front().isString())
        return false;
    const QString& command = args.front().text();
    std::optional<X32::Lib> lib;
    for (const X32::Lib candidate : X32::Lib::allCases()) {
        if (candidate.command() == command)
            lib = candidate;
    }
    if (!lib)
        return false;
    const auto n = intArg(args, 1);
    if (!n || *n < 0 || *n >= X32::Lib::count)
        return false;
    // The argument counts from 0 but library entries count from 1: argument 0 addresses entry 1,
    // called Preset 1 if no name is given.
    const int64_t entry = *n + 1;
    if (address == X32::sceneSave()) {
        const QString name = nameArg(args, 2).value_or(QStringLiteral("Preset ") + QString::number(entry));
        values_.insert(lib->name(entry), OSC::Arg::s(name));
        // The name and the has-data flag are written together on save and on delete, so a listing
        // doesn't show one without the other.
        values_.insert(lib->hasData(entry), OSC::Arg::i(1));
    } else if (address == X32::sceneDelete()) {
        values_.insert(lib->name(entry), OSC::Arg::s(QString()));
        values_.insert(lib->hasData(entry), OSC::Arg::i(0));
    } else {
        // A load changes no parameter values; its arguments are just kept for later inspection.
        lastLoad_ = args;
    }
    reply(address, { OSC::Arg::s(command), OSC::Arg::i(1) }, host, port);
    return true;
}

void FakeXAir::sceneQuery(const QString& address, const QString& host, uint16_t port)
{
    static const QLatin1String prefix("/-show/showfile/scene/");
    if (address.endsWith(QLatin1String("/safes"))) {
        // Scene 000 is the console's own; its safes are never reported.
        if (address.startsWith(prefix + QLatin1String("000/")))
            return;
        // Safes that were never stored are reported as 0.
        const auto it = values_.constFind(address);
        reply(address, { it != values_.cend() ? *it : OSC::Arg::i(0) }, host, port);
        return;
    }
    // Three digits follow the prefix: 007 is scene 7, kept under key 8. Unreadable digits become
    // -1 and so key 0, which no save fills, giving an empty name.
    const int64_t n = decimal(QStringView(address).mid(prefix.size(), 3)).value_or(-1);
    const auto it = snaps_.find(n + 1);
    reply(address, { OSC::Arg::s(it != snaps_.end() ? it->second : QString()) }, host, port);
}

// ---- X32 headamp index --------------------------------------------------------

void FakeXAir::headampIndex(const QString& address, const QString& host, uint16_t port)
{
    // The answer stays -1 unless the strip is found and is fed by a mic preamp the model has.
    int32_t answer = -1;
    const auto nn = decimal(QStringView(address).mid(5, 2));
    std::optional<Strip> strip;
    // Indices 0 to 31 are channels 1 to 32, and 32 to 39 are aux inputs 1 to 8.
    if (nn && *nn <= 31)
        strip = Strip::ch(*nn + 1);
    else if (nn && *nn >= 32 && *nn <= 39)
        strip = Strip::auxin(*nn - 31);
    if (strip) {
        const auto source = val(strip->base() + QStringLiteral("/config/insrc"));
        const auto r = source ? source->asInt() : std::nullopt;
        // Sources count from 1 and headamps from 0, so source 5 answers 4. A source beyond the
        // model's preamps keeps the -1.
        if (r && *r >= 1 && *r <= 32 && *r <= profile_.micPreamps)
            answer = int32_t(*r - 1);
    }
    reply(address, { OSC::Arg::i(answer) }, host, port);
}

// ---- simulated howl -----------------------------------------------------------

void FakeXAir::howl(const OSC::Args& args)
{
    if (args.empty())
        return;
    // Starts the tone at -45 dB; the meter frames then raise or lower it. Sending the same
    // frequency again sets it back to that level.
    if (const auto hz = args.front().asFloat())
        feedback_[double(*hz)] = -45.0f;
}

// ---- stereo links -------------------------------------------------------------

bool FakeXAir::linkedSuffix(const QString& part) const
{
    // The part is what follows the channel number, with its leading slash. Four groups of settings
    // have their own link switch; others, such as pan, are not mirrored, so the two sides can keep
    // opposite pans.
    QString link;
    if (part == QLatin1String("/mix/fader") || part == QLatin1String("/mix/on"))
        link = QStringLiteral("/config/linkcfg/fdrmute");
    else if (part.startsWith(QLatin1String("/eq/")))
        link = QStringLiteral("/config/linkcfg/eq");
    else if (part.startsWith(QLatin1String("/gate/")) || part.startsWith(QLatin1String("/dyn/")))
        link = QStringLiteral("/config/linkcfg/dyn");
    else if (part.startsWith(QLatin1String("/delay/")))
        link = QStringLiteral("/config/linkcfg/hadly");
    else
        return false;
    return switchedOn(link);
}

FakeXAir::Values FakeXAir::stereoChanges(const QString& appAddress, const OSC::Arg& v) const
{
    // Collects the changes under wire addresses and writes nothing itself; an empty result means
    // that no other value has to follow.
    Values result;
    const QStringList parts = appAddress.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    // Switching a link on: hard-pan the pair and copy the governed settings.
    if (parts.size() == 3 && parts[0] == QLatin1String("config") && parts[1] == QLatin1String("chlink")) {
        // Switching a link off changes nothing, so both channels keep the settings they had.
        if (v.asInt() != 1)
            return result;
        std::vector<int64_t> numbers;
        for (const QString& piece : parts[2].split(QLatin1Char('-'))) {
            if (const auto n = decimal(piece))
                numbers.push_back(*n);
        }
        if (numbers.size() != 2)
            return result;
        const int64_t a = numbers[0];
        const int64_t b = numbers[1];
        // A pair must be an odd channel and the next one, both on the console: 3-4 passes, 2-3
        // doesn't.
        if (a <= 0 || a % 2 == 0 || b != a + 1 || b > profile_.channels)
            return result;
        const QString chA = QStringLiteral("/ch/") + XR18::two(a);
        const QString chB = QStringLiteral("/ch/") + XR18::two(b);
        result.insert(profile_.wire(chA + QStringLiteral("/mix/pan")), OSC::Arg::f(0.0f));
        result.insert(profile_.wire(chB + QStringLiteral("/mix/pan")), OSC::Arg::f(1.0f));
        const QString prefix = chA + QLatin1Char('/');
        // Copies from the odd channel to the even one, so the even channel's own linked settings
        // are overwritten. Settings that were never stored for the odd channel are not in the
        // table and leave the partner's as they are.
        for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
            const QString app = profile_.app(it.key());
            if (!app.startsWith(prefix))
                continue;
            const QString part = app.mid(chA.size());
            if (linkedSuffix(part))
                result.insert(profile_.wire(chB + part), it.value());
        }
        return result;
    }

    // A parameter of a linked channel follows on its partner.
    if (parts.size() >= 3 && parts[0] == QLatin1String("ch")) {
        const auto n = decimal(parts[1]);
        if (!n || *n < 1 || *n > profile_.channels)
            return result;
        // Links are named after the odd channel: channels 5 and 6 both look up 5-6.
        const int64_t first = *n % 2 == 1 ? *n : *n - 1;
        const QString link = QStringLiteral("/config/chlink/") + QString::number(first) + QLatin1Char('-')
            + QString::number(first + 1);
        if (!switchedOn(link))
            return result;
        const QString part = QLatin1Char('/') + parts.mid(2).join(QLatin1Char('/'));
        if (!linkedSuffix(part))
            return result;
        // Mirroring works both ways, from 5 to 6 and from 6 to 5. The result names just the
        // partner, so feeding it back in here would produce the first channel again.
        const int64_t partner = *n % 2 == 1 ? *n + 1 : *n - 1;
        if (partner < 1 || partner > profile_.channels)
            return result;
        result.insert(profile_.wire(QStringLiteral("/ch/") + XR18::two(partner) + part), v);
    }
    return result;
}

// ---- FX parameter defaults ----------------------------------------------------

std::optional<OSC::Arg> FakeXAir::fxDefault(const QString& wireAddress)
{
    const QStringList parts = wireAddress.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 4 || parts[0] != QLatin1String("fx") || parts[2] != QLatin1String("par"))
        return std::nullopt;
    const auto slot = decimal(parts[1]);
    const auto param = decimal(parts[3]);
    if (!slot || !param || *param < 1)
        return std::nullopt;
    // A slot whose type was never stored counts as type 0. The type decides which parameter list
    // applies, and the same type number may mean a different effect in another slot, as the slot
    // is part of the lookup.
    int64_t type = 0;
    const auto stored = values_.constFind(FXTable::typeAddress(*slot));
    if (stored != values_.cend())
        type = stored->asInt().value_or(0);
    const auto index = profile_.fxTableIndex(*slot, type);
    if (!index || *index < 0)
        return std::nullopt;
    const auto& catalogue = FXTable::all();
    if (size_t(*index) >= catalogue.size())
        return std::nullopt;
    const auto& params = catalogue[size_t(*index)].params;
    // Parameters count from 1 in the address, and a number past the effect's list gets no default.
    if (size_t(*param) > params.size())
        return std::nullopt;
    // A list parameter starts at its first choice, 0, and a continuous one at the middle of its
    // range, 0.5.
    const OSC::Arg answer = params[size_t(*param - 1)].isList() ? OSC::Arg::i(0) : OSC::Arg::f(0.5f);
    // The default is stored as well as returned, so a query has a side effect: from then on the
    // address exists like one that a client has set.
    values_.insert(wireAddress, answer);
    return answer;
}
