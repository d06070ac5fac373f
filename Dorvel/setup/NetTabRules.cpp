// The network tab's rules: reading the console's block, the checks, the
// advice and the list of writes. No widgets here.
#include "setup/NetTab.h"

#include "l10n/L10n.h"
#include "model/Graphemes.h"
#include "model/MixerModel.h"

namespace {

using XR18Prefs::IPField;
using XR18Prefs::Net;

// Indexed by the same k as NetDraft::ip, so the order here has to match
// XR18Prefs::ipFieldAllCases(); otherwise diff() would label one field's change with another's
// name.
const char* const netIPLabels[] = { "IP Address", "Subnet Mask", "Gateway" };

// The block's addresses in reading order.
QStringList netBlockAddresses(Net net)
{
    // The wireless, channel and address parts test the same conditions as current(), so an address
    // read there has to be listed here too, or it could be read before it has arrived. Each IP
    // field adds one address per octet.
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

// Works on UTF-16 units. Both halves of a surrogate pair lie above 127, so an emoji fails the test
// without being decoded.
bool netASCII(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return false;
    }
    return true;
}

} // namespace

std::optional<NetDraft> NetTab::current(MixerModel& model, Net net)
{
    // Every cell is read, so the tab wakes for each one that arrives.
    bool all = true;
    // known() stands to the left of && on purpose: with `all` first, the short circuit would skip
    // every read after the first missing address.
    for (const QString& address : netBlockAddresses(net))
        all = model.known(address) && all;
    // One missing address holds back the whole block, so a draft never mixes received values with
    // defaults. diff() answers a missing block with no changes.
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
        for (IPField field : XR18Prefs::ipFieldAllCases()) {
            QStringList parts;
            for (const QString& octet : net.ip(field))
                parts << QString::number(model.i(octet));
            d.ip[k++] = parts.join(QLatin1Char('.'));
        }
    }
    return d;
}

bool NetTab::needsIP(Net net, const NetDraft& draft)
{
    // Decides for both problems() and diff(): in a mode that does not use typed addresses they are
    // neither checked nor written. Mode 2 counts only for the wired port.
    return draft.mode == 0 || (net == Net::lan && draft.mode == 2);
}

std::optional<QString> NetTab::keyHint(const NetDraft& draft)
{
    if (draft.security <= 0)
        return std::nullopt;
    // Counts graphemes as problems() does, so the number shown while typing is the one the check
    // uses.
    const int n = Graphemes::count(draft.key);
    if (draft.security == 1)
        return L10n::text(QStringLiteral("(exactly 13 char.) 지금 {0}글자"), n);
    return L10n::text(QStringLiteral("(minimum 8 char.) 지금 {0}글자"), n);
}

NetTab::Badge NetTab::netModeBadge(MixerModel& model, Net net)
{
    const QString address = XR18Prefs::netModeStat();
    const bool known = model.known(address);
    const int v = model.i(address);
    const bool named = known && v >= 0 && v < XR18Prefs::netModeNames().size();
    const QString name = named ? XR18Prefs::netModeNames()[v] : L10n::text(QStringLiteral("대기"));
    // The console counts LAN 0, WLAN 1, AP 2.
    const int block = net == Net::lan ? 0 : net == Net::wlan ? 1 : 2;
    // Without `known`, a mode that has not arrived would read as 0 and match the LAN block.
    return { L10n::text(QStringLiteral("믹서 네트워크 모드: {0}"), name), known && v == block };
}

QStringList NetTab::problems(Net net, const NetDraft& draft)
{
    QStringList out;
    if (net.hasWireless()) {
        const int keyLength = Graphemes::count(draft.key);
        if (draft.ssid.isEmpty())
            out << L10n::text(QStringLiteral("SSID 는 한 글자 이상"));
        // Security 0 has no key check, so a key left over in the draft does not block an open
        // network.
        if (draft.security == 1 && keyLength != XR18Prefs::wepKeyLength)
            out << L10n::text(QStringLiteral("WEP 키는 정확히 13글자"));
        if (draft.security >= 2 && (keyLength < XR18Prefs::wpaKeyMin || keyLength > XR18Prefs::keyMax))
            out << L10n::text(QStringLiteral("키는 8~63글자"));
    }
    // A half-typed address is no problem while the chosen mode ignores it. Each field is checked
    // alone, so three bad ones give three lines.
    if (net.hasIP() && needsIP(net, draft)) {
        for (int k = 0; k < 3; ++k) {
            if (!octets(draft.ip.value(k)))
                out << L10n::text(QStringLiteral("{0} 형식: 192.168.0.50"), QString::fromLatin1(netIPLabels[k]));
        }
    }
    return out;
}

QStringList NetTab::warnings(Net net, const NetDraft& draft)
{
    QStringList out;
    if (!net.hasWireless())
        return out;
    // SSID and key are tested as one text, so the pair gives at most one line. The key counts even
    // when security is 0.
    if (!netASCII(draft.ssid + draft.key))
        out << L10n::text(QStringLiteral("★ 한글 · 특수 문자는 믹서가 못 받을 수 있음 (영문 · 숫자 권장)"));
    if (net == Net::wlan && draft.security == 4)
        out << L10n::text(QStringLiteral("★ WPA3 는 펌웨어에 따라 안 될 수 있음 — 안 붙으면 공유기를 WPA2 혼용으로"));
    if (net == Net::ap && draft.security == 0)
        out << L10n::text(QStringLiteral("OPEN: 누구나 믹서 WiFi 에 붙을 수 있음"));
    return out;
}

std::vector<NetTab::Change> NetTab::diff(Net net, const NetDraft& draft, const std::optional<NetDraft>& current)
{
    std::vector<Change> out;
    // With nothing received there is nothing to compare with, so no write is listed rather than
    // the whole draft.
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
                            L10n::text(QStringLiteral("KEY → ({0}글자)"), Graphemes::count(draft.key)) });
    }
    if (net == Net::ap) {
        if (draft.channel != current->channel)
            out.push_back({ net.channel(), OSC::Arg::i(draft.channel),
                            QStringLiteral("Channel → ") + QString::number(draft.channel) });
        // The access point's list ends here; mode and address writes are made only for the other
        // blocks.
        return out;
    }
    if (draft.mode != current->mode)
        out.push_back({ net.mode(), OSC::Arg::i(draft.mode),
                        QStringLiteral("Mode → ") + netChoiceName(XR18Prefs::netModes(), draft.mode) });
    // Changed address text stays out of the writes when the new mode does not use it. The mode
    // itself is already in the list, ahead of any octets.
    if (!needsIP(net, draft))
        return out;
    int k = 0;
    for (IPField field : XR18Prefs::ipFieldAllCases()) {
        const QString text = draft.ip.value(k);
        const QString label = QString::fromLatin1(netIPLabels[k]);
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

QStringList NetTab::changes(const std::vector<Change>& diff)
{
    QStringList out;
    for (const Change& c : diff) {
        // Folds the four octet writes of one address into a single line and keeps the order of
        // first appearance.
        if (!out.contains(c.text))
            out << c.text;
    }
    return out;
}

QString NetTab::blockTitle(Net net)
{
    switch (net.id()) {
    case Net::Id::ap: return L10n::text(QStringLiteral("Access Point 설정"));
    case Net::Id::wlan: return L10n::text(QStringLiteral("WLAN 설정"));
    case Net::Id::lan: return L10n::text(QStringLiteral("LAN 설정"));
    }
    return QString();
}
