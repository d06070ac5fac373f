/*
 * Finds who uses one FX slot by asking the caller's lookup for console addresses and turning each
 * hit into a line of text. slot() fills one Collector, first with the inserts of the strips, then
 * with the sends and returns of the mixer's family. A value that cannot be read does not stop the
 * scan but is counted. summary() keeps lines from the front, so the order in which they are added
 * decides which survive its limit.
 */
#include "fx/FXUsage.h"

#include "control/ControlInfo.h"

#include "console/Law.h"
#include "xair/XR18Choices.h"

#include <set>

namespace FXUsage {

namespace {

// Working state of one slot() call, which the collect functions append to in turn.
class Collector {
public:
    Collector(const MixerProfile& profile, const ValueLookup& value, const TitleLookup& title)
        : profile_(profile), value_(value), title_(title)
    {
    }

    std::optional<OSC::Arg> read(const QString& address) const
    {
        // Calling an empty std::function throws, so without a lookup an address simply reads as
        // absent.
        return value_ ? value_(address) : std::nullopt;
    }
    // Integer view; none when absent or unreadable.
    std::optional<int64_t> integer(const QString& address) const
    {
        const std::optional<OSC::Arg> v = read(address);
        return v ? v->asInt() : std::nullopt;
    }
    // Level view (fader position); none when absent or unreadable.
    std::optional<double> level(const QString& address) const
    {
        const std::optional<OSC::Arg> v = read(address);
        if (!v)
            return std::nullopt;
        const std::optional<float> f = v->asFloat();
        return f ? std::optional<double>(*f) : std::nullopt;
    }

    QString sender(const Strip& strip) const
    {
        const QString key = ControlInfo::key(strip);
        const QString name = title_ ? title_(strip) : QString();
        // The name is added only when it tells more than the key: it must be set and differ from
        // both the key and the profile's own label.
        if (!name.isEmpty() && name != key && name != profile_.label(strip))
            return key + QLatin1Char('(') + name + QLatin1Char(')');
        return key;
    }

    static QString levelText(double position)
    {
        return Law::faderText(Law::faderDB(position), true) + QStringLiteral(" dB");
    }

    // Held by reference, so a Collector must not outlive the arguments of the slot() call that
    // made it.
    const MixerProfile& profile_;
    const ValueLookup& value_;
    const TitleLookup& title_;
    QStringList uses;
    int unreadable = 0;
};

bool insertUses(const QString& entry, const QString& slotLabel)
{
    if (!entry.startsWith(slotLabel))
        return false;
    const QStringView rest = QStringView(entry).mid(slotLabel.size());
    // Only a bare label or one side letter after it matches. For "FX1", the entry "FX1L" leaves
    // "L" and matches, while "FX10" leaves "0" and does not.
    return rest.isEmpty() || rest == u"A" || rest == u"B" || rest == u"L" || rest == u"R";
}

void collectInserts(Collector& c, int64_t n)
{
    const QString slotLabel = QStringLiteral("FX") + QString::number(n);
    for (const Strip& strip : c.profile_.allStrips()) {
        const QString base = strip.base();
        const std::optional<OSC::Arg> on = c.read(base + QStringLiteral("/insert/on"));
        const std::optional<OSC::Arg> sel = c.read(base + QStringLiteral("/insert/sel"));
        // A strip with neither value is passed over as having no insert. One with only one of the
        // two counts once as unreadable.
        if (!on && !sel)
            continue;
        const std::optional<int64_t> onValue = on ? on->asInt() : std::nullopt;
        const std::optional<int64_t> selValue = sel ? sel->asInt() : std::nullopt;
        if (!onValue || !selValue) {
            ++c.unreadable;
            continue;
        }
        const QStringList names = c.profile_.insertNames(strip);
        // The selection is an index into the strip's insert names, so its range is checked before
        // at(), which requires a valid index.
        if (*onValue != 0 && *selValue >= 0 && *selValue < names.size()
            && insertUses(names.at(qsizetype(*selValue)), slotLabel))
            c.uses.append(QStringLiteral("인서트 ") + c.sender(strip));
    }
}

void collectXAir(Collector& c, int64_t n)
{
    for (const Strip& strip : c.profile_.inputs()) {
        if (!strip.is(Strip::Kind::ch) && !strip.is(Strip::Kind::aux))
            continue;
        // FX send n is send number n + 6.
        const std::optional<double> lvl
            = c.level(strip.base() + QStringLiteral("/mix/") + XR18::two(n + 6) + QStringLiteral("/level"));
        if (!lvl) {
            ++c.unreadable;
            continue;
        }
        if (*lvl > 0)
            c.uses.append(QStringLiteral("센드 ") + c.sender(strip) + QLatin1Char(' ') + Collector::levelText(*lvl));
    }
    const QString rtn = QStringLiteral("/rtn/") + QString::number(n);
    const std::optional<int64_t> on = c.integer(rtn + QStringLiteral("/mix/on"));
    const std::optional<double> fader = c.level(rtn + QStringLiteral("/mix/fader"));
    // Switch and fader together count as one unreadable value, even when both are missing.
    if (!on || !fader)
        ++c.unreadable;
    else if (*on != 0 && *fader > 0)
        c.uses.append(QStringLiteral("리턴 켜짐 ") + Collector::levelText(*fader));
}

void collectX32(Collector& c, int64_t n)
{
    // A set, so a bus feeding both sides has its senders listed once: sources 3 and 3 give one
    // pass, 5 and 3 give bus 3 and then bus 5.
    std::set<int64_t> buses;
    for (const char* side : {"l", "r"}) {
        const std::optional<int64_t> source = c.integer(QStringLiteral("/fx/") + QString::number(n)
                                                        + QStringLiteral("/source/") + QLatin1String(side));
        if (!source) {
            ++c.unreadable;
            continue;
        }
        if (*source >= 1 && *source <= 16)
            buses.insert(*source);
        else if (*source == 17)
            c.uses.append(QStringLiteral("입력 M/C"));
    }
    for (const int64_t b : buses) {
        if (b > c.profile_.buses)
            continue;
        const QString mix = QStringLiteral("/mix/") + XR18::two(b);
        for (const Strip& strip : c.profile_.inputs()) {
            if (!(strip.is(Strip::Kind::ch) || strip.is(Strip::Kind::fxrtn) || strip.is(Strip::Kind::auxin)
                  || strip.is(Strip::Kind::aux)))
                continue;
            const std::optional<double> lvl = c.level(strip.base() + mix + QStringLiteral("/level"));
            if (!lvl) {
                ++c.unreadable;
                continue;
            }
            // Tested before the switch, which is then looked up only for sends that are up.
            if (*lvl <= 0)
                continue;
            // An absent or unreadable switch counts as on.
            const std::optional<int64_t> on = c.integer(strip.base() + mix + QStringLiteral("/on"));
            if (on && *on == 0)
                continue;
            c.uses.append(QStringLiteral("센드 ") + c.sender(strip) + QStringLiteral(" → bus") + QString::number(b)
                          + QLatin1Char(' ') + Collector::levelText(*lvl));
        }
    }
    // Slot n returns on the pair 2n - 1 and 2n, so slot 3 looks at FX returns 5 and 6.
    for (const int64_t r : {2 * n - 1, 2 * n}) {
        const Strip strip = Strip::fxrtn(r);
        if (!c.profile_.has(strip))
            continue;
        const std::optional<int64_t> on = c.integer(strip.base() + QStringLiteral("/mix/on"));
        if (!on) {
            ++c.unreadable;
            continue;
        }
        const std::optional<double> fader = c.level(strip.base() + QStringLiteral("/mix/fader"));
        if (!fader) {
            ++c.unreadable;
            continue;
        }
        if (*on != 0 && *fader > 0) {
            c.uses.append(QStringLiteral("리턴 ") + c.profile_.label(strip) + QStringLiteral(" 켜짐 ")
                          + Collector::levelText(*fader));
            // One line per slot is enough, so the second return is tried only when the first gave
            // none.
            break;
        }
    }
}

} // namespace

Slot slot(int64_t n, const MixerProfile& profile, const ValueLookup& value, const TitleLookup& title)
{
    Collector c(profile, value, title);
    collectInserts(c, n);
    if (profile.family == MixerFamily::xair) {
        if (n > profile.fxSends)
            return Slot{n, c.uses};
        collectXAir(c, n);
    } else if (n >= 1 && n <= 4) {
        // X32 slots 5-8 serve inserts only.
        collectX32(c, n);
    }
    // free() tests for an empty list, so this line also keeps a slot with unread values from being
    // reported as empty.
    if (c.unreadable > 0)
        c.uses.append(QStringLiteral("못 읽은 값 ") + QString::number(c.unreadable) + QStringLiteral("개"));
    return Slot{n, c.uses};
}

QString summary(const Slot& slot, int limit)
{
    if (slot.free())
        return QStringLiteral("빈 칸");
    // A negative limit counts as 0. With 5 uses and a limit of 3, three are joined and the tail
    // counts the other 2.
    const qsizetype shown = std::min<qsizetype>(std::max(limit, 0), slot.uses.size());
    QString out = slot.uses.mid(0, shown).join(QStringLiteral(" · "));
    if (slot.uses.size() > shown)
        out += QStringLiteral(" 외 ") + QString::number(slot.uses.size() - shown) + QStringLiteral("곳");
    return out;
}

} // namespace FXUsage
