// The connection card's network hints: this computer's networks, the
// warning when the console is on none of their subnets, and the usual
// causes of a console that does not answer.
#include "start/StartCard.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "start/StartupText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Tunnels, bridges and virtual links of containers and VMs never reach a
// console, so they are neither listed nor used for the subnet test.
const QStringList leftOut { QStringLiteral("tun"),    QStringLiteral("tap"),   QStringLiteral("wg"),
                            QStringLiteral("docker"), QStringLiteral("br-"),   QStringLiteral("virbr"),
                            QStringLiteral("veth"),   QStringLiteral("utun"),  QStringLiteral("ipsec"),
                            QStringLiteral("bridge") };

// The usual causes, in the order shown.
const char* const hintSources[] = {
    "믹서와 같은 공유기(랜 · 와이파이)에 이 컴퓨터가 붙어 있는지 — 앞 세 자리(192.168.0.x)가 같아야 함",
    "믹서 자체 와이파이(X-AIR…)에 붙었다면 믹서 주소는 보통 192.168.1.1",
    "믹서 전원 · 랜선 · 뒤쪽 네트워크 스위치(AP / LAN)를 확인 — 켜지면 목록에 저절로 뜸",
};

// The panel's tinted background.
class HintsPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The outline is pulled in by half a pixel on each side so that the 1 px stroke, centred on
    // the path, fills whole pixels and stays inside the widget. Fill and stroke share one theme
    // colour and differ only in opacity.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = Theme::solo;
        fill.setAlphaF(0.06f);
        QColor stroke = Theme::solo;
        stroke.setAlphaF(0.25f);
        p.setPen(QPen(stroke, 1));
        p.setBrush(fill);
        p.drawRoundedRect(shape, 10, 10);
    }
};

// The bullet of a hint line: a small faint dot sitting 2 px above the first
// line's baseline.
class Bullet : public QWidget {
public:
    // The widget is exactly one text line high in the label's font. Aligned to the top next to a
    // wrapped label, it therefore marks the first line, however many lines follow.
    Bullet(const QFontMetrics& metrics, QWidget* parent) : QWidget(parent), ascent_(metrics.ascent())
    {
        setFixedSize(4, metrics.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::faint);
        // With an ascent of 12 the dot spans y 6 to 10, which leaves 2 px down to the baseline at
        // 12.
        p.drawEllipse(QRectF(0, ascent_ - 2 - 4, 4, 4));
    }

private:
    int ascent_;
};

} // namespace

// Turns an interface name into its label by prefix, case-sensitively. The left-out prefixes must
// be tested first, because the last return hands back an unrecognised name as it is: "docker0"
// would otherwise be listed under its own name. "wlan0" gives Wi-Fi, "enp3s0" the wired label, and
// "br0" stays "br0", since only "br-" and "bridge" are left out.
std::optional<QString> StartCard::networkLabel(const QString& name)
{
    for (const QString& prefix : leftOut) {
        if (name.startsWith(prefix))
            return std::nullopt;
    }
    if (name.startsWith(QLatin1String("wl")))
        return QStringLiteral("Wi-Fi");
    if (name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("eth"))
        || name.startsWith(QLatin1String("usb")))
        return L10n::text(QStringLiteral("유선·USB"));
    return name;
}

// Keeps the interfaces that have a label, in the order given. refreshHints() relies on this: it
// dereferences the label of each entry without testing it.
std::vector<UDPSocket::NamedAddress> StartCard::computerNetworks(const std::vector<UDPSocket::NamedAddress>& all)
{
    std::vector<UDPSocket::NamedAddress> out;
    for (const UDPSocket::NamedAddress& a : all) {
        if (networkLabel(a.name))
            out.push_back(a);
    }
    return out;
}

std::optional<QString> StartCard::subnetWarning(const QString& host, const QStringList& localAddresses,
                                                const std::vector<UDPSocket::AddressMask>& masks)
{
    const QStringList hostPieces = host.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString console = hostPieces.isEmpty() ? QString() : hostPieces.front();
    const QStringList octets = console.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // A host name such as "mixer.local" gives two pieces rather than four, so it ends here without
    // a warning.
    if (octets.size() != 4 || console.startsWith(QLatin1String("127.")) || localAddresses.isEmpty())
        return std::nullopt;
    const QString consoleNet = octets.mid(0, 3).join(QLatin1Char('.'));

    for (const UDPSocket::AddressMask& pair : masks) {
        // Only interfaces in the caller's list count. refreshHints() passes the filtered list, so
        // a container bridge whose subnet happens to hold the console does not silence the
        // warning.
        if (!localAddresses.contains(pair.ip))
            continue;
        const std::optional<uint32_t> ip = UDPSocket::v4(pair.ip);
        const std::optional<uint32_t> mixer = UDPSocket::v4(console);
        const std::optional<uint32_t> mask = UDPSocket::v4(pair.mask);
        // A pair that does not parse proves nothing either way, so the search goes on with the
        // next one.
        if (!ip || !mixer || !mask)
            continue;
        // One interface on the console's subnet is enough; the others no longer matter.
        if ((*mask & *ip) == (*mask & *mixer))
            return std::nullopt;
    }

    QStringList nets;
    for (const QString& address : localAddresses) {
        const QStringList parts = address.split(QLatin1Char('.'));
        bool whole = parts.size() == 4;
        for (const QString& part : parts)
            whole = whole && !part.isEmpty();
        if (whole)
            nets << parts.mid(0, 3).join(QLatin1Char('.')) + QStringLiteral(".x");
    }
    return L10n::text(QStringLiteral("이 컴퓨터는 {0} 망, 믹서는 {1}.x 망 — 서로 다른 네트워크입니다. "
                                     "믹서가 붙은 와이파이 · 랜으로 바꾸세요."),
                      nets.join(QStringLiteral(" · ")), consoleNet);
}

std::optional<QString> StartCard::subnetWarning(const QStringList& localAddresses) const
{
    // Calling an empty std::function throws, so an unset listing is replaced by an empty one.
    return subnetWarning(m_.host(), localAddresses, masks_ ? masks_() : std::vector<UDPSocket::AddressMask>());
}

void StartCard::setInterfaces(std::function<std::vector<UDPSocket::NamedAddress>()> named,
                              std::function<std::vector<UDPSocket::AddressMask>()> masks)
{
    // Both listings are replaced before refresh() runs, so it never sees a new one paired with an
    // old one.
    named_ = std::move(named);
    masks_ = std::move(masks);
    refresh();
}

// Builds one bullet line. The object name given to the text label is the key by which
// refreshHints() and hintTexts() find it again, so it must stay the same in all three places.
QWidget* StartCard::hint(const QString& text, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("startcard-hint"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QColor ink = Qt::white;
    ink.setAlphaF(0.75f);
    QLabel* label = StartupText::label(line, 12.5, QFont::Normal, ink);
    label->setObjectName(QStringLiteral("startcard-hint-text"));
    label->setWordWrap(true);
    label->setText(text);
    // The bullet takes its metrics from the label's font, so the label has to be set up before it.
    row->addWidget(new Bullet(QFontMetrics(label->font()), line), 0, Qt::AlignTop);
    row->addWidget(label, 1, Qt::AlignTop);
    return line;
}

// Creates the panel's widgets once. refreshHints() and hintTexts() use these pointers without a
// null check, so this has to run before either of them.
void StartCard::buildHints(QVBoxLayout* column)
{
    hints_ = new HintsPanel(this);
    hints_->setObjectName(QStringLiteral("startcard-hints"));
    auto* lines = new QVBoxLayout(hints_);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->setSpacing(6);

    auto* network = new QHBoxLayout;
    network->setSpacing(6);
    hintsHere_ = StartupText::label(hints_, 12, QFont::DemiBold, Theme::dim);
    network->addWidget(hintsHere_, 0, Qt::AlignTop);
    hintsNetworks_ = StartupText::label(hints_, 12, QFont::Medium, Theme::text);
    hintsNetworks_->setObjectName(QStringLiteral("startcard-networks"));
    hintsNetworks_->setFont(Theme::digitsFont(hintsNetworks_->font()));
    hintsNetworks_->setWordWrap(true);
    network->addWidget(hintsNetworks_, 1, Qt::AlignTop);
    hintsNone_ = StartupText::label(hints_, 12.5, QFont::DemiBold, Theme::mute);
    hintsNone_->setObjectName(QStringLiteral("startcard-no-network"));
    hintsNone_->setWordWrap(true);
    // This label shares the row with the network list, and refreshHints() shows one of the two at
    // a time.
    network->addWidget(hintsNone_, 1, Qt::AlignTop);
    lines->addLayout(network);

    hintsWarning_ = StartupText::label(hints_, 13, QFont::Bold, Theme::solo);
    hintsWarning_->setObjectName(QStringLiteral("startcard-subnet-warning"));
    hintsWarning_->setWordWrap(true);
    lines->addWidget(hintsWarning_);

    for (const char* source : hintSources) {
        QWidget* line = hint(L10n::text(QString::fromUtf8(source)), hints_);
        // Lines are stored in the order of hintSources, because refreshHints() pairs the two by
        // index.
        hintLines_.push_back(line);
        lines->addWidget(line);
    }
    column->addWidget(hints_);
}

void StartCard::refreshHints()
{
    // Enumerated afresh each time, so a network that comes up shows at once.
    const std::vector<UDPSocket::NamedAddress> nets =
        computerNetworks(named_ ? named_() : std::vector<UDPSocket::NamedAddress>());
    QStringList entries;
    QStringList local;
    for (const UDPSocket::NamedAddress& n : nets) {
        entries << *networkLabel(n.name) + QLatin1Char(' ') + n.ip;
        local << n.ip;
    }
    hintsHere_->setText(L10n::text(QStringLiteral("이 컴퓨터")));
    hintsNetworks_->setText(entries.join(QStringLiteral("  ·  ")));
    hintsNetworks_->setVisible(!nets.empty());
    hintsNone_->setText(L10n::text(QStringLiteral("네트워크 없음 — 와이파이 · 랜선 · USB 테더링부터")));
    hintsNone_->setVisible(nets.empty());

    // Passes the same addresses that are listed above, so the warning speaks only of networks the
    // user can see in the panel.
    const std::optional<QString> warning = subnetWarning(local);
    hintsWarning_->setText(warning.value_or(QString()));
    hintsWarning_->setVisible(warning.has_value());

    // The texts are looked up again on each refresh, so a line follows what L10n returns now
    // rather than what it returned when the line was built.
    for (size_t k = 0; k < hintLines_.size(); ++k) {
        if (auto* label = hintLines_[k]->findChild<QLabel*>(QStringLiteral("startcard-hint-text")))
            label->setText(L10n::text(QString::fromUtf8(hintSources[k])));
    }
}

QStringList StartCard::hintTexts() const
{
    QStringList out;
    // Visibility is asked relative to the card, so the answer does not depend on the card itself
    // being on screen.
    if (!hints_->isVisibleTo(this))
        return out;
    for (QLabel* label : { hintsHere_, hintsNetworks_, hintsNone_, hintsWarning_ }) {
        if (label->isVisibleTo(hints_))
            out << label->text();
    }
    for (QWidget* line : hintLines_) {
        if (auto* label = line->findChild<QLabel*>(QStringLiteral("startcard-hint-text")))
            out << label->text();
    }
    return out;
}
