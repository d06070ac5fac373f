/*
 * Builds the address texts of the console's setup values and holds the label lists for them;
 * nothing here sends or reads a value. The single-address functions return fixed texts, while Net
 * joins its folder from node() with a field name, so the three network blocks share one set of
 * builders. setupAddresses() gathers the fixed addresses, the linkCfg() entries and each block's
 * addresses() into one read list. The lists returned by reference are local statics, built on the
 * first call and unchanged afterwards, so the references stay valid and threads can share them.
 */
#include "xair/XR18Prefs.h"

namespace XR18Prefs {

namespace {

// Pads a single digit with a zero for address parts and labels of fixed width: 3 gives "03" and 10
// stays "10". Negative numbers and numbers above 99 come out unpadded, without an error.
QString twoDigits(int n)
{
    if (n >= 0 && n < 10)
        return QLatin1Char('0') + QString::number(n);
    return QString::number(n);
}

} // namespace

QString clockRate() { return QStringLiteral("/-prefs/clockrate"); }
QString powerOnMute() { return QStringLiteral("/-prefs/ponmute"); }
QString usbMode() { return QStringLiteral("/-prefs/usbifcmode"); }
QString midiConfig() { return QStringLiteral("/-prefs/midiconfig"); }
QString hardMute() { return QStringLiteral("/-prefs/hardmute"); }
QString dcaMute() { return QStringLiteral("/-prefs/dcamute"); }
QString mixerName() { return QStringLiteral("/-prefs/name"); }
QString netModeStat() { return QStringLiteral("/-stat/netmode"); }
QString updnet() { return QStringLiteral("/-action/updnet"); }
QString wlanScan() { return QStringLiteral("/-action/wlanscan"); }
QString networksCount() { return QStringLiteral("/-stat/networks/count"); }

const QStringList& clockRates()
{
    static const QStringList list = { "48 kHz", "44.1 kHz" };
    return list;
}

const QStringList& usbModes()
{
    static const QStringList list = { "18/18 ch", "2/2 ch" };
    return list;
}

const QStringList& securities()
{
    static const QStringList list = { "OPEN", "WEP", "WPA", "WPA2", "WPA3" };
    return list;
}

const QStringList& netModes()
{
    static const QStringList list = { "STATIC", "DHCP", "DHCP Server" };
    return list;
}

const QStringList& netModeNames()
{
    static const QStringList list = { "LAN", "WLAN", "AP" };
    return list;
}

const QStringList& midiBits()
{
    static const QStringList list = { "DIN Rx", "DIN Tx", "DIN X-OSC", "USB Rx",
                                      "USB Tx", "USB/OSC", "USB-DIN Pass Thru" };
    return list;
}

const std::vector<LinkSwitch>& linkCfg()
{
    static const std::vector<LinkSwitch> list = {
        { QStringLiteral("Preamp"), QStringLiteral("/config/linkcfg/preamp") },
        { QStringLiteral("EQ"), QStringLiteral("/config/linkcfg/eq") },
        { QStringLiteral("Dyn"), QStringLiteral("/config/linkcfg/dyn") },
        { QStringLiteral("Fader, Mute"), QStringLiteral("/config/linkcfg/fdrmute") },
    };
    return list;
}

// ---- IP fields -------------------------------------------------------------

const std::array<IPField, 3>& ipFieldAllCases()
{
    static constexpr std::array<IPField, 3> all = { IPField::addr, IPField::mask, IPField::gateway };
    return all;
}

QString rawValue(IPField field)
{
    switch (field) {
    case IPField::addr:
        return QStringLiteral("addr");
    case IPField::mask:
        return QStringLiteral("mask");
    case IPField::gateway:
        return QStringLiteral("gateway");
    }
    // Reached only by a value outside the enumeration, for instance one made by a cast; the result
    // is then an empty text.
    return QString();
}

// Searches by way of rawValue(), so the two directions cannot drift apart. The comparison is exact
// and case-sensitive: "mask" is found, "Mask" and an empty text give none.
std::optional<IPField> ipFieldFromRaw(const QString& raw)
{
    for (IPField f : ipFieldAllCases()) {
        if (rawValue(f) == raw)
            return f;
    }
    return std::nullopt;
}

// ---- network blocks --------------------------------------------------------

const std::array<Net, 3>& Net::allCases()
{
    // This order decides the order of the blocks in setupAddresses(), so changing it changes the
    // read order.
    static constexpr std::array<Net, 3> all = { Net::ap, Net::wlan, Net::lan };
    return all;
}

std::optional<Net> Net::fromRaw(const QString& raw)
{
    for (Net n : allCases()) {
        if (n.rawValue() == raw)
            return n;
    }
    return std::nullopt;
}

QString Net::rawValue() const
{
    switch (id_) {
    case Id::ap:
        return QStringLiteral("ap");
    case Id::wlan:
        return QStringLiteral("wlan");
    case Id::lan:
        return QStringLiteral("lan");
    }
    return QString();
}

QString Net::node() const
{
    switch (id_) {
    case Id::ap:
        return QStringLiteral("/-prefs/ap");
    case Id::wlan:
        // The folder differs from the raw value here: Net::wlan is "wlan" to fromRaw() but lives
        // under "/-prefs/is", so an address must be built from node() and never from rawValue().
        return QStringLiteral("/-prefs/is");
    case Id::lan:
        return QStringLiteral("/-prefs/lan");
    }
    return QString();
}

bool Net::hasWireless() const { return id_ != Id::lan; }
bool Net::hasIP() const { return id_ != Id::ap; }
// A count from the front of securities(): 4 ends at WPA2 and leaves out WPA3 for the access point.
// Reordering that list would change which entry is dropped.
int Net::securityCount() const { return id_ == Id::ap ? 4 : 5; }
// Counts from the front of netModes() in the same way: 2 covers STATIC and DHCP, and the wired
// port's 3 adds DHCP Server.
int Net::modeCount() const { return id_ == Id::lan ? 3 : 2; }

// The numbers run opposite to allCases() and equal the position in netModeNames() plus one: LAN is
// entry 0 and gives 1, AP is entry 2 and gives 3. They must not be derived from Id, whose order is
// ap, wlan, lan.
int Net::updnetValue() const
{
    switch (id_) {
    case Id::ap:
        return 3;
    case Id::wlan:
        return 2;
    case Id::lan:
        return 1;
    }
    return 0;
}

// These five join texts without checking that the block has the field: Net::lan.ssid() still
// yields "/-prefs/lan/ssid". addresses() is where the choice per block is made.
QString Net::security() const { return node() + QStringLiteral("/security"); }
QString Net::ssid() const { return node() + QStringLiteral("/ssid"); }
QString Net::key() const { return node() + QStringLiteral("/key"); }
QString Net::channel() const { return node() + QStringLiteral("/channel"); }
QString Net::mode() const { return node() + QStringLiteral("/mode"); }

QString Net::ip(IPField field, int octet) const
{
    // The qualified name is needed because the member rawValue() hides the free function inside
    // Net. Field addr and octet 0 of the wlan block give "/-prefs/is/addr/0"; the octet is not
    // range-checked.
    return node() + QLatin1Char('/') + XR18Prefs::rawValue(field) + QLatin1Char('/')
        + QString::number(octet);
}

QStringList Net::ip(IPField field) const
{
    QStringList out;
    for (int octet = 0; octet < 4; ++octet)
        out << ip(field, octet);
    return out;
}

// Yields 4 addresses for ap, 16 for wlan (4 plus 3 fields of 4 octets) and 13 for lan (the mode
// plus 12). The channel is read for the access point only, and the access point has no mode entry.
QStringList Net::addresses() const
{
    QStringList out;
    switch (id_) {
    case Id::ap:
        out << security() << ssid() << key() << channel();
        break;
    case Id::wlan:
        out << security() << ssid() << key() << mode();
        break;
    case Id::lan:
        out << mode();
        break;
    }
    if (hasIP()) {
        for (IPField f : ipFieldAllCases())
            out << ip(f);
    }
    return out;
}

// ---- scan results, snapshots, read list ------------------------------------

QString network(int slot, const QString& field)
{
    // Slot 3 with "ssid" gives "/-stat/networks/03/ssid". Slots count from 1, as
    // networkAddresses() uses them.
    return QStringLiteral("/-stat/networks/") + twoDigits(slot) + QLatin1Char('/') + field;
}

QStringList networkAddresses()
{
    QStringList out{ networksCount() };
    const QString fields[] = { QStringLiteral("ssid"), QStringLiteral("strength"), QStringLiteral("flags") };
    for (int slot = 1; slot <= networkSlots; ++slot) {
        for (const QString& f : fields)
            out << network(slot, f);
    }
    return out;
}

QString snapScope(int n)
{
    return QStringLiteral("/-snap/") + twoDigits(n) + QStringLiteral("/scope");
}

const QStringList& scopeChannels()
{
    // The order is the meaning, since an entry's index plus one is its scope position: 16 + 1 + 4
    // + 6 + 4 + 1 + 4 + 4 labels fill positions 1 to 40. An insertion would shift all later
    // labels, those of scopeParams() included.
    static const QStringList list = [] {
        QStringList l;
        for (int n = 1; n <= 16; ++n)
            l << QStringLiteral("Ch ") + twoDigits(n);
        l << QStringLiteral("Aux");
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("FX %1 Rtn").arg(n);
        for (int n = 1; n <= 6; ++n)
            l << QStringLiteral("Bus %1").arg(n);
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("FX %1 Send").arg(n);
        l << QStringLiteral("Main LR");
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("DCA %1").arg(n);
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("FX %1 Slot").arg(n);
        return l;
    }();
    return list;
}

const QStringList& scopeParams()
{
    // Continues at position 41, so index 0, "Source", is 41. The 5 + 6 + 4 + 4 = 19 labels end at
    // 59, which is scopeLength.
    static const QStringList list = [] {
        QStringList l = { QStringLiteral("Source"), QStringLiteral("Input"), QStringLiteral("Config"),
                          QStringLiteral("EQ"), QStringLiteral("Dyn") };
        for (int n = 1; n <= 6; ++n)
            l << QStringLiteral("Bus %1 Send").arg(n);
        for (int n = 1; n <= 4; ++n)
            l << QStringLiteral("FX %1 Send").arg(n);
        l << QStringLiteral("Fdr/Pan") << QStringLiteral("Mute") << QStringLiteral("Routing")
          << QStringLiteral("Console");
        return l;
    }();
    return list;
}

const QStringList& setupAddresses()
{
    // 8 fixed addresses, 4 link switches and 4 + 16 + 13 from the blocks make the 45.
    static const QStringList list = [] {
        QStringList l = { clockRate(), powerOnMute(), usbMode(), midiConfig(),
                          hardMute(),  dcaMute(),     mixerName(), netModeStat() };
        for (const LinkSwitch& s : linkCfg())
            l << s.address;
        for (Net n : Net::allCases())
            l << n.addresses();
        return l;
    }();
    return list;
}

bool isSecret(const QString& address)
{
    // Both tests are needed: the prefix keeps out other addresses that end in "/key", and the
    // slash in the suffix keeps out names that merely end in those letters.
    return address.startsWith(QLatin1String("/-prefs/")) && address.endsWith(QLatin1String("/key"));
}

} // namespace XR18Prefs
