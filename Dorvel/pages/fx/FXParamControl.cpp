/*
 * Builds the editor for one FX parameter and ties it to the model's value at an address. kind()
 * chooses between a key, a menu and a knob, and the constructor creates that one control. The menu
 * and knob receive the model and address and get no further handling here. The key is driven from
 * this class: refresh() shows the observed value, and pressToggle() writes the opposite one.
 */
#include "pages/fx/FXParamControl.h"

#include "controls/ChoiceMenu.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/Knob.h"
#include "controls/shared/LitKey.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A key's or a menu's caption, shrinking to 70 % before it is cut.
class ParamCaption : public QLabel {
public:
    ParamCaption(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFont(ControlFonts::font(11, QFont::DemiBold));
        QPalette pal = palette();
        QColor c = Theme::text;
        c.setAlphaF(float(c.alphaF() * 0.75));
        pal.setColor(QPalette::WindowText, c);
        setPalette(pal);
        setMinimumWidth(0);
        // Ignoring the width hint lets the layout make the caption narrower than its text, which
        // is what gives the resize handler something to shrink.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Measured at the full size of 11, not with the current font, so the caption grows back
        // when room returns. Text 100 wide in a width of 80 gets size 8.8; in 60 it stops at 7.7.
        const double natural = QFontMetricsF(ControlFonts::font(11, QFont::DemiBold)).horizontalAdvance(text());
        const double scale = natural > width() && natural > 0 ? std::max(0.7, width() / natural) : 1.0;
        setFont(ControlFonts::font(11 * scale, QFont::DemiBold));
    }
};

} // namespace

FXParamControl::Kind FXParamControl::kind(const FXParam& param)
{
    // The key is chosen when the first item is "OFF", since it shows just OFF and ON. Other
    // two-way parameters fall through to the menu if they are lists with items, or else to the
    // knob. isToggle() must imply a non-empty item list, as first() is read unchecked.
    if (param.isToggle() && param.items->first() == QLatin1String("OFF"))
        return Kind::toggle;
    if (param.isList() && param.items)
        return Kind::menu;
    return Kind::knob;
}

QString FXParamControl::label(const FXParam& param)
{
    return param.title().toUpper();
}

FXParamControl::FXParamControl(MixerModel& model, QString address, FXParam param, double knob, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , address_(std::move(address))
    , param_(std::move(param))
    , kind_(kind(param_))
    , tracker_(this, [this] { refresh(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    switch (kind_) {
    case Kind::toggle: {
        column->addWidget(new ParamCaption(label(param_), this));
        // The lit callback is a constant false because refresh() sets the light itself through
        // setLit().
        key_ = new LitKey(QStringLiteral("OFF"), [] { return false; }, LitKey::amber, 26, 12, 1, 4, this);
        key_->setFixedWidth(60);
        connect(key_, &QAbstractButton::clicked, this, &FXParamControl::pressToggle);
        control_ = key_;
        column->addWidget(key_, 0, Qt::AlignHCenter);
        break;
    }
    case Kind::menu: {
        column->addWidget(new ParamCaption(label(param_), this));
        control_ = new ChoiceMenu(model, address_, *param_.items, 74, this);
        column->addWidget(control_, 0, Qt::AlignHCenter);
        break;
    }
    case Kind::knob: {
        Knob::Options o;
        o.title = label(param_);
        o.color = Theme::accent;
        o.size = knob;
        o.resetTo = 0.5;
        // The formatter carries its own copy of the parameter, so it does not depend on this
        // object's members.
        const FXParam p = param_;
        o.format = [p](double x) { return p.text(x); };
        control_ = new Knob(model, address_, std::move(o), this);
        // The whole cell: the knob centres its face and its lines itself,
        // and a value wider than the face ("2.00k Hz") needs the cell's room.
        column->addWidget(control_);
        break;
    }
    }
    column->addStretch(1);
    // This first call also starts the observation that later changes rely on.
    refresh();
}

void FXParamControl::refresh()
{
    // Menus and knobs have no key_, so for them this returns before observing anything.
    if (!key_ || !model_)
        return;
    ObservationScope scope(tracker_);
    const ParamBox::Value& v = model_->box(address_).v();
    // A missing value or one that is not an integer reads as off; any integer but 0 is on.
    const bool on = v && v->asInt().value_or(0) != 0;
    key_->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    key_->setLit(on);
    key_->update();
}

void FXParamControl::pressToggle()
{
    if (!model_)
        return;
    const ParamBox::Value& v = model_->box(address_).peek();
    // The same test as in refresh(), so a press writes the opposite of the stored state. With no
    // value yet, the first press writes 1.
    const bool on = v && v->asInt().value_or(0) != 0;
    // A refused write brings up a tip at the key. The key's face is not touched here; it changes
    // when refresh() sees a new value.
    if (!model_->programmaticWrite(address_, OSC::Arg::i(on ? 0 : 1)))
        EditRefusalTip::tell(key_, *model_);
}
