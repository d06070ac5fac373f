/*
 * Turns console addresses and the states of AI proposals into what a batch card shows: names,
 * wording, colours, symbols and groups. An address is read in two halves: who() finds its owner
 * (strip, effect slot, scene or headamp) and what() words the rest, with part() for strips;
 * label() joins both. kinds() and befores() group a batch by title and by earlier value, while
 * help(), tint(), statusMark() and triCheck() read only the proposals. An address nobody
 * recognises comes back as raw text, so it still shows. The strip prefixes kept in batchStrip()
 * must follow the profile.
 */
#include "assistant/panel/BatchRules.h"

#include "assistant/AIAssistant.h"
#include "control/ControlInfo.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// label() puts this between owner and parameter, and itemTitle() looks for it in stored labels to
// cut the owner off. If the two differed, even by a space, stored labels would not be split and
// titles would fall back to what().
const QString batchDot = QStringLiteral(" · ");

// Skipping empty parts drops the leading slash, so piece 0 is the first word: "/headamp/03/gain"
// gives "headamp", "03", "gain".
QStringList batchPieces(const QString& address)
{
    return address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString decimal(long long n)
{
    return QString::number(n);
}

// The strip an address belongs to: the first of the profile's strips whose
// base and "/" begin it.
std::optional<Strip> batchStrip(const QString& address, MixerModel& model)
{
    // A large card asks this for every change at every redraw: the strips'
    // prefixes are kept for the profile they were made from.
    struct Prefixes {
        QString model;
        std::vector<std::pair<QString, Strip>> list;
    };
    // Holds copies of the strips, so nothing here points into a profile. The model string stands
    // for the whole strip list: two profiles that share it must have the same strips, or the
    // second is matched against the first one's.
    static Prefixes cache;
    const MixerProfile& profile = model.profile();
    if (cache.model != profile.model || cache.list.empty()) {
        cache.model = profile.model;
        cache.list.clear();
        // The slash ends the prefix at a whole piece: without it "/ch/1" would also claim
        // "/ch/10/mix/fader". The profile's order is kept, since the first match wins.
        for (const Strip& strip : profile.allStrips())
            cache.list.emplace_back(strip.base() + QLatin1Char('/'), strip);
    }
    for (const auto& [prefix, strip] : cache.list) {
        if (address.startsWith(prefix))
            return strip;
    }
    return std::nullopt;
}

// An empty display name gives way to the profile's label, so a send target or a headamp's user is
// not shown as a blank.
QString nameOr(MixerModel& model, const Strip& strip)
{
    const QString name = model.displayName(strip);
    return name.isEmpty() ? model.profile().label(strip) : name;
}

// The fixed labels of strip-relative suffixes; "DCA" stays as it is.
QString batchSuffixLabel(const QString& suffix)
{
    // The table is built once but keeps source texts; translation happens at each lookup, so the
    // language of the first call is not frozen into it.
    static const QHash<QString, const char*> labels {
        { QStringLiteral("mix/fader"), "페이더" },
        { QStringLiteral("mix/on"), "켜기(뮤트 반대)" },
        { QStringLiteral("mix/pan"), "팬" },
        { QStringLiteral("mix/lr"), "메인 LR 보내기" },
        { QStringLiteral("eq/on"), "EQ 켜기" },
        { QStringLiteral("dyn/on"), "컴프 켜기" },
        { QStringLiteral("dyn/thr"), "컴프 문턱" },
        { QStringLiteral("dyn/ratio"), "컴프 비율" },
        { QStringLiteral("dyn/attack"), "컴프 어택" },
        { QStringLiteral("dyn/release"), "컴프 릴리스" },
        { QStringLiteral("dyn/mgain"), "컴프 메이크업" },
        { QStringLiteral("dyn/knee"), "컴프 니" },
        { QStringLiteral("gate/on"), "게이트 켜기" },
        { QStringLiteral("gate/thr"), "게이트 문턱" },
        { QStringLiteral("gate/range"), "게이트 범위" },
        { QStringLiteral("gate/attack"), "게이트 어택" },
        { QStringLiteral("gate/hold"), "게이트 홀드" },
        { QStringLiteral("gate/release"), "게이트 릴리스" },
        { QStringLiteral("preamp/hpon"), "로우컷 켜기" },
        { QStringLiteral("preamp/hpf"), "로우컷 주파수" },
        { QStringLiteral("preamp/invert"), "위상 뒤집기" },
        { QStringLiteral("grp/mute"), "뮤트 그룹" },
        { QStringLiteral("config/name"), "이름" },
        { QStringLiteral("config/color"), "색" },
    };
    if (suffix == QLatin1String("grp/dca"))
        return QStringLiteral("DCA");
    // An empty result tells part() to go on to its EQ band and send patterns.
    const auto found = labels.constFind(suffix);
    return found == labels.constEnd() ? QString() : L10n::text(*found);
}

// An unlisted piece is returned as it is, so the band still shows which parameter is meant.
QString eqBandLabel(const QString& piece)
{
    if (piece == QLatin1String("g"))
        return L10n::text("게인");
    if (piece == QLatin1String("f"))
        return L10n::text("주파수");
    if (piece == QLatin1String("q"))
        return L10n::text("폭(Q)");
    if (piece == QLatin1String("type"))
        return L10n::text("종류");
    return piece;
}

QString sendLabel(const QString& piece)
{
    if (piece == QLatin1String("level"))
        return L10n::text("센드");
    if (piece == QLatin1String("pan"))
        return L10n::text("센드 팬");
    if (piece == QLatin1String("on"))
        return L10n::text("센드 켜기");
    return piece;
}

// Multiplies the alpha already there instead of replacing it: 0.6 on a colour at 0.5 gives 0.3.
QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace

// Reads a whole piece as a decimal number with an optional sign: "03" and "+3" give 3. An empty
// piece, a lone sign, a space, any other character or a value outside long long gives nothing, so
// callers can treat such a piece as a word.
std::optional<long long> BatchRules::number(const QString& piece)
{
    int i = 0;
    bool negative = false;
    if (!piece.isEmpty() && (piece[0] == QLatin1Char('+') || piece[0] == QLatin1Char('-'))) {
        negative = piece[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= piece.size())
        return std::nullopt;
    unsigned long long value = 0;
    // The negative range reaches one further than the positive, so the digits are gathered
    // unsigned against the limit of their own sign.
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const unsigned digit = unsigned(c.unicode() - '0');
        // Tests before multiplying, so the value never wraps. At 922337203685477580 with the
        // positive limit, a next digit 7 still fits, as (limit - 7) / 10 equals the value; with 8
        // the quotient is one lower and the piece is refused.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // The lowest long long has no positive counterpart to negate, so it is returned directly.
    if (negative)
        return value == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

// Tries the owners in turn and returns the first that fits as key, short number and name. Keys
// carry a prefix such as "fxslot" or "headamp", so slot 3 and headamp 3 stay apart. The name may
// be empty for an effect slot or a headamp; label() then uses the number.
BatchRules::Who BatchRules::who(const QString& address, MixerModel& model)
{
    const MixerProfile& profile = model.profile();
    if (const std::optional<Strip> strip = batchStrip(address, model)) {
        const QString num = profile.label(*strip);
        const QString name = model.displayName(*strip);
        return { ControlInfo::key(*strip), num, name.isEmpty() ? num : name };
    }
    if (const std::optional<int> slot = AIAssistant::fxSlot(address)) {
        // Only a type the console reported names the slot: an unreported
        // type cell reads as type 0, which would name an effect not there.
        const ParamBox::Value& typeCell = model.box(FXTable::typeAddress(*slot)).v();
        const std::optional<FXType> type =
            typeCell && typeCell->asInt() ? model.fxType(*slot) : std::nullopt;
        return { QStringLiteral("fxslot") + decimal(*slot), QStringLiteral("FX ") + decimal(*slot),
                 type ? type->name : QString() };
    }
    if (address.startsWith(QLatin1String("/-snap/"))) {
        const QStringList p = batchPieces(address);
        // Only a numeric second piece names a scene: "/-snap/05/name" gives key "scene5", while a
        // word there falls through to the cases below.
        if (p.size() > 1) {
            if (const std::optional<long long> n = number(p[1]))
                return { QStringLiteral("scene") + decimal(*n), L10n::text(QStringLiteral("씬 {0}"), decimal(*n)),
                         L10n::text("씬 저장") };
        }
    }
    if (const std::optional<int> n = AIAssistant::headampNumber(address)) {
        QString num;
        if (profile.isX32()) {
            num = profile.headampLabel(*n);
        } else {
            // Numbers above the mic preamp count are shifted so that 17 follows the last mic
            // input: with 8 preamps, 17 shows as input 9; with 16 it stays 17.
            const long long input = *n > profile.micPreamps ? profile.micPreamps + (long long)*n - 16 : *n;
            num = L10n::text(QStringLiteral("입력 {0}"), decimal(input));
        }
        // One headamp can feed several strips, so all their names are joined; the list is empty
        // when no strip uses it.
        QStringList names;
        for (const Strip& strip : model.headampUsers(*n))
            names << nameOr(model, strip);
        return { QStringLiteral("headamp") + decimal(*n), num, names.join(batchDot) };
    }
    // The key equal to the address marks an unknown owner. label() tests for exactly this, so a
    // change here must be made there too.
    return { address, QString(), address };
}

// Words a suffix without its strip base. Fixed labels go first, then "eq/2/g" becomes EQ 2 with
// its gain label, and "mix/03/level" becomes an arrow, the target's name and the send label. What
// fits no pattern is returned unchanged.
QString BatchRules::part(const QString& suffix, MixerModel& model)
{
    const QString fixed = batchSuffixLabel(suffix);
    if (!fixed.isEmpty())
        return fixed;
    const QStringList p = batchPieces(suffix);
    if (p.size() == 3 && p[0] == QLatin1String("eq")) {
        if (const std::optional<long long> n = number(p[1]))
            return QStringLiteral("EQ ") + decimal(*n) + QLatin1Char(' ') + eqBandLabel(p[2]);
    }
    if (p.size() >= 3 && p[0] == QLatin1String("mix")) {
        if (const std::optional<long long> n = number(p[1])) {
            const int buses = model.profile().buses;
            // Sends are numbered through buses first, then effect sends: with 6 buses, 6 is bus 6
            // and 7 is effect send 1.
            const Strip target = *n <= buses ? Strip::bus(*n) : Strip::fxsend(*n - buses);
            return QStringLiteral("→ ") + nameOr(model, target) + QLatin1Char(' ') + sendLabel(p[2]);
        }
    }
    return suffix;
}

QString BatchRules::what(const QString& address, MixerModel& model)
{
    // The extra 1 skips the slash after the base, which is there because batchStrip() matched it:
    // "/ch/01/mix/fader" with base "/ch/01" leaves "mix/fader".
    if (const std::optional<Strip> strip = batchStrip(address, model))
        return part(address.mid(strip->base().size() + 1), model);
    const QStringList p = batchPieces(address);
    if (p.size() == 3 && p[0] == QLatin1String("headamp")) {
        if (p[2] == QLatin1String("gain"))
            return L10n::text("게인");
        if (p[2] == QLatin1String("phantom"))
            return QStringLiteral("48V");
        return p[2];
    }
    return address;
}

QString BatchRules::label(const QString& address, MixerModel& model)
{
    const Who w = who(address, model);
    if (w.key == address)
        return address;
    QString head;
    // A headamp keeps its input number in front with the strips using it in brackets, as those
    // names alone would not say which input is meant. Other owners show just the name, or the
    // number when there is none.
    if (w.key.startsWith(QLatin1String("headamp")))
        head = w.name.isEmpty() ? w.num : w.num + QStringLiteral(" (") + w.name + QLatin1Char(')');
    else
        head = w.name.isEmpty() ? w.num : w.name;
    return head + batchDot + what(address, model);
}

// The title leaves out the owner. A stored label is cut after its first separator; without a
// label, or with one that has no separator, the title is worded from the path.
QString BatchRules::itemTitle(const AIProposal& p, MixerModel& model)
{
    if (p.label) {
        const QString label = L10n::displayStored(*p.label);
        const qsizetype at = label.indexOf(batchDot);
        if (at >= 0)
            return label.mid(at + batchDot.size());
    }
    return what(p.path, model);
}

std::vector<BatchRules::Kind> BatchRules::kinds(const std::vector<AIProposal>& items, MixerModel& model)
{
    std::vector<Kind> groups;
    // Maps a title to a position, not a pointer, because the vector moves its elements as it
    // grows. Groups so keep the order in which their titles first appear: fader, pan, fader gives
    // fader with two items, then pan with one.
    QHash<QString, size_t> index;
    for (const AIProposal& p : items) {
        const QString title = itemTitle(p, model);
        auto found = index.constFind(title);
        if (found == index.constEnd()) {
            found = index.insert(title, groups.size());
            groups.push_back(Kind { title, {}, false });
        }
        groups[*found].items.push_back(p);
    }
    for (Kind& kind : groups) {
        // A lone item never counts as the same; from two items on, each must have the first one's
        // new value.
        bool allSame = kind.items.size() >= 2;
        for (const AIProposal& p : kind.items)
            allSame = allSame && p.after == kind.items.front().after;
        kind.same = allSame;
    }
    return groups;
}

// Sums up the earlier values, the most common first. Six items, four at A and two at B, read as A
// with a count of 4, then B with the two owners' numbers in brackets. An empty list gives an empty
// text.
QString BatchRules::befores(const std::vector<AIProposal>& items, MixerModel& model)
{
    struct Group {
        QString value;
        std::vector<const AIProposal*> items;
    };
    // The groups point into the caller's items, which stay unchanged for the whole call.
    std::vector<Group> groups;
    QHash<QString, size_t> index;
    for (const AIProposal& p : items) {
        const QString before = p.shownBefore();
        auto found = index.constFind(before);
        if (found == index.constEnd()) {
            found = index.insert(before, groups.size());
            groups.push_back(Group { before, {} });
        }
        groups[*found].items.push_back(&p);
    }
    // The stable sort keeps groups of equal size in order of first appearance, so the text does
    // not shuffle between refreshes.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.items.size() > b.items.size(); });
    QStringList parts;
    for (const Group& g : groups) {
        // This comes before the count, so a value shared by all is worded as such whatever the
        // number of items, even one.
        if (g.items.size() == items.size()) {
            parts << L10n::text(QStringLiteral("모두 {0}"), g.value);
        } else if (g.items.size() > 3) {
            parts << L10n::text(QStringLiteral("{0} {1}곳"), g.value, qsizetype(g.items.size()));
        } else {
            QStringList nums;
            for (const AIProposal* p : g.items)
                nums << who(p->path, model).num;
            parts << g.value + QStringLiteral(" (") + nums.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
    }
    return parts.join(batchDot);
}

QString BatchRules::help(const AIProposal& p)
{
    if (!p.applied)
        return p.reason;
    const char* status = "확인 중";
    // Once a restore has begun its state replaces the confirmation; the check is read only while
    // undo is none.
    switch (p.undo) {
    case AIUndoState::none:
        switch (p.check) {
        case AICheck::waiting: status = "확인 중"; break;
        case AICheck::ok: status = "들어감 (믹서 확인)"; break;
        case AICheck::unconfirmed: status = "미확인 — 믹서 답이 없음"; break;
        case AICheck::lost: status = "안 들어감 — 다시 보내도 옛 값"; break;
        case AICheck::changed: status = "그 뒤 다른 값으로 바뀜 — 덮어쓰지 않음"; break;
        }
        break;
    case AIUndoState::sending: status = "복원 중"; break;
    case AIUndoState::done: status = "복원 확인"; break;
    case AIUndoState::unconfirmed: status = "복원 미확인 — 믹서 응답 없음"; break;
    case AIUndoState::failed: status = "복원 미확인 — 다른 값"; break;
    }
    QStringList parts;
    // A batch without a reason starts with its state rather than a lone dot.
    if (!p.reason.isEmpty())
        parts << L10n::display(p.reason);
    parts << L10n::display(L10n::text(status));
    if (p.undoBlock)
        parts << L10n::display(*p.undoBlock);
    return parts.join(batchDot);
}

// A failed or finished restore decides the colour before the check does. While a restore is still
// being sent, the check's colour stays.
QColor BatchRules::tint(const AIProposal& p)
{
    if (!p.applied)
        return Theme::accent;
    if (p.undo == AIUndoState::unconfirmed || p.undo == AIUndoState::failed)
        return Theme::mute;
    if (p.undo == AIUndoState::done)
        return Theme::dim;
    switch (p.check) {
    case AICheck::waiting: return withOpacity(Theme::on, 0.6);
    case AICheck::ok: return Theme::on;
    case AICheck::lost: return Theme::mute;
    case AICheck::unconfirmed:
    case AICheck::changed: return Theme::solo;
    }
    return Theme::solo;
}

// One mark for the whole batch, worst state first: a single lost change among ten confirmed ones
// gives the exclamation mark. The order of the tests is the ranking, so moving one changes what
// hides what.
BatchRules::Mark BatchRules::statusMark(const std::vector<AIProposal>& items)
{
    const auto any = [&](auto test) { return std::any_of(items.begin(), items.end(), test); };
    if (any([](const AIProposal& p) {
            return p.check == AICheck::lost || p.undo == AIUndoState::unconfirmed || p.undo == AIUndoState::failed;
        }))
        return { QStringLiteral("exclamationmark.circle.fill"), Theme::mute, 11, false };
    // Needs every item restored; a batch only partly restored goes on to the tests below. An empty
    // list also passes here, as all_of holds for no items.
    if (std::all_of(items.begin(), items.end(), [](const AIProposal& p) { return p.undo == AIUndoState::done; }))
        return { QStringLiteral("arrow.uturn.backward"), Theme::dim, 10, false };
    if (any([](const AIProposal& p) { return p.check == AICheck::unconfirmed || p.check == AICheck::changed; }))
        return { QStringLiteral("questionmark.circle"), Theme::solo, 11, false };
    if (any([](const AIProposal& p) { return p.check == AICheck::waiting || p.undo == AIUndoState::sending; }))
        return { QStringLiteral("clock"), Theme::dim, 10, false };
    // Reached only when each item's check is ok and no restore is being sent or has gone wrong;
    // some items may already be restored.
    return { QStringLiteral("checkmark"), Theme::on, 10, true };
}

// Builds the switch for a group. It carries the ids of all items, not just those that would
// change, so one press brings the whole group to one state.
BatchRules::TriCheck BatchRules::triCheck(const std::vector<AIProposal>& items)
{
    TriCheck box;
    qsizetype on = 0;
    for (const AIProposal& p : items) {
        box.ids << p.id;
        if (p.included)
            ++on;
    }
    const qsizetype total = qsizetype(items.size());
    const bool all = on == total;
    const bool none = on == 0;
    // What a press will do: only a fully included group is switched off. With 3 of 5 included the
    // box shows "3/5" and a press includes all five.
    box.include = !all;
    if (all) {
        box.symbol = QStringLiteral("checkmark.square.fill");
        box.tooltip = L10n::text("전부 넣음 — 누르면 전부 뺌");
    } else if (none) {
        box.symbol = QStringLiteral("square");
        box.tooltip = L10n::text("전부 뺌 — 누르면 전부 넣음");
    } else {
        box.symbol = QStringLiteral("minus.square.fill");
        box.count = QString::number(on) + QLatin1Char('/') + QString::number(total);
        box.tooltip = L10n::text(QStringLiteral("일부만 넣음 ({0}/{1}) — 누르면 전부 넣음"), on, total);
    }
    box.colour = none ? Theme::dim : all ? Theme::accent : Theme::solo;
    return box;
}
