#include "pages/channel/ChSection.h"

#include "controls/ControlFonts.h"
#include "look/Theme.h"

#include <QPainter>
#include <QPainterPath>

ChSection::ChSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), lay_(lay)
{
}

void ChSection::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    strip_ = strip;
    update();
}

void ChSection::setLay(const ChLayout& lay)
{
    if (lay == lay_)
        return;
    lay_ = lay;
    update();
}

ChSectionStandIn::ChSectionStandIn(const QString& className, MixerModel& model, const Strip& strip,
                                   const ChLayout& lay, QWidget* parent)
    : ChSection(model, strip, lay, parent), className_(className)
{
}

void ChSectionStandIn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(card, Theme::panel);
    p.setPen(QPen(chCardLine(), 1));
    p.drawPath(card);
    // The graph square the section will draw in, and the class name: a
    // name, not a sentence, so nothing to translate.
    const ChLayout& l = lay();
    p.setPen(QPen(chOffLine(), 1, Qt::DashLine));
    p.drawRect(QRectF(l.pad, l.pad + 20, l.side, l.side));
    p.setPen(Theme::faint);
    p.setFont(ControlFonts::font(12, QFont::DemiBold));
    p.drawText(QRectF(l.pad, l.pad, width() - 2 * l.pad, 18), Qt::AlignLeft | Qt::AlignVCenter, className_);
}
