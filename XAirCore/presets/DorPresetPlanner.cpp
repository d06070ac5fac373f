/*
 * Works out what a preset would change on one console strip, without sending anything. plan()
 * sorts the preset's keys with order(), turns each into a console address and compares the
 * encoded, snapped value with the current one from the caller's lookup; the outcome is an item, a
 * skip with its reason or a count of unchanged values. read() encodes a single value with no strip
 * at hand, and human() goes the other way, from a console value to preset units. The console's
 * rules come in through Units, with humanUnits() as the default set, so plan() and human() also
 * run with other conversions.
 */
#include "presets/DorPresetPlanner.h"

#include "console/Human.h"
#include "console/Law.h"
#include "console/MixerGrid.h"
#include "console/Strip.h"
#include "xair/XR18Choices.h"

#include <array>
#include <cmath>

namespace DorPresetPlanner {

namespace {

// One row of the label tables. The word is compared as Latin-1, while the label is read as UTF-8,
// which "Ø" needs.
struct Word {
    const char* word;
    const char* label;
};

constexpr std::array<Word, 19> kParamWords{{
    {"on", "On"},       {"mode", "Mode"},   {"thr", "Thr"},   {"range", "Range"},  {"attack", "Attack"},
    {"hold", "Hold"},   {"release", "Release"}, {"ratio", "Ratio"}, {"knee", "Knee"}, {"mgain", "Gain"},
    {"det", "Det"},     {"env", "Env"},     {"mix", "Mix"},   {"auto", "Auto Time"}, {"keysrc", "KeySrc"},
    {"type", "Type"},   {"f", "Freq"},      {"g", "Gain"},    {"q", "Q"},
}};

constexpr std::array<Word, 7> kPreampWords{{
    {"hpon", "Low Cut"}, {"hpf", "Low Cut Freq"}, {"invert", "Ø"}, {"trim", "Trim"},
    {"hpslope", "Low Cut Slope"}, {"rtnsw", "USB"}, {"rtntrim", "USB Trim"},
}};

// Kept apart from kParamWords because "on" reads differently here: "/gate/filter/on" becomes "Gate
// Key Filter".
constexpr std::array<Word, 3> kFilterWords{{{"on", "Filter"}, {"type", "Type"}, {"f", "Freq"}}};

// An unknown word gives no value, not the word itself, so each caller can choose its own fallback
// with value_or().
template <size_t N>
std::optional<QString> lookup(const std::array<Word, N>& table, const QString& word)
{
    for (const Word& w : table) {
        if (word == QLatin1String(w.word))
            return QString::fromUtf8(w.label);
    }
    return std::nullopt;
}

// Dynamics words a level-keeping preset may set (everything but "keysrc").
bool isSafeDynWord(const QString& w)
{
    static const QStringList words{
        QStringLiteral("on"),     QStringLiteral("mode"),    QStringLiteral("thr"),   QStringLiteral("range"),
        QStringLiteral("attack"), QStringLiteral("hold"),    QStringLiteral("release"), QStringLiteral("ratio"),
        QStringLiteral("knee"),   QStringLiteral("det"),     QStringLiteral("env"),   QStringLiteral("auto"),
        QStringLiteral("mix"),    QStringLiteral("mgain"),
    };
    return words.contains(w);
}

// A whole decimal number with an optional sign that fits 64 bits ("2", "01", "-3").
std::optional<int64_t> decimal(const QString& s)
{
    // The digits are checked by hand because toLongLong() would also take blanks around the
    // number. It is left to catch what does not fit 64 bits. A sign alone is refused by the size
    // test.
    const qsizetype start = (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (s.size() <= start)
        return std::nullopt;
    for (qsizetype i = start; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    return ok ? std::optional<int64_t>(n) : std::nullopt;
}

QStringList pieces(const QString& key)
{
    // Empty parts are dropped because of the leading slash: "/eq/2/g" gives "eq", "2", "g".
    // levelSafe() and label() count on the first word being at index 0.
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

int sectionRank(const QString& section)
{
    static const QStringList ranks{QStringLiteral("input"), QStringLiteral("gate"), QStringLiteral("eq"),
                                   QStringLiteral("dyn"),   QStringLiteral("insert"), QStringLiteral("main"),
                                   QStringLiteral("sends"), QStringLiteral("groups")};
    const qsizetype i = ranks.indexOf(section);
    // A name outside the list sorts behind all listed ones, which take 0 to 7.
    return i < 0 ? 9 : int(i);
}

bool isSwitch(const QString& key)
{
    // "/preamp/hpon" does not end in "/on", as no slash stands before its last two letters, so it
    // needs its own test.
    return key.endsWith(QLatin1String("/on")) || key.endsWith(QLatin1String("/hpon"));
}

// Code-point order of two texts.
bool codePointLess(const QString& a, const QString& b)
{
    // QString's own comparison goes by UTF-16 units and would put a character above U+FFFF, stored
    // as surrogates, before one in U+E000 to U+FFFF.
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

} // namespace

// Goes by prefix alone and never fails. What no test claims, such as "/preamp/hpf", "/delay/on" or
// an unknown address, counts as "input", so a key belongs to exactly one section.
QString section(const QString& key)
{
    if (key.startsWith(QLatin1String("#headamp")))
        return QStringLiteral("input");
    if (key.startsWith(QLatin1String("/gate")))
        return QStringLiteral("gate");
    if (key.startsWith(QLatin1String("/eq")))
        return QStringLiteral("eq");
    if (key.startsWith(QLatin1String("/dyn")))
        return QStringLiteral("dyn");
    if (key.startsWith(QLatin1String("/insert")))
        return QStringLiteral("insert");
    if (key.startsWith(QLatin1String("/grp")) || key.startsWith(QLatin1String("/automix")))
        return QStringLiteral("groups");
    if (key.startsWith(QLatin1String("/mix/"))) {
        // A send number follows "/mix/" ("/mix/01/level", "/mix/12/on"); the
        // strip's own output does not ("/mix/fader", "/mix/on").
        const QStringView next = QStringView(key).mid(5, 2);
        for (const QChar c : next) {
            if (!c.isNumber())
                return QStringLiteral("main");
        }
        return QStringLiteral("sends");
    }
    return QStringLiteral("input");
}

// Sorts by section, then values before switches, then by text, so "/gate/thr" comes before
// "/gate/on" although "o" sorts before "t". The last step compares the whole keys, so two
// different keys never tie and the order is the same on each run.
bool order(const QString& a, const QString& b)
{
    const int ra = sectionRank(section(a));
    const int rb = sectionRank(section(b));
    if (ra != rb)
        return ra < rb;
    const bool sa = isSwitch(a);
    const bool sb = isSwitch(b);
    if (sa != sb)
        return !sa; // values first, then the switch that engages them
    return codePointLess(a, b);
}

// A list of what is allowed: a key that no test accepts is refused. Gain, trim, fader and sends
// fall through to the end, and so does a new address until it is added here.
bool levelSafe(const QString& key)
{
    if (key == headampPhantom || key == QLatin1String("/preamp/hpon") || key == QLatin1String("/preamp/hpf")
        || key == QLatin1String("/eq/on"))
        return true;
    const QStringList p = pieces(key);
    if (p.size() == 3 && p[0] == QLatin1String("eq")) {
        // Bands 1 to 4 only: the output EQ's upper bands are left alone.
        const std::optional<int64_t> band = decimal(p[1]);
        if (band && *band >= 1 && *band <= 4
            && (p[2] == QLatin1String("type") || p[2] == QLatin1String("f") || p[2] == QLatin1String("g")
                || p[2] == QLatin1String("q")))
            return true;
    }
    // Gate and compressor share one word list. "/dyn/thr" has two pieces and "/dyn/filter/f" has
    // three, so the counts keep the two tests apart; "/dyn/keysrc" passes neither.
    const bool dyn = !p.isEmpty() && (p[0] == QLatin1String("gate") || p[0] == QLatin1String("dyn"));
    if (dyn && p.size() == 2 && isSafeDynWord(p[1]))
        return true;
    if (dyn && p.size() == 3 && p[1] == QLatin1String("filter")
        && (p[2] == QLatin1String("on") || p[2] == QLatin1String("type") || p[2] == QLatin1String("f")))
        return true;
    return false;
}

// Unknown words are shown as they stand, and an address of no known group comes back whole, so
// there is text for any key. Examples: "/dyn/mgain" gives "Comp Gain", "/gate/filter/f" gives
// "Gate Key Freq".
QString label(const QString& key)
{
    if (key == headampGain)
        return QStringLiteral("Gain");
    if (key == headampPhantom)
        return QStringLiteral("48V");
    const QStringList p = pieces(key);
    if (p.isEmpty())
        return key;
    const QString& first = p.first();
    const QString& last = p.last();
    if (first == QLatin1String("preamp"))
        return lookup(kPreampWords, last).value_or(QStringLiteral("Input ") + last);
    if (first == QLatin1String("gate") || first == QLatin1String("dyn")) {
        const QString name = first == QLatin1String("gate") ? QStringLiteral("Gate") : QStringLiteral("Comp");
        if (p.size() >= 3 && p[1] == QLatin1String("filter"))
            return name + QStringLiteral(" Key ") + lookup(kFilterWords, last).value_or(last);
        // The switch stands for its whole block, so "/gate/on" is just "Gate". The filter test
        // must come first, or the filter's own "on" would end up here.
        if (last == QLatin1String("on"))
            return name;
        return name + QLatin1Char(' ') + lookup(kParamWords, last).value_or(last);
    }
    if (first == QLatin1String("eq")) {
        // Only three pieces with a number in the middle make a band: "/eq/2/g" gives "EQ 2 Gain".
        // The parsed number is printed, so "02" also shows as 2.
        if (const std::optional<int64_t> n = p.size() == 3 ? decimal(p[1]) : std::nullopt) {
            return QStringLiteral("EQ ") + QString::number(*n) + QLatin1Char(' ')
                + lookup(kParamWords, last).value_or(last);
        }
        if (last == QLatin1String("on"))
            return QStringLiteral("EQ");
        return QStringLiteral("EQ ") + last;
    }
    if (first == QLatin1String("delay"))
        return last == QLatin1String("on") ? QStringLiteral("Delay") : QStringLiteral("Delay Time");
    return key;
}

// Two absent values are equal, an absent and a present one are not. Floats match within tolerance,
// so a small rounding difference does not count as a change, and NaN matches nothing. Other pairs
// must be equal under ==.
bool same(const std::optional<OSC::Arg>& a, const std::optional<OSC::Arg>& b)
{
    if (!a || !b)
        return !a && !b;
    if (a->isFloat() && b->isFloat())
        return std::fabs(a->floatValue() - b->floatValue()) <= tolerance;
    return *a == *b;
}

// Rounds to about five significant digits. For 123.456789 the logarithm rounds up to 3, which
// leaves 2 decimals and gives 123.46; 0.0123456 gets 6 decimals and gives 0.012346. The decimals
// never go below 0, so a larger number is rounded to a whole one and no further. Zero and
// non-finite values leave first, as they have no usable logarithm.
double significant(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    const double e = std::ceil(std::log10(std::fabs(v)));
    const double p = std::max(0.0, 5 - e);
    const double scale = std::pow(10.0, p);
    return std::round(v * scale) / scale;
}

// Uses channel 1 and headamp 1 as sample addresses, since the encoder needs a full address and a
// preset key has none. Nothing comes back for a key that is neither a known headamp key nor starts
// with a slash, or when the encoder refuses the value.
std::optional<Reading> read(const QString& key, const DorPresetValue& value, const MixerProfile& profile)
{
    QString address;
    if (key == headampGain)
        address = QStringLiteral("/headamp/01/gain");
    else if (key == headampPhantom)
        address = QStringLiteral("/headamp/01/phantom");
    else if (key.startsWith(QLatin1Char('/')))
        address = Strip::ch(1).base() + key;
    else
        return std::nullopt;
    const Units& units = humanUnits();
    const Units::Encoded encoded = units.encode(address, value, profile);
    if (!encoded.arg)
        return std::nullopt;
    Reading reading { *encoded.arg, std::nullopt };
    const ParamKind kind = units.kind(address, profile);
    // Only faders, linear and logarithmic values have a place on a scale, so other kinds leave
    // number empty. A text is read in the unit of its kind; a boolean gives no number.
    if (kind.isFader() || kind.asLin() || kind.asLog()) {
        if (value.isNumber())
            reading.number = value.numberValue();
        else if (value.isText())
            reading.number = Human::readNumber(Human::Value(value.textValue()), Human::unitOf(kind)).number;
    }
    return reading;
}

const Units& humanUnits()
{
    // Built once and shared by all callers. Its members do no work of their own but forward to
    // Human, after translating the preset's value type into Human's.
    static const Units units = [] {
        Units u;
        // Presets never resolve FX parameters by the slot's current type.
        const Human::FXTypeLookup noFX;
        u.encode = [noFX](const QString& address, const DorPresetValue& v, const MixerProfile& profile) {
            Human::Value hv;
            switch (v.kind()) {
            case DorPresetValue::Kind::number: hv = Human::Value(v.numberValue()); break;
            case DorPresetValue::Kind::text: hv = Human::Value(v.textValue()); break;
            case DorPresetValue::Kind::boolean: hv = Human::Value(v.boolValue()); break;
            }
            const Human::Encoded e = Human::encode(address, hv, noFX, profile);
            return Units::Encoded{e.arg, e.error};
        };
        u.describe = [noFX](const QString& address, const std::optional<OSC::Arg>& a, const MixerProfile& profile) {
            return Human::describe(address, a, noFX, profile);
        };
        u.kind = [noFX](const QString& address, const MixerProfile& profile) {
            return Human::spec(address, noFX, profile).kind;
        };
        u.isBitMask = [](const QString& address, const MixerProfile& profile) {
            return Human::bitMask(address, profile).has_value();
        };
        return u;
    }();
    return units;
}

Plan plan(const DorPreset& preset, const QSet<QString>& sections, const QString& base,
          std::optional<int64_t> headamp, const MixerProfile& profile, bool includePhantom,
          const ValueLookup& value)
{
    return plan(preset, sections, base, headamp, profile, includePhantom, value, humanUnits());
}

// A missing function in units does no harm to the run: without encode each value counts as
// unreadable, without describe the texts become "?". An empty value lookup makes each address
// count as one without a value.
Plan plan(const DorPreset& preset, const QSet<QString>& sections, const QString& base,
          std::optional<int64_t> headamp, const MixerProfile& profile, bool includePhantom,
          const ValueLookup& value, const Units& units)
{
    static const QString keepsLevels = QStringLiteral("기본 프리셋: 입력 게인 · 페이더 · 패칭 유지");
    static const QString noHeadamp = QStringLiteral("아날로그 입력(HA)이 아님");
    static const QString noPhantom = QStringLiteral("라인 입력 — 48V 없음");
    static const QString unknownKey = QStringLiteral("모르는 주소");
    static const QString noValue = QStringLiteral("이 믹서에 없거나 아직 못 받은 값");
    static const QString unreadable = QStringLiteral("값을 못 읽음");

    // The keys are copied out to be sorted, as the map keeps its own order. They come from that
    // same map, so the at() calls below always find their entry.
    std::vector<QString> keys;
    keys.reserve(preset.values.size());
    for (const auto& entry : preset.values)
        keys.push_back(entry.first);
    std::stable_sort(keys.begin(), keys.end(), order);

    const bool keepLevels = preset.preserveLevels.value_or(false);
    Plan out;
    for (const QString& key : keys) {
        const DorPresetValue& v = preset.values.at(key);
        const QString sec = section(key);
        // A section that was not chosen drops its keys without a trace, unlike the refusals below,
        // which are listed in skipped.
        if (!sections.contains(sec))
            continue;
        if (keepLevels) {
            if (!levelSafe(key)) {
                out.skipped.push_back({key, keepsLevels});
                continue;
            }
            // Phantom power passes levelSafe() but also needs the caller's consent here, and is
            // left out silently without it. includePhantom has no effect on a preset that does not
            // keep levels.
            if (key == headampPhantom && !includePhantom)
                continue;
        }

        QString address;
        if (key == headampGain || key == headampPhantom) {
            if (!headamp) {
                out.skipped.push_back({key, noHeadamp});
                continue;
            }
            if (key == headampGain) {
                address = QStringLiteral("/headamp/") + XR18::two(*headamp) + QStringLiteral("/gain");
            } else {
                // The X32 family has a fixed bound of 128, other consoles take their count of
                // preamps. With 16 preamps, headamp 17 is skipped as a line input, while its gain
                // is not bounded here.
                const int64_t limit = profile.family == MixerFamily::x32 ? 128 : profile.micPreamps;
                if (*headamp < 1 || *headamp > limit) {
                    out.skipped.push_back({key, noPhantom});
                    continue;
                }
                address = QStringLiteral("/headamp/") + XR18::two(*headamp) + QStringLiteral("/phantom");
            }
        } else if (!key.startsWith(QLatin1Char('/'))) {
            out.skipped.push_back({key, unknownKey});
            continue;
        } else {
            address = base + key;
        }

        // The current value is fetched before anything is encoded. Without it there is nothing to
        // compare with, so each item in the plan is sure to have an old value.
        const std::optional<OSC::Arg> old = value ? value(address) : std::nullopt;
        if (!old) {
            out.skipped.push_back({key, noValue});
            continue;
        }
        const Units::Encoded encoded = units.encode ? units.encode(address, v, profile) : Units::Encoded{};
        if (!encoded.arg) {
            out.skipped.push_back({key, encoded.error.value_or(unreadable)});
            continue;
        }
        // Compare with what the console will actually keep.
        const OSC::Arg next = MixerGrid::snap(*encoded.arg, address, profile);
        // Without the snap above, a value that lies between two console steps would be listed as a
        // change again right after it was applied.
        if (same(old, next)) {
            ++out.unchanged;
            continue;
        }

        // These flags are set after the test for unchanged values, so a warning only follows a
        // real change. A value that cannot be read as an integer counts as off.
        if (key == headampPhantom) {
            const std::optional<int64_t> on = next.asInt();
            if (on && *on != 0)
                out.phantomOn = true;
            else
                out.phantomOff = true;
        } else if (key == headampGain && old->isFloat() && next.isFloat()) {
            // Line inputs of X Air consoles (headamps above 16) span 32 dB, the rest 72 dB, from -12 dB.
            const double range = profile.family == MixerFamily::xair && *headamp > 16 ? 32 : 72;
            // Maps the position 0 to 1 onto decibels, with anything outside cut to the ends and
            // NaN taken as 0. Over 72 dB, a move from 0.25 to 0.5 goes from 6 to 24 dB and gives a
            // rise of 18; over 32 dB it goes from -4 to 4 and gives 8. A lower gain gives a
            // negative rise.
            const auto dB = [range](float x) {
                const double t = x > 0 ? (x < 1 ? double(x) : 1.0) : 0.0;
                return range * t - 12;
            };
            out.gainRise = dB(next.floatValue()) - dB(old->floatValue());
        }
        const auto describe = [&](const std::optional<OSC::Arg>& a) {
            return units.describe ? units.describe(address, a, profile) : QStringLiteral("?");
        };
        out.items.push_back(Item{key, address, sec, next, old, describe(next), describe(old)});
    }
    return out;
}

namespace {

double clamp01(double x)
{
    // NaN fails the first comparison and becomes 0, so it cannot spread into the results.
    return x > 0 ? (x < 1 ? x : 1) : 0;
}

double round3(double x)
{
    return std::round(x * 1000) / 1000;
}

// An integer by its value, a float when finite and below 1e6 in magnitude, anything else 0.
double numberOrZero(const OSC::Arg& a)
{
    if (a.isInt())
        return double(a.intValue());
    if (a.isFloat()) {
        const float f = a.floatValue();
        if (std::isfinite(f) && std::fabs(f) < 1e6f)
            return double(f);
    }
    return 0;
}

} // namespace

std::optional<DorPresetValue> human(const QString& address, const OSC::Arg& value, const MixerProfile& profile)
{
    return human(address, value, profile, humanUnits());
}

// Undoes the encoding for one console value, with the parameter's kind choosing the rule. No value
// comes back when the argument does not fit: a bit mask or choice without a usable number, or a
// text parameter that holds no string.
std::optional<DorPresetValue> human(const QString& address, const OSC::Arg& value, const MixerProfile& profile,
                                    const Units& units)
{
    const ParamKind kind = units.kind ? units.kind(address, profile) : ParamKind();
    switch (kind.which()) {
    case ParamKind::Case::lin: {
        const ParamKind::Lin& lin = *kind.asLin();
        // A bit mask is also of the linear kind, so it must be caught before the scaling below,
        // which would mix up its bits.
        if (units.isBitMask && units.isBitMask(address, profile)) {
            const std::optional<int64_t> bits = value.asInt();
            return bits ? std::optional(DorPresetValue::number(double(*bits))) : std::nullopt;
        }
        // An integer passes through unscaled, while a float is a position between lo and hi: from
        // -15 to 15, 0.75 gives 7.5. An argument of another type falls to the low end.
        if (value.isInt())
            return DorPresetValue::number(double(value.intValue()));
        if (value.isFloat())
            return DorPresetValue::number(round3(lin.lo + (lin.hi - lin.lo) * clamp01(numberOrZero(value))));
        return DorPresetValue::number(round3(lin.lo));
    }
    case ParamKind::Case::log: {
        const ParamKind::Log& log = *kind.asLog();
        const double t = clamp01(numberOrZero(value));
        // Equal steps of the position multiply by equal factors: from 20 to 20000, the middle 0.5
        // gives 632.4555, rounded to 632.46.
        return DorPresetValue::number(significant(log.lo * std::pow(log.hi / log.lo, t)));
    }
    case ParamKind::Case::choice: {
        const QStringList& items = kind.asChoice()->items;
        std::optional<int64_t> index;
        if (value.isInt()) {
            index = value.intValue();
        } else if (value.isFloat()) {
            const float f = value.floatValue();
            // The bound comes before the cast, because converting NaN or a number too large for
            // the integer is undefined in C++.
            if (std::isfinite(f) && std::fabs(f) < 1e9f)
                index = int64_t(std::round(double(f)));
        }
        if (!index)
            return std::nullopt;
        // An index outside the list is kept as a plain number, so the value is not lost: 7 in a
        // list of five stays 7.
        if (*index >= 0 && *index < items.size())
            return DorPresetValue::text(items.at(qsizetype(*index)));
        return DorPresetValue::number(double(*index));
    }
    case ParamKind::Case::fader: {
        const double dB = Law::faderDB(numberOrZero(value));
        // JSON has no infinite number, so a fader without a finite level is stored as a text.
        if (!std::isfinite(dB))
            return DorPresetValue::text(QStringLiteral("-inf"));
        return DorPresetValue::number(round3(dB));
    }
    case ParamKind::Case::toggle: {
        const std::optional<int64_t> on = value.asInt();
        // A value that cannot be read as an integer gives false, not an empty result.
        return DorPresetValue::boolean(on && *on != 0);
    }
    case ParamKind::Case::text:
        if (value.isString())
            return DorPresetValue::text(value.text());
        return std::nullopt;
    }
    return std::nullopt;
}

// The phantom key occurs at most once in a preset, so plan() sets at most one of the two flags. A
// gain that falls, or rises by exactly gainJumpWarn, gives no warning.
QStringList Plan::warnings() const
{
    QStringList out;
    if (phantomOn)
        out.append(QStringLiteral("48V(팬텀) 켬 — 무선 수신기 · 라인 · 노트북 입력이면 빼세요"));
    if (phantomOff)
        out.append(QStringLiteral("48V(팬텀) 끔 — 콘덴서 마이크 · 액티브 DI 면 소리가 끊깁니다"));
    if (gainRise && *gainRise > gainJumpWarn)
        out.append(QStringLiteral("게인 +") + Law::fixedText(*gainRise, 1)
                   + QStringLiteral(" dB 오름 — 하울링 · 찢어짐 주의"));
    return out;
}

} // namespace DorPresetPlanner
