#pragma once

#include "console/ConsoleName.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// An X Air console's own setup: clock, power-on mute, USB mode, MIDI, mute
// preferences, console name, link configuration, the three network blocks
// with their IPv4 settings, the Wi-Fi scan results and snapshot scopes.
// None of these addresses is part of the sync list; the setup sheet reads
// setupAddresses() on demand. Everything is immutable and thread-safe.
namespace XR18Prefs {

QString clockRate();     // /-prefs/clockrate
QString powerOnMute();   // /-prefs/ponmute
QString usbMode();       // /-prefs/usbifcmode
QString midiConfig();    // /-prefs/midiconfig
QString hardMute();      // /-prefs/hardmute
QString dcaMute();       // /-prefs/dcamute
QString mixerName();     // /-prefs/name
QString netModeStat();   // /-stat/netmode: the network mode the console is in
QString updnet();        // /-action/updnet: apply the settings of one network block
QString wlanScan();      // /-action/wlanscan: start a Wi-Fi scan
QString networksCount(); // /-stat/networks/count: number of scan results

const QStringList& clockRates();   // 48 kHz, 44.1 kHz
const QStringList& usbModes();     // 18/18 ch, 2/2 ch
const QStringList& securities();   // OPEN, WEP, WPA, WPA2, WPA3
const QStringList& netModes();     // STATIC, DHCP, DHCP Server
const QStringList& netModeNames(); // LAN, WLAN, AP: values of /-stat/netmode
// Names of the bits of the /-prefs/midiconfig value; entry i is bit i.
const QStringList& midiBits();

struct LinkSwitch {
    QString label;
    QString address;
    friend bool operator==(const LinkSwitch&, const LinkSwitch&) = default;
};
// Preamp, EQ, Dyn, "Fader, Mute" link-configuration switches, in order.
const std::vector<LinkSwitch>& linkCfg();

inline constexpr int mixerNameMax = ConsoleName::consoleNameLength;
inline constexpr int ssidMax = 32;
inline constexpr int wepKeyLength = 13;
inline constexpr int wpaKeyMin = 8;
inline constexpr int keyMax = 63;
inline constexpr int networkSlots = 10;
inline constexpr int scopeLength = 59;

// One part of an IPv4 setting, stored on the console as four octet addresses.
enum class IPField : uint8_t { addr, mask, gateway };
const std::array<IPField, 3>& ipFieldAllCases();
QString rawValue(IPField field);
std::optional<IPField> ipFieldFromRaw(const QString& raw);

// One network block of the console: its own access point, the Wi-Fi client
// and the wired port.
class Net {
public:
    enum class Id : uint8_t { ap, wlan, lan };
    static const Net ap;
    static const Net wlan;
    static const Net lan;
    static const std::array<Net, 3>& allCases();
    // "ap", "wlan" or "lan" exactly; none otherwise (the folder "is" is not a raw value).
    static std::optional<Net> fromRaw(const QString& raw);

    constexpr explicit Net(Id id) : id_(id) {}
    constexpr Id id() const { return id_; }
    QString rawValue() const;

    // Address folder: /-prefs/ap, /-prefs/is (the Wi-Fi client), /-prefs/lan.
    QString node() const;
    bool hasWireless() const;   // security, SSID, key
    bool hasIP() const;         // address, mask, gateway
    int securityCount() const;  // first entries of securities() offered
    int modeCount() const;      // first entries of netModes() offered
    int updnetValue() const;    // value written to /-action/updnet

    QString security() const;
    QString ssid() const;
    QString key() const;
    QString channel() const;
    QString mode() const;
    QString ip(IPField field, int octet) const; // node/field/octet
    QStringList ip(IPField field) const;        // octets 0…3
    // Every setup address of the block, in read order.
    QStringList addresses() const;

    friend constexpr bool operator==(Net, Net) = default;

private:
    Id id_;
};

inline constexpr Net Net::ap{ Net::Id::ap };
inline constexpr Net Net::wlan{ Net::Id::wlan };
inline constexpr Net Net::lan{ Net::Id::lan };

// A network password address ("/-prefs/ap/key", "/-prefs/is/key"): its
// value is never written to a log.
bool isSecret(const QString& address);

// /-stat/networks/NN/field for a scan result slot.
QString network(int slot, const QString& field);
// networksCount(), then ssid, strength, flags of slots 1…10 (31 addresses).
QStringList networkAddresses();

QString snapScope(int n); // /-snap/NN/scope
// Labels of scope positions 1–40 (console sections) and 41–59 (parameter groups).
const QStringList& scopeChannels();
const QStringList& scopeParams();

// Every setup address in read order (45): the preferences and network mode,
// the link switches, then the ap, wlan and lan blocks.
const QStringList& setupAddresses();

} // namespace XR18Prefs
