/*
 * Turns the plan of one rack control into a live widget on a face. The view held in the variant
 * decides which widget class is built, and the parameter number decides what it is bound to.
 * Placement reads the widget's current size, so a widget has to be sized before it is centred. The
 * two small widget classes here only draw and let the mouse through to what lies beneath.
 */
#include "rack/RackItem.h"

#include "fx/FXTable.h"
#include "rack/RackButton.h"
#include "rack/RackLadder.h"
#include "rack/RackPaint.h"
#include "rack/RackReadout.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// The caption under a readout of the art faces: plain, untranslated text.
class RackReadoutCaption : public QWidget {
public:
    RackReadoutCaption(QString text, double k, QWidget* parent) : QWidget(parent), text_(std::move(text)), k_(k)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // This font() hides QWidget::font and reads k_, which the initialiser list has already set
        // by now.
        const QFontMetricsF metrics(font());
        resize(int(std::ceil(metrics.horizontalAdvance(text_) + 2)), int(std::ceil(metrics.height())));
    }

    QFont font() const { return RackPaint::monoFont(7.5 * k_, QFont::DemiBold); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        RackPaint::text(p, rect(), text_, font(), 0.5, Qt::AlignHCenter, QColor::fromRgbF(0.42f, 0.86f, 1.0f, 0.8f), {});
    }

private:
    QString text_;
    double k_;
};

// A decoration picture of a plain face; takes no clicks.
class RackDecoView : public QWidget {
public:
    RackDecoView(QImage image, QSizeF size, QWidget* parent) : QWidget(parent), image_(std::move(image))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), image_);
    }

private:
    QImage image_;
};

} // namespace

void placeRackCentre(QWidget* w, const QPointF& centre)
{
    // Rounds to whole pixels: centre 100 and width 41 give 79.5, so the left edge goes to 80.
    w->move(int(std::lround(centre.x() - w->width() / 2.0)), int(std::lround(centre.y() - w->height() / 2.0)));
}

QWidget* RackItem::make(MixerModel& m, int slot, const FXType& type, QWidget* face) const
{
    // Checked before the view is chosen, so a decoration needs a valid p too, and the default p of
    // 0 builds nothing.
    if (p < 1 || p > int64_t(type.params.size()))
        return nullptr;
    const QString address = FXTable::par(slot, p);
    const FXParam& param = type.params[size_t(p - 1)];
    QWidget* made = nullptr;
    if (const Knob* v = as<Knob>()) {
        RackKnob::Options o = v->options;
        // The item's own fixed value replaces whatever the options carry, since the widget decides
        // from its options whether it is frozen.
        o.fixed = fixed;
        made = new RackKnob(m, address, param, o, face);
    } else if (const Slider* v = as<Slider>()) {
        RackSlider::Options o = v->options;
        o.fixed = fixed;
        made = new RackSlider(m, address, param, o, face);
    } else if (const Sprite* v = as<Sprite>()) {
        RackSprite::Options o = v->options;
        o.fixed = fixed;
        made = new RackSprite(m, address, param, o, face);
    } else if (const Ladder* v = as<Ladder>()) {
        // The ladder places itself from the control's fields.
        return new RackLadder(m, address, param, v->c, v->k, fixed, v->art, face);
    } else if (const Deco* v = as<Deco>()) {
        made = new RackDecoView(v->image, v->size, face);
    } else if (const Readout* v = as<Readout>()) {
        made = new RackReadout(m, address, param, v->c, v->k, fixed, v->box, face);
        if (v->caption) {
            // The caption is a sibling of the readout, owned by the face. It is not returned, so
            // moving or hiding the returned widget leaves it where it is.
            auto* caption = new RackReadoutCaption(*v->caption, v->k, face);
            placeRackCentre(caption, v->captionCentre);
        }
    } else if (const Button* v = as<Button>()) {
        made = new RackButton(m, address, param, v->size, fixed, face);
    }
    // A ladder has returned by now: centring it would undo the geometry it set from its rows.
    if (made)
        placeRackCentre(made, centre);
    return made;
}
