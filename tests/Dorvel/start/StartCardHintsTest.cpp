// The connection card's network hints: which interfaces are listed and how,
// and when the console is said to be on another network.
#include "StartCardFixture.h"

namespace {

using Named = UDPSocket::NamedAddress;
using Mask = UDPSocket::AddressMask;

// Tables call the card's static label and warning functions directly, then one test drives a shown
// card to see both results as text in its hints panel. In that test the interface and mask lists
// are fixture members that the card reads through the callbacks set in make, so assigning new
// lists between two ticks is enough to change what the panel says.
class StartCardHintsTest : public StartCardFixture {};

TEST_F(StartCardHintsTest, InterfaceNamesTable)
{
    struct Case {
        const char* name;
        std::optional<const char*> label; // none: left out
    };
    // wlan0 and wlp2s0 share one label, as do eth0, enp3s0, en0 and usb0. ppp0 is the case in
    // between: it is listed, but under its own name. Tunnels and bridges give no label, which is
    // different from an empty one, because the caller drops them from the list.
    const Case cases[] = {
        { "wlan0", "Wi-Fi" },   { "wlp2s0", "Wi-Fi" },     { "eth0", "유선·USB" },  { "enp3s0", "유선·USB" },
        { "en0", "유선·USB" },  { "usb0", "유선·USB" },    { "ppp0", "ppp0" },      { "tun0", std::nullopt },
        { "tap1", std::nullopt }, { "wg0", std::nullopt }, { "docker0", std::nullopt },
        { "br-1a2b", std::nullopt }, { "virbr0", std::nullopt }, { "veth12ab", std::nullopt },
        { "utun3", std::nullopt }, { "bridge0", std::nullopt },
    };
    for (const Case& c : cases) {
        // The label is compared as plain source text here; the panel test passes the same Korean
        // label through shown before comparing.
        const std::optional<QString> label = StartCard::networkLabel(QString::fromLatin1(c.name));
        if (c.label)
            EXPECT_EQ(label, std::optional<QString>(QString::fromUtf8(*c.label))) << c.name;
        else
            EXPECT_FALSE(label) << c.name;
    }
}

TEST_F(StartCardHintsTest, SubnetWarningTable)
{
    const Mask lan24 { QStringLiteral("192.168.0.23"), QStringLiteral("255.255.255.0") };
    const Mask wide16 { QStringLiteral("10.0.1.5"), QStringLiteral("255.255.0.0") };
    const Mask other { QStringLiteral("172.16.4.2"), QStringLiteral("255.255.255.0") };
    struct Case {
        const char* what;
        QString host;
        QStringList local;
        std::vector<Mask> masks;
        std::optional<const char*> warning;
    };
    // A host that is not four numbers, a loopback host or an empty local list gives no warning,
    // since there is nothing to compare. With several local addresses one match is enough for
    // silence, and when none match the text names each local subnet in list order.
    const std::vector<Case> cases = {
        { "empty host", QString(), { lan24.ip }, { lan24 }, std::nullopt },
        { "host not four numbers", QStringLiteral("mixer.local"), { lan24.ip }, { lan24 }, std::nullopt },
        { "three numbers", QStringLiteral("192.168.1"), { lan24.ip }, { lan24 }, std::nullopt },
        { "loopback", QStringLiteral("127.0.0.1:10024"), { lan24.ip }, { lan24 }, std::nullopt },
        { "no local address", QStringLiteral("192.168.1.1"), {}, {}, std::nullopt },
        { "same /24", QStringLiteral("192.168.0.106"), { lan24.ip }, { lan24 }, std::nullopt },
        { "port ignored", QStringLiteral("192.168.0.106:10024"), { lan24.ip }, { lan24 }, std::nullopt },
        { "own netmask: /16 covers the third number", QStringLiteral("10.0.2.9"), { wide16.ip }, { wide16 },
          std::nullopt },
        { "other subnet", QStringLiteral("192.168.1.1"), { lan24.ip }, { lan24 },
          "이 컴퓨터는 192.168.0.x 망, 믹서는 192.168.1.x 망 — 서로 다른 네트워크입니다. 믹서가 붙은 와이파이 · 랜으로 "
          "바꾸세요." },
        { "port does not change it", QStringLiteral("192.168.1.1:10023"), { lan24.ip }, { lan24 },
          "이 컴퓨터는 192.168.0.x 망, 믹서는 192.168.1.x 망 — 서로 다른 네트워크입니다. 믹서가 붙은 와이파이 · 랜으로 "
          "바꾸세요." },
        { "one of two matches", QStringLiteral("172.16.4.200"), { lan24.ip, other.ip }, { lan24, other },
          std::nullopt },
        { "none of two matches", QStringLiteral("192.168.1.1"), { lan24.ip, other.ip }, { lan24, other },
          "이 컴퓨터는 192.168.0.x · 172.16.4.x 망, 믹서는 192.168.1.x 망 — 서로 다른 네트워크입니다. 믹서가 붙은 "
          "와이파이 · 랜으로 바꾸세요." },
        { "masks of addresses not listed are not used", QStringLiteral("172.16.4.200"), { lan24.ip },
          { lan24, other },
          "이 컴퓨터는 192.168.0.x 망, 믹서는 172.16.4.x 망 — 서로 다른 네트워크입니다. 믹서가 붙은 와이파이 · 랜으로 "
          "바꾸세요." },
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = StartCard::subnetWarning(c.host, c.local, c.masks);
        if (c.warning)
            EXPECT_EQ(got, std::optional<QString>(shown(*c.warning))) << c.what;
        else
            EXPECT_FALSE(got) << c.what << ": " << got.value_or(QString()).toStdString();
    }
}

TEST_F(StartCardHintsTest, PanelListsTheUsableNetworksAndWarns)
{
    named = { { QStringLiteral("wlp2s0"), QStringLiteral("192.168.0.23") },
              { QStringLiteral("docker0"), QStringLiteral("172.17.0.1") },
              { QStringLiteral("enp3s0"), QStringLiteral("10.0.0.5") } };
    masks = { { QStringLiteral("192.168.0.23"), QStringLiteral("255.255.255.0") },
              { QStringLiteral("172.17.0.1"), QStringLiteral("255.255.0.0") },
              { QStringLiteral("10.0.0.5"), QStringLiteral("255.255.255.0") } };
    // The console at the docker bridge's subnet: that interface is left out,
    // so the console counts as on another network.
    m->setHost(QStringLiteral("172.17.0.9"));
    make();
    showCard();
    // Five seconds is past the four-second search limit, and with the link off and no console
    // found the next tick brings up the hints.
    clock.advance(5);
    card->tick();
    ASSERT_TRUE(card->hints()->isVisible());
    // The order matters, as the whole list is compared: heading, networks, warning, then three
    // tips. The networks follow the order of named, without docker0.
    const QStringList expected {
        shown("이 컴퓨터"),
        QStringLiteral("Wi-Fi 192.168.0.23  ·  ") + shown("유선·USB") + QStringLiteral(" 10.0.0.5"),
        shown("이 컴퓨터는 192.168.0.x · 10.0.0.x 망, 믹서는 172.17.0.x 망 — 서로 다른 네트워크입니다. 믹서가 붙은 "
              "와이파이 · 랜으로 바꾸세요."),
        shown("믹서와 같은 공유기(랜 · 와이파이)에 이 컴퓨터가 붙어 있는지 — 앞 세 자리(192.168.0.x)가 같아야 함"),
        shown("믹서 자체 와이파이(X-AIR…)에 붙었다면 믹서 주소는 보통 192.168.1.1"),
        shown("믹서 전원 · 랜선 · 뒤쪽 네트워크 스위치(AP / LAN)를 확인 — 켜지면 목록에 저절로 뜸"),
    };
    EXPECT_EQ(card->hintTexts(), expected);

    // No usable interface: the "no network" line and no warning.
    named = { { QStringLiteral("tun0"), QStringLiteral("10.8.0.2") } };
    masks = { { QStringLiteral("10.8.0.2"), QStringLiteral("255.255.255.0") } };
    // The tick alone picks up the new lists, without reopening the card. Of the six lines above
    // only the warning goes, which leaves five.
    card->tick();
    const QStringList none = card->hintTexts();
    // Stops the test here if the list is too short, because none[1] would be out of range.
    ASSERT_GE(none.size(), 2);
    EXPECT_EQ(none[1], shown("네트워크 없음 — 와이파이 · 랜선 · USB 테더링부터"));
    EXPECT_EQ(none.size(), 5);
}

} // namespace
