/*
 * Reads one network block of the mixer into a draft, checks an edited draft and sends back what
 * differs. The steps build on one another: current() gives nothing until every cell of the block
 * has arrived, diff() compares a draft with that reading, and apply() writes the result only when
 * refusal() finds no objection. The checks and diff() are static and keep no state, so the tab can
 * run them after every edit. The model is read through current() and refusal(), and written in
 * apply() alone.
 */
#include "setup/NetSettings.h"

#include "l10n/L10n.h"
#include "console/Human.h"
#include "model/MixerModel.h"

namespace {

using XR18Prefs::IPField;
using XR18Prefs::Net;

// Indexed by the same k as the draft's ip texts and the order of ipFieldAllCases(). A swap here
// would put the wrong name on a field and on its error.
const char* const netIPLabels[] = { "IP Address", "Subnet Mask", "Gateway" };

// The block's addresses in reading order.
QStringList netBlockAddresses(Net net)
{
    QStringList out;
    if (net.hasWireless())
        out << net.security() << net.ssid() << net.key();
    if (net == Net::ap)
        out << net.channel();
    if (net.hasIP()) {
        out << net.mode();
        for (IPField field : XR18Prefs::ipFieldAllCases())
            out << net.ip(field);
    }
    return out;
}

// A choice's name, or its number when the console reported one outside the list.
QString netChoiceName(const QStringList& names, int value)
{
    return value >= 0 && value < names.size() ? names[value] : QString::number(value);
}

bool netASCII(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return false;
    }
    return true;
}

// A decimal part with an optional sign; none when it is empty, holds
// anything else or overflows 64 bits.
std::optional<qint64> netOctetPart(const QString& part)
{
    qsizetype at = 0;
    if (part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
        at = 1;
    // Turns away an empty part and a lone sign alike: for "" both sides are 0, for "-" both are 1.
    if (at == part.size())
        return std::nullopt;
    // The digits are checked by hand because toLongLong() also takes spaces around a number;
    // without this loop "1 .2.3.4" would pass. Digits of other scripts fail here too.
    for (qsizetype k = at; k < part.size(); ++k) {
        const QChar c = part[k];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = part.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

bool netBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

std::optional<QList<int>> NetSettings::octets(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && netBlank(text[from]))
        ++from;
    while (to > from && netBlank(text[to - 1]))
        --to;
    // Empty parts are kept so that a doubled dot is not swallowed: 192.168..1.50 gives five parts
    // and is refused, where skipping them would leave a valid four.
    const QStringList parts = text.mid(from, to - from).split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    QList<int> out;
    for (const QString& part : parts) {
        const std::optional<qint64> n = netOctetPart(part);
        if (n && *n >= 0 && *n <= 255)
            out << int(*n);
    }
    if (out.size() != 4)
        return std::nullopt;
    return out;
}

QString NetSettings::ipLabel(int k)
{
    return k >= 0 && k < 3 ? QString::fromLatin1(netIPLabels[k]) : QString();
}

std::optional<NetDraft> NetSettings::current(MixerModel& model, Net net)
{
    // Every cell is read, so the tab wakes for each one that arrives.
    bool all = true;
    // known() has to stand left of &&. The other way round, the first missing cell would stop the
    // remaining ones from being asked.
    for (const QString& address : netBlockAddresses(net))
        all = model.known(address) && all;
    if (!all)
        return std::nullopt;
    NetDraft d;
    if (net.hasWireless()) {
        d.security = model.i(net.security());
        d.ssid = model.s(net.ssid());
        d.key = model.s(net.key());
    }
    if (net == Net::ap)
        d.channel = model.i(net.channel());
    if (net.hasIP()) {
        d.mode = model.i(net.mode());
        int k = 0;
        // Joins the octet cells of a field into one text, so 192, 168, 0 and 50 become
        // 192.168.0.50. diff() compares addresses in this form, as text.
        for (IPField field : XR18Prefs::ipFieldAllCases()) {
            QStringList parts;
            for (const QString& octet : net.ip(field))
                parts << QString::number(model.i(octet));
            d.ip[k++] = parts.join(QLatin1Char('.'));
        }
    }
    return d;
}

NetDraft NetSettings::fitted(Net net, NetDraft draft)
{
    if (net.hasWireless())
        draft.ssid = Human::leftGraphemes(draft.ssid, XR18Prefs::ssidMax);
    return draft;
}

// Mode 0 uses the addresses on any block, mode 2 on the wired one alone. problems(), diff() and
// the tab's fields all follow this answer, so a new mode that needs addresses has to be added
// here.
bool NetSettings::needsIP(Net net, const NetDraft& draft)
{
    return draft.mode == 0 || (net == Net::lan && draft.mode == 2);
}

std::optional<QString> NetSettings::keyHint(const NetDraft& draft)
{
    if (draft.security <= 0)
        return std::nullopt;
    const qsizetype n = Human::graphemeCount(draft.key);
    if (draft.security == 1)
        return L10n::text(QStringLiteral("(exactly 13 char.) 지금 {0}글자"), n);
    return L10n::text(QStringLiteral("(minimum 8 char.) 지금 {0}글자"), n);
}

// Each check adds its own line, so one draft can show several. With security 0 no key rule applies
// and a leftover key does not block; address texts are judged only in a mode that uses them.
QStringList NetSettings::problems(Net net, const NetDraft& draft)
{
    QStringList out;
    if (net.hasWireless()) {
        const qsizetype keyLength = Human::graphemeCount(draft.key);
        if (draft.ssid.isEmpty())
            out << L10n::text(QStringLiteral("SSID 는 한 글자 이상"));
        if (draft.security == 1 && keyLength != XR18Prefs::wepKeyLength)
            out << L10n::text(QStringLiteral("WEP 키는 정확히 13글자"));
        if (draft.security >= 2 && (keyLength < XR18Prefs::wpaKeyMin || keyLength > XR18Prefs::keyMax))
            out << L10n::text(QStringLiteral("키는 8~63글자"));
    }
    if (net.hasIP() && needsIP(net, draft)) {
        for (int k = 0; k < 3; ++k) {
            if (!octets(draft.ip.value(k)))
                out << L10n::text(QStringLiteral("{0} 형식: 192.168.0.50"), QString::fromLatin1(netIPLabels[k]));
        }
    }
    return out;
}

QStringList NetSettings::warnings(Net net, const NetDraft& draft)
{
    QStringList out;
    if (!net.hasWireless())
        return out;
    if (!netASCII(draft.ssid + draft.key))
        out << L10n::text(QStringLiteral("★ 한글 · 특수 문자는 믹서가 못 받을 수 있음 (영문 · 숫자 권장)"));
    if (net == Net::wlan && draft.security == 4)
        out << L10n::text(QStringLiteral("★ WPA3 는 펌웨어에 따라 안 될 수 있음 — 안 붙으면 공유기를 WPA2 혼용으로"));
    if (net == Net::ap && draft.security == 0)
        out << L10n::text(QStringLiteral("OPEN: 누구나 믹서 WiFi 에 붙을 수 있음"));
    return out;
}

// The order is security, name and key, then channel or mode, then addresses. Without a reading to
// compare with, the result is no writes rather than all of them.
std::vector<NetSettings::Change> NetSettings::diff(Net net, const NetDraft& draft, const std::optional<NetDraft>& current)
{
    std::vector<Change> out;
    if (!current)
        return out;
    if (net.hasWireless()) {
        if (draft.security != current->security)
            out.push_back({ net.security(), OSC::Arg::i(draft.security),
                            QStringLiteral("Security → ") + netChoiceName(XR18Prefs::securities(), draft.security) });
        if (draft.ssid != current->ssid)
            out.push_back({ net.ssid(), OSC::Arg::s(draft.ssid), QStringLiteral("SSID → ") + draft.ssid });
        // The password itself is never shown, only its length.
        if (draft.key != current->key)
            out.push_back({ net.key(), OSC::Arg::s(draft.key),
                            L10n::text(QStringLiteral("KEY → ({0}글자)"), Human::graphemeCount(draft.key)) });
    }
    if (net == Net::ap) {
        if (draft.channel != current->channel)
            out.push_back({ net.channel(), OSC::Arg::i(draft.channel),
                            QStringLiteral("Channel → ") + QString::number(draft.channel) });
        return out;
    }
    if (draft.mode != current->mode)
        out.push_back({ net.mode(), OSC::Arg::i(draft.mode),
                        QStringLiteral("Mode → ") + netChoiceName(XR18Prefs::netModes(), draft.mode) });
    if (!needsIP(net, draft))
        return out;
    int k = 0;
    for (IPField field : XR18Prefs::ipFieldAllCases()) {
        const QString text = draft.ip.value(k);
        const QString label = ipLabel(k);
        if (text != current->ip.value(k)) {
            if (const std::optional<QList<int>> parts = octets(text)) {
                for (int o = 0; o < 4; ++o)
                    out.push_back({ net.ip(field, o), OSC::Arg::i((*parts)[o]), label + QStringLiteral(" → ") + text });
            }
        }
        ++k;
    }
    return out;
}

QStringList NetSettings::changes(const std::vector<Change>& diff)
{
    QStringList out;
    for (const Change& c : diff) {
        if (!out.contains(c.text))
            out << c.text;
    }
    return out;
}

// The first reason that holds is returned, so the order of the tests is their priority: a lost
// connection is reported before missing values, and the draft itself is judged last.
std::optional<NetSettings::Refusal> NetSettings::refusal(const NetDraft& draft) const
{
    if (model_.status() != MixerModel::Status::connected)
        return Refusal::notConnected;
    if (model_.sceneLoading())
        return Refusal::loading;
    if (!current())
        return Refusal::notReceived;
    if (!problems(net_, draft).isEmpty())
        return Refusal::problems;
    return std::nullopt;
}

// const covers this object only; the model behind the reference is written. The refusal is worked
// out again here, whatever the caller checked earlier, because the connection or a scene load may
// have changed since.
NetSettings::Applied NetSettings::apply(const NetDraft& draft) const
{
    const std::optional<NetDraft> now = current();
    if (const std::optional<Refusal> why = refusal(draft))
        return { why, {} };
    // Past the refusal the block is known to be complete, so an empty diff here means that nothing
    // differs, not that values are missing.
    Applied done { std::nullopt, diff(net_, draft, now) };
    for (const Change& c : done.writes)
        model_.programmaticWrite(c.address, c.value);
    // Even with nothing changed: the console takes the block up again.
    model_.action(XR18Prefs::updnet(), net_.updnetValue());
    return done;
}
