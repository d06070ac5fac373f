/*
 * Builds the addresses and argument lists for the console's scenes and preset libraries, and reads
 * its answers to save and delete. Lib turns one enum value into both a folder name, used in
 * addresses under /-libs/, and a command word, used as the first argument of load, save and
 * delete. Callers number scenes and entries from 1: the scene address and the command arguments
 * subtract 1, while library addresses keep the number as given. Entry, scene and slot numbers are
 * not range-checked here.
 */
#include "x32/X32Scenes.h"

#include "x32/X32Address.h"

namespace X32 {

QString sceneLoad() { return QStringLiteral("/-action/goscene"); }
QString sceneCurrent() { return QStringLiteral("/-show/prepos/current"); }
QString sceneSave() { return QStringLiteral("/save"); }
QString sceneDelete() { return QStringLiteral("/delete"); }
QString load() { return QStringLiteral("/load"); }

QString sceneSafes(int64_t scene)
{
    // Scene 1 becomes 000 and scene 100 becomes 099, so a caller must keep the number within 1 to
    // sceneCount.
    return QStringLiteral("/-show/showfile/scene/") + padded(scene - 1, 3) + QStringLiteral("/safes");
}

const std::vector<std::pair<int, QString>>& safeBits()
{
    // The number is stored beside each name because it is not the vector index: element 0 holds
    // number 1.
    static const std::vector<std::pair<int, QString>> bits {
        { 1, QStringLiteral("Talkback") },      { 2, QStringLiteral("Effects") },
        { 3, QStringLiteral("Mix Buses") },     { 4, QStringLiteral("Chan Process") },
        { 5, QStringLiteral("Configuration") }, { 6, QStringLiteral("Preamp (HA)") },
        { 7, QStringLiteral("Output Patch") },  { 8, QStringLiteral("Routing I/O") },
    };
    return bits;
}

bool currentIsScene(std::optional<int64_t> showControl)
{
    return showControl && *showControl == 1;
}

QList<Lib> Lib::allCases()
{
    return { Lib::ch, Lib::fx, Lib::r, Lib::mon };
}

std::optional<Lib> Lib::init(QStringView rawValue)
{
    for (Lib lib : allCases()) {
        // The match is exact and case-sensitive, so "CH" finds no library.
        if (rawValue == lib.rawValue())
            return lib;
    }
    return std::nullopt;
}

QString Lib::rawValue() const
{
    switch (case_) {
    case ch: return QStringLiteral("ch");
    case fx: return QStringLiteral("fx");
    case r: return QStringLiteral("r");
    case mon: return QStringLiteral("mon");
    }
    return {};
}

QString Lib::title() const
{
    switch (case_) {
    case ch: return QStringLiteral("Channel");
    case fx: return QStringLiteral("Effects");
    case r: return QStringLiteral("Routing");
    case mon: return QStringLiteral("AES50");
    }
    return {};
}

QString Lib::command() const
{
    switch (case_) {
    case ch: return QStringLiteral("libchan");
    case fx: return QStringLiteral("libfx");
    case r: return QStringLiteral("librout");
    case mon: return QStringLiteral("libmon");
    }
    return {};
}

QString Lib::path(int64_t entry, QStringView field) const
{
    QString out = QStringLiteral("/-libs/");
    out += rawValue();
    out += QLatin1Char('/');
    // No subtraction here: entry 5 is 005 in an address but 4 in the arguments built by libHead.
    out += padded(entry, 3);
    out += QLatin1Char('/');
    out += field;
    return out;
}

QString Lib::name(int64_t entry) const { return path(entry, u"name"); }
QString Lib::hasData(int64_t entry) const { return path(entry, u"hasdata"); }
QString Lib::flags(int64_t entry) const { return path(entry, u"flags"); }

QStringList Lib::entryAddresses(int64_t entry) const
{
    QStringList out { name(entry), hasData(entry) };
    if (case_ == ch)
        out.append(flags(entry));
    return out;
}

QStringList Lib::addresses() const
{
    QStringList out;
    // Mirrors entryAddresses: three addresses per channel entry make 300, two per entry elsewhere
    // make 200.
    out.reserve(case_ == ch ? 3 * count : 2 * count);
    for (int i = 1; i <= count; ++i)
        out.append(entryAddresses(i));
    return out;
}

namespace {

OSC::Args libHead(Lib lib, int64_t entry)
{
    return { OSC::Arg::s(lib.command()), OSC::Arg::i(int32_t(entry - 1)) };
}

} // namespace

OSC::Args libLoadArgs(Lib lib, int64_t entry, std::optional<int64_t> select, int scopeMask, int fxSlot)
{
    OSC::Args args = libHead(lib, entry);
    // Without a select index a channel load is the bare head. The scope mask is dropped too, since
    // alone it would sit where the strip index belongs.
    if (lib == Lib::ch && select) {
        args.push_back(OSC::Arg::i(int32_t(*select)));
        args.push_back(OSC::Arg::i(scopeMask));
    } else if (lib == Lib::fx) {
        args.push_back(OSC::Arg::i(fxSlot - 1));
    }
    return args;
}

OSC::Args libSaveArgs(Lib lib, int64_t entry, const QString& name, std::optional<int64_t> select, int fxSlot)
{
    OSC::Args args = libHead(lib, entry);
    // The name comes third, before the target: saving effects entry 5 from slot 2 gives libfx, 4,
    // the name, 1.
    args.push_back(OSC::Arg::s(name));
    if (lib == Lib::ch && select)
        args.push_back(OSC::Arg::i(int32_t(*select)));
    else if (lib == Lib::fx)
        args.push_back(OSC::Arg::i(fxSlot - 1));
    return args;
}

OSC::Args libDeleteArgs(Lib lib, int64_t entry)
{
    return libHead(lib, entry);
}

std::optional<bool> libAnswer(Lib lib, const OSC::Args& args)
{
    // The size test must come first, because both arguments are indexed below.
    if (args.size() < 2 || !args[0].isString() || args[0].text() != lib.command())
        return std::nullopt;
    // A second argument that yields no integer counts as 0 and so as refused, not as an unrelated
    // answer.
    return args[1].asInt().value_or(0) == 1;
}

QStringList libChanScope()
{
    return { QStringLiteral("HA Config"), QStringLiteral("Scribble Strip"), QStringLiteral("Gate"),
             QStringLiteral("Compressor"), QStringLiteral("EQ"), QStringLiteral("Sends") };
}

QStringList libChanFlags()
{
    // Dyn is bit 5, value 32. The order differs from libChanScope, where index 3 is the compressor
    // and not the gate, so the two lists cannot share an index.
    return { QStringLiteral("HA"), QStringLiteral("Config"), QStringLiteral("LoCut"),
             QStringLiteral("Gate"), QStringLiteral("EQ"), QStringLiteral("Dyn") };
}

} // namespace X32
