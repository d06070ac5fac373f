#include "setup/NetTab.h"

#include "controls/Card.h"
#include "controls/SectionTitle.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A decimal part with an optional sign; none when it is empty, holds
// anything else or overflows 64 bits.
std::optional<qint64> netOctetPart(const QString& part)
{
    qsizetype at = 0;
    if (part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
        at = 1;
    if (at == part.size())
        return std::nullopt;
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

std::optional<QList<int>> NetTab::octets(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && netBlank(text[from]))
        ++from;
    while (to > from && netBlank(text[to - 1]))
        --to;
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

QWidget* NetTab::field(const QString& label, bool known, QWidget* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("NetTabField"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* caption = new QLabel(label, row);
    caption->setTextFormat(Qt::PlainText);
    QFont f = caption->font();
    f.setPointSizeF(12.5);
    f.setWeight(QFont::DemiBold);
    caption->setFont(f);
    QPalette ink = caption->palette();
    ink.setColor(QPalette::WindowText, known ? Theme::text : Theme::faint);
    caption->setPalette(ink);
    caption->setFixedWidth(110);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(caption, 0, Qt::AlignVCenter);
    if (content) {
        content->setParent(row);
        line->addWidget(content, 1, Qt::AlignVCenter);
    }
    if (!known) {
        auto* faint = new QGraphicsOpacityEffect(row);
        faint->setOpacity(0.55);
        row->setGraphicsEffect(faint);
        row->setEnabled(false);
    }
    return row;
}

QWidget* NetTab::helpCard(XR18Prefs::Net net, QWidget* parent)
{
    auto* card = new Card(12, parent);
    card->setObjectName(QStringLiteral("NetTabHelpCard"));
    card->column()->setSpacing(8);
    card->column()->addWidget(new SectionTitle(L10n::text(QStringLiteral("적용 전에")), nullptr, card));

    const QString warning = net == XR18Prefs::Net::ap
        ? L10n::text(QStringLiteral("AP 설정을 바꾸면 지금 믹서 WiFi 에 붙은 기기는 모두 끊김. 새 이름 · 비밀번호로 다시 "
                                    "붙여야 함. 랜선으로 붙은 상태에서 바꾸는 게 안전."))
        : L10n::text(QStringLiteral("LAN 주소를 바꾸면 이 컴퓨터가 같은 대역이 아닐 때 끊김. 고정 주소는 공유기 대역(예: "
                                    "192.168.0.x)과 맞추고, 겹치지 않게."));
    auto* caution = new QLabel(warning, card);
    caution->setObjectName(QStringLiteral("NetTabHelpWarning"));
    caution->setTextFormat(Qt::PlainText);
    caution->setWordWrap(true);
    QFont small = caution->font();
    small.setPointSizeF(11.5);
    caution->setFont(small);
    QPalette dim = caution->palette();
    dim.setColor(QPalette::WindowText, Theme::dim);
    caution->setPalette(dim);
    card->column()->addWidget(caution);

    auto* sending = new QLabel(L10n::text(QStringLiteral("전송: 바뀐 값만 → 마지막에 네트워크 다시 적용")), card);
    sending->setObjectName(QStringLiteral("NetTabHelpSending"));
    sending->setTextFormat(Qt::PlainText);
    sending->setWordWrap(true);
    QFont body = sending->font();
    body.setPointSizeF(12);
    sending->setFont(body);
    QPalette soft = sending->palette();
    soft.setColor(QPalette::WindowText, Theme::detail::white(0.55));
    sending->setPalette(soft);
    sending->setToolTip(PlainTip::of(
        L10n::text(QStringLiteral("받은 값이 있는 주소만 · 마지막에 /-action/updnet {0}"), 3 - int(net.id()))));
    card->column()->addWidget(sending);
    return card;
}
