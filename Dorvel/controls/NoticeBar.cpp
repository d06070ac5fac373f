/*
 * Lays out a bar as one row, with a stretching column for lines and keys appended after it, and
 * paints the rounded card behind them. The bar starts empty: its owner makes labels with line()
 * and places them in lines() itself, while addKey() puts its button straight into the row.
 */
#include "controls/NoticeBar.h"

#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

NoticeBar::NoticeBar(const QColor& edge, QWidget* parent)
    : QWidget(parent), edge_(edge), row_(new QHBoxLayout(this)), lines_(new QVBoxLayout)
{
    row_->setContentsMargins(12, 6, 12, 6);
    row_->setSpacing(12);
    lines_->setSpacing(4);
    row_->addLayout(lines_, 1);
}

QString NoticeBar::colourText(const QColor& c)
{
    // The alpha is kept: the default name() format would drop it and turn a translucent colour
    // opaque.
    return c.name(QColor::HexArgb);
}

QLabel* NoticeBar::line(QWidget* parent, const QColor& colour, bool semibold)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(12);
    if (semibold)
        f.setWeight(QFont::DemiBold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(colourText(colour)));
    return l;
}

QPushButton* NoticeBar::addKey(const QString& name, bool main)
{
    auto* key = new QPushButton(this);
    key->setObjectName(name);
    key->setFocusPolicy(Qt::TabFocus);
    // Inside a dialog, Enter would otherwise be able to press this key as the automatic default.
    key->setAutoDefault(false);
    if (!main) {
        key->setFlat(true);
        // The ring a flat key has no frame for: its text underlined.
        key->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; }"
                                          "QPushButton:focus { text-decoration: underline; color: %2; }")
                               .arg(colourText(Theme::dim), colourText(Theme::text)));
    }
    // Keys stand from left to right in the order they are added.
    row_->addWidget(key, 0, Qt::AlignVCenter);
    return key;
}

void NoticeBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 10, 10);
    p.fillPath(shape, Theme::raised);
    p.setPen(QPen(edge_, 1));
    p.drawPath(shape);
}
