/*
 * Shows a choice as radios and sends clicks back through the functions of a Binding. The address
 * constructor wraps a model cell in such a binding and delegates, so both kinds share build,
 * arrange and refresh. A click just calls choose; refresh decides which radio is lit from known
 * and current, at construction and when a watched cell changes.
 */
#include "pages/dynamics/ChoiceRadios.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"
#include "pages/dynamics/Radio.h"

#include <algorithm>
#include <cmath>

ChoiceRadios::ChoiceRadios(MixerModel& model, QString address, const QStringList& items, const QColor& tint,
                           QWidget* parent, double scale)
    : ChoiceRadios(items, tint,
                   Binding {
                       [m = &model, address] { return m->known(address); },
                       [m = &model, address] {
                           const ParamBox::Value& v = m->box(address).v();
                           const std::optional<int64_t> i = v ? v->asInt() : std::nullopt;
                           // Clamped before narrowing to int, so a huge value cannot wrap round to
                           // a valid index; at 1000000 it lies past the radios and none is lit.
                           return i ? int(std::clamp<int64_t>(*i, -1000000, 1000000)) : 0;
                       },
                       [this, m = &model, address](int index) {
                           if (!m->programmaticWrite(address, OSC::Arg::i(index)))
                               EditRefusalTip::tell(this, *m);
                       } },
                   parent, scale)
{
}

// A scale of zero, below zero or NaN falls back to 1.
ChoiceRadios::ChoiceRadios(const QStringList& items, const QColor& tint, Binding binding, QWidget* parent,
                           double scale)
    : QWidget(parent)
    , binding_(std::move(binding))
    , scale_(scale > 0 ? scale : 1)
    , tracker_(this, [this] { refresh(); })
{
    build(items, tint);
    refresh();
}

void ChoiceRadios::build(const QStringList& items, const QColor& tint)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* radio = new Radio(items[i], tint, 16 * scale_, 13 * scale_, this);
        connect(radio, &QAbstractButton::clicked, this, [this, i] {
            if (binding_.choose)
                binding_.choose(int(i));
        });
        radios_.push_back(radio);
    }
    arrange();
}

void ChoiceRadios::stretchTo(double height)
{
    stretch_ = height;
    arrange();
}

void ChoiceRadios::arrange()
{
    int w = 0;
    for (Radio* r : radios_)
        w = std::max(w, r->sizeHint().width());
    const size_t n = radios_.size();
    const double row = rowHeight * scale_, gap = spacing * scale_;
    // n is unsigned, so the guard keeps n - 1 from wrapping when the list is empty.
    const double total = stretch_ > 0 ? stretch_ : n * row + (n > 0 ? (n - 1) * gap : 0);
    const double step = stretch_ > 0 && n > 0 ? stretch_ / n : row + gap;
    const double h = stretch_ > 0 ? step : row;
    // Each top is rounded from i * step, so rounding errors do not add up: 6 radios stretched to
    // 140 have a step of 23.33 and start at 0, 23, 47, 70, 93 and 117.
    for (size_t i = 0; i < n; ++i)
        radios_[i]->setGeometry(0, int(std::round(i * step)), w, int(std::round(h)));
    setFixedSize(w, int(std::ceil(total)));
}

void ChoiceRadios::refresh()
{
    bool isKnown = false;
    int current = -1;
    {
        ObservationScope scope(tracker_);
        // While the value is unknown, current is not called, so the watch then rests on what known
        // reads.
        isKnown = binding_.known && binding_.known();
        if (isKnown && binding_.current)
            current = binding_.current();
    }
    for (size_t i = 0; i < radios_.size(); ++i) {
        radios_[i]->setEnabled(isKnown);
        radios_[i]->setOn(isKnown && current == int(i));
    }
}

int ChoiceRadios::lit() const
{
    for (size_t i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isOn())
            return int(i);
    return -1;
}
