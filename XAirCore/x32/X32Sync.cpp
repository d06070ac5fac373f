/*
 * Lists the parameter addresses that describe a mixer's state, as far as the given MixerProfile
 * says the mixer has them. syncAddresses starts with the headamps, then has stripBlock append a
 * block for each strip, and ends with mute groups, links, fixed addresses and FX slots. All parts
 * append to one flat list, through a Builder that joins the current strip's base to short tails.
 * The code only produces text: it sends nothing, and it does not remove duplicates.
 */
#include "x32/X32Sync.h"

#include "x32/X32Address.h"

#include <initializer_list>

namespace X32 {

namespace {

// These tails have no leading slash, because the group they are joined to ends in one, as in
// /preamp/ or /gate/.
const char16_t* const kPreampFields[] = { u"trim", u"invert", u"hpon", u"hpslope", u"hpf" };
const char16_t* const kGateFields[] = { u"on",    u"mode",    u"thr",    u"range",     u"attack",  u"hold",
                                        u"release", u"keysrc", u"filter/on", u"filter/type", u"filter/f" };
const char16_t* const kDynFields[] = { u"on",      u"mode",  u"det",     u"env",       u"thr",         u"ratio",
                                       u"knee",    u"mgain", u"attack",  u"hold",      u"release",     u"pos",
                                       u"mix",     u"auto",  u"filter/on", u"filter/type", u"filter/f" };
const char16_t* const kBandFields[] = { u"type", u"f", u"g", u"q" };
// Complete addresses, unlike the tails above, so they are appended directly and never pass through
// a Builder's base.
const char16_t* const kFixed[] = { u"/config/amixenable/X", u"/config/amixenable/Y", u"/-stat/tape/state",
                                   u"/-stat/rtasource",     u"/-prefs/rta/pos",      u"/config/mono/mode",
                                   u"/config/mono/link" };

// Appends addresses to a list owned by the caller, which must outlive the Builder. The base stays
// in force until the next setBase, so it has to be set before the first add for a strip, or the
// tails would go under the previous strip or stand alone.
class Builder {
public:
    explicit Builder(QStringList& out) : out_(out) {}

    void setBase(const QString& base) { base_ = base; }

    // base + tail
    void add(QStringView tail)
    {
        QString a;
        a.reserve(base_.size() + tail.size());
        a.append(base_);
        a.append(tail);
        out_.append(std::move(a));
    }
    // base + group + field
    void add(QStringView group, QStringView field)
    {
        // No separator is inserted, so exactly one side must bring the slash: /gate/ with thr, or
        // /mix/03 with /level.
        QString a;
        a.reserve(base_.size() + group.size() + field.size());
        a.append(base_);
        a.append(group);
        a.append(field);
        out_.append(std::move(a));
    }
    // Takes a complete address and ignores the base. None adds nothing, which lets callers pass on
    // parameters a strip may lack.
    void addOpt(const std::optional<QString>& a)
    {
        if (a)
            out_.append(*a);
    }

    void mixBlock()
    {
        add(u"/mix/lr");
        add(u"/mix/mono");
        add(u"/mix/mlevel");
    }
    void insertBlock()
    {
        add(u"/insert/on");
        add(u"/insert/pos");
        add(u"/insert/sel");
    }
    // Adds 17 addresses, or 18 with the key source, which is requested for channels and buses but
    // not for matrices and main strips.
    void dynamics(bool keySource)
    {
        for (const char16_t* f : kDynFields)
            add(u"/dyn/", f);
        if (keySource)
            add(u"/dyn/keysrc");
    }
    void eq(int bands)
    {
        // One switch plus four fields per band: 4 bands give 17 addresses, 6 bands give 25.
        add(u"/eq/on");
        for (int b = 1; b <= bands; ++b) {
            const QString band = QStringLiteral("/eq/") + QString::number(b) + QLatin1Char('/');
            for (const char16_t* f : kBandFields)
                add(band, f);
        }
    }

private:
    QStringList& out_;
    QString base_;
};

bool isInput(Strip::Kind k)
{
    return k == Strip::Kind::ch || k == Strip::Kind::auxin || k == Strip::Kind::fxrtn;
}

void stripBlock(Builder& b, const Strip& strip, const MixerProfile& profile)
{
    const Strip::Kind kind = strip.kind();
    // Every add below depends on this base; only the addOpt calls bring complete addresses.
    b.setBase(strip.base());

    // a, b: name, colour, on and fader, icon
    b.add(u"/config/name");
    b.add(u"/config/color");
    // A DCA has its switch and fader directly under the base, while the other strips keep them
    // under /mix.
    if (kind == Strip::Kind::dca) {
        b.add(u"/on");
        b.add(u"/fader");
    } else {
        b.add(u"/mix/on");
        b.add(u"/mix/fader");
    }
    b.add(u"/config/icon");

    // c: pan (never on a matrix, mono or DCA)
    if (strip.pan())
        b.add(u"/mix/pan");

    // d: solo switch; a DCA's block ends here
    b.addOpt(profile.solo(strip));
    // Must stay after the solo switch, which a DCA does have, and before the sections that do not
    // apply to it.
    if (kind == Strip::Kind::dca)
        return;

    // e: group masks
    if (isInput(kind) || kind == Strip::Kind::bus) {
        b.add(u"/grp/mute");
        b.add(u"/grp/dca");
    }

    // f: bus sends of the input strips
    if (isInput(kind)) {
        for (const SendTarget& t : profile.sendTargets()) {
            // The profile's targets can include kinds other than buses; their numbers must not be
            // used as a bus slot.
            if (t.kind() != SendTarget::Kind::bus)
                continue;
            const QString slot = QStringLiteral("/mix/") + padded(t.number(), 2);
            b.add(slot, u"/level");
            b.add(slot, u"/on");
            // Level and on are listed for each bus, the other two only for odd ones: bus 3 adds
            // four addresses and bus 4 two. Sixteen bus targets thus add 48 per input strip.
            if (t.number() % 2 != 0) {
                b.add(slot, u"/pan");
                b.add(slot, u"/tap");
            }
        }
    }

    // g: matrix sends of buses and the main strips
    if (kind == Strip::Kind::bus || kind == Strip::Kind::lr || kind == Strip::Kind::mono) {
        for (int m = 1; m <= profile.matrices; ++m) {
            // Each builder may return none for a given pair of strip and matrix, so a matrix can
            // add fewer than four addresses.
            b.addOpt(mtxSend(strip, m));
            b.addOpt(mtxSendOn(strip, m));
            b.addOpt(mtxSendPan(strip, m));
            b.addOpt(mtxSendTap(strip, m));
        }
    }

    // h: which headamp feeds the strip
    b.addOpt(haIndex(strip));

    // i: the strip kind's own section
    switch (kind) {
    case Strip::Kind::ch: {
        for (const char16_t* f : kPreampFields)
            b.add(u"/preamp/", f);
        b.add(u"/delay/on");
        b.add(u"/delay/time");
        b.add(u"/config/insrc");
        b.insertBlock();
        const QString base = strip.base();
        for (const char16_t* f : { u"/automix/group", u"/automix/weight" }) {
            const QString a = base + QString::fromUtf16(f);
            // The profile is asked with the complete address, but only the tail goes to add, which
            // prefixes the base itself; passing the complete one would double the base.
            if (profile.supportsAutomixAddress(a))
                b.add(f);
        }
        for (const char16_t* f : kGateFields)
            b.add(u"/gate/", f);
        b.mixBlock();
        b.dynamics(true);
        b.eq(4);
        break;
    }
    case Strip::Kind::auxin:
        b.add(u"/preamp/trim");
        b.add(u"/preamp/invert");
        b.add(u"/config/insrc");
        b.mixBlock();
        b.eq(4);
        break;
    case Strip::Kind::fxrtn:
        b.mixBlock();
        b.eq(4);
        break;
    case Strip::Kind::bus:
        b.insertBlock();
        b.mixBlock();
        b.dynamics(true);
        b.eq(6);
        break;
    case Strip::Kind::mtx:
    case Strip::Kind::lr:
    case Strip::Kind::mono:
        b.insertBlock();
        b.dynamics(false);
        b.eq(6);
        break;
    // Reached by kinds with no section of their own; a DCA has already returned above.
    default:
        break;
    }
}

} // namespace

QStringList syncAddresses(const MixerProfile& profile)
{
    QStringList out;
    // Room for a large console up front, to avoid repeated regrowth. It is no limit: a longer list
    // still grows.
    out.reserve(7200);

    for (int h : profile.headamps()) {
        const QString base = QStringLiteral("/headamp/") + padded(h, 2);
        out.append(base + QStringLiteral("/gain"));
        // Gain is listed for every headamp of the profile, phantom only for those that have it.
        if (profile.hasPhantom(h))
            out.append(base + QStringLiteral("/phantom"));
    }

    Builder b(out);
    for (const Strip& strip : profile.allStrips())
        stripBlock(b, strip, profile);

    for (int g : profile.muteGroupNumbers())
        out.append(QStringLiteral("/config/mute/") + QString::number(g));
    for (const QString& p : profile.chLinkPairs())
        out.append(QStringLiteral("/config/chlink/") + p);
    for (const QString& p : pairs(profile.auxInputs))
        out.append(QStringLiteral("/config/auxlink/") + p);
    for (const QString& p : pairs(profile.fxReturns))
        out.append(QStringLiteral("/config/fxlink/") + p);
    for (const QString& p : profile.busLinkPairs())
        out.append(QStringLiteral("/config/buslink/") + p);
    for (const QString& p : pairs(profile.matrices))
        out.append(QStringLiteral("/config/mtxlink/") + p);
    for (const char16_t* a : kFixed)
        out.append(QString::fromUtf16(a));
    for (int s : profile.fxSlotNumbers()) {
        const QString base = QStringLiteral("/fx/") + QString::number(s);
        out.append(base + QStringLiteral("/type"));
        // Slots 1 to 4 also have a left and a right source; for later slots only the type is
        // listed. It is the same split that fxTypes makes between its two algorithm lists.
        if (s < 5) {
            out.append(base + QStringLiteral("/source/l"));
            out.append(base + QStringLiteral("/source/r"));
        }
    }
    return out;
}

} // namespace X32
