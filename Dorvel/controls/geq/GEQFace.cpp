/*
 * Hands each part of one Fields record to the layer that draws it: set compares the whole record
 * and goes through apply, while setValues is the short path that touches the moving layer alone.
 */
#include "controls/geq/GEQFace.h"

#include "controls/geq/GEQFaceLayers.h"
#include "controls/geq/GEQLEDs.h"

GEQFace::GEQFace(QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), panel_(new GEQPanelLayer(this)), moving_(new GEQMovingLayer(this)), leds_(new GEQLEDs(this, hub, clock))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    leds_->hide();
    // set returns early on equal fields, so the defaults have to reach the layers here.
    apply();
}

void GEQFace::set(const Fields& fields)
{
    if (fields == f_)
        return;
    f_ = fields;
    apply();
}

void GEQFace::setValues(const GEQValues& values)
{
    if (values == f_.values)
        return;
    f_.values = values;
    moving_->set({ f_.banks, f_.values, f_.master });
}

void GEQFace::apply()
{
    panel_->set({ f_.banks, f_.title, f_.accent, f_.master, f_.highlight });
    moving_->set({ f_.banks, f_.values, f_.master });
    if (f_.meter.isNone()) {
        leds_->hide();
    } else {
        leds_->set(f_.banks, f_.meter);
        leds_->show();
    }
}

void GEQFace::resizeEvent(QResizeEvent*)
{
    for (QWidget* layer : { static_cast<QWidget*>(panel_), static_cast<QWidget*>(moving_), static_cast<QWidget*>(leds_) })
        layer->setGeometry(rect());
}
