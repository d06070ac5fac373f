/*
 * Builds the auto mix block of one strip: two round keys for the group, a weight bar with its
 * reading, and a gain reduction scale. Both keys write the same group address, with 1 for X, 2 for
 * Y and 0 for neither, so a strip is in one group at most. The section's refresh() reads group and
 * weight under its tracker and passes the results down as key opacity, reading text and group
 * membership. The keys also track the model themselves while painting.
 */
#include "pages/main/AutoMixSection.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/main/GRScale.h"
#include "pages/main/MainTitles.h"
#include "pages/main/WeightBar.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Plain caption shared by "Assign", "Weight" and "GR". The layout that takes it sets its place,
// and refresh() tints "Assign" again later.
QLabel* autoMixLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ControlFonts::font(12.5, QFont::DemiBold));
    tintLabel(*label, Theme::text, 0.75);
    return label;
}

} // namespace

// ---- AutoMixKey ------------------------------------------------------------------

AutoMixKey::AutoMixKey(MixerModel& model, QString address, QString letter, int group, QWidget* parent)
    : QAbstractButton(parent), model_(&model), address_(std::move(address)), letter_(std::move(letter)), group_(group),
      tracker_(this, [this] { update(); })
{
    setFixedSize(40, 40);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A lit key writes 0 to leave the group and an unlit one writes its own number, so
        // pressing Y on a strip in X replaces 1 with 2 in one write. When the model does not
        // accept the edit, the tip says so at the key.
        if (model_ && !model_->setInt(address_, lit() ? 0 : group_))
            EditRefusalTip::tell(this, *model_);
    });
}

// Gives 0 for no model, no value yet and a value that is not an integer. An unknown group
// therefore looks like no group here, and only the dimming set by the section tells them apart.
int64_t AutoMixKey::current() const
{
    if (!model_)
        return 0;
    const ParamBox::Value& v = model_->box(address_).v();
    return v ? v->asInt().value_or(0) : 0;
}

QString AutoMixKey::tooltip() const
{
    return L10n::text(QStringLiteral("오토믹스 그룹 {0} "), letter_) +
           L10n::text(lit() ? QStringLiteral("빼기") : QStringLiteral("넣기"));
}

void AutoMixKey::setOpacity(double opacity)
{
    // The section calls this on each refresh, weight changes included, so an equal value must not
    // cause a repaint.
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
}

bool AutoMixKey::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // The text is made at the moment it is shown, so it fits the current key state and
        // language without being kept up to date.
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tooltip(), this);
        return true;
    }
    return QAbstractButton::event(e);
}

void AutoMixKey::paintEvent(QPaintEvent*)
{
    // Must be open before the key state is read, or a change of group would not repaint the key.
    ObservationScope scope(tracker_);
    const bool on = lit();
    const QRectF r(0, 0, width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity_);
    p.setPen(Qt::NoPen);
    // An opaque or translucent accent may follow on top: the lit gradient fades to 0.4 alpha, so
    // this disc shows through it.
    p.setBrush(Theme::raised);
    p.drawEllipse(r);
    if (on) {
        // The radius is 0.85 * 40 / 2 = 17 pixels. Beyond it the gradient goes on with its last
        // colour, so the rim tint fills the remaining 3 pixels.
        QRadialGradient g(r.center(), 0.85 * r.width() / 2);
        QColor mid = Theme::accent;
        mid.setAlphaF(0.7f);
        QColor rim = Theme::accent;
        rim.setAlphaF(0.4f);
        g.setColorAt(0, Theme::accent);
        g.setColorAt(0.5, mid);
        g.setColorAt(1, rim);
        p.setBrush(g);
        p.drawEllipse(r);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 1.2));
        // Inset by half the pen width of 1.2, so the outline is not cut off at the widget's edge.
        p.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    }
    QColor ink = on ? QColor::fromRgbF(0, 0, 0, 0.85f) : Theme::text;
    if (!on)
        ink.setAlphaF(ink.alphaF() * 0.85f);
    p.setPen(ink);
    p.setFont(ControlFonts::font(16, QFont::Black));
    p.drawText(r, Qt::AlignCenter, letter_);
}

// ---- AutoMixSection ----------------------------------------------------------------

QString AutoMixSection::weightText(bool known, std::optional<double> value)
{
    if (!known)
        return L10n::text(QStringLiteral("대기"));
    // A value that is known but not a float counts as 0 and so reads "-12.0 dB".
    const double f = value.value_or(0);
    // Linear over 24 dB: 0 gives -12, 0.5 gives 0 and 1 gives +12. Written as !(f > 0) so that NaN
    // also ends at -12, and larger values stop at +12.
    const double dB = !(f > 0) ? -12.0 : 24 * std::min(f, 1.0) - 12;
    QString text = QString::number(dB, 'f', 1);
    // A value just under the centre rounds to minus zero: 0.499 gives -0.024 dB, printed "-0.0".
    // It has to be replaced before the sign test below, which then makes it "+0.0".
    if (text == QStringLiteral("-0.0"))
        text = QStringLiteral("0.0");
    if (!text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('+'));
    return text + QStringLiteral(" dB");
}

AutoMixSection::AutoMixSection(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model), strip_(strip), tracker_(this, [this] { refresh(); })
{
    const QString group = strip.base() + QStringLiteral("/automix/group");
    const QString weight = strip.base() + QStringLiteral("/automix/weight");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new SubTitle(QStringLiteral("Auto Mix"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(18);
    column->addWidget(title);

    auto* assign = new QHBoxLayout;
    assign->setSpacing(14);
    assign->addStretch(1);
    x_ = new AutoMixKey(model, group, QStringLiteral("X"), 1, this);
    y_ = new AutoMixKey(model, group, QStringLiteral("Y"), 2, this);
    assign_ = autoMixLabel(QStringLiteral("Assign"), this);
    assign->addWidget(x_);
    assign->addWidget(assign_);
    assign->addWidget(y_);
    assign->addStretch(1);
    column->addLayout(assign);

    auto* meters = new QHBoxLayout;
    meters->setSpacing(26);
    meters->addStretch(1);
    auto* weightColumn = new QVBoxLayout;
    weightColumn->setSpacing(6);
    weight_ = new QLabel(this);
    weight_->setTextFormat(Qt::PlainText);
    weight_->setAlignment(Qt::AlignCenter);
    weight_->setFixedHeight(18);
    weight_->setFont(ControlFonts::font(14, QFont::DemiBold, true));
    tintLabel(*weight_, Theme::text);
    weightColumn->addWidget(weight_);
    bar_ = new WeightBar(model, weight, this);
    bar_->setFixedWidth(64);
    weightColumn->addWidget(bar_);
    weightColumn->addWidget(autoMixLabel(QStringLiteral("Weight"), this));
    weightColumn->addStretch(1);
    meters->addLayout(weightColumn);

    // Scale and caption share a widget of their own, so one tooltip can serve both.
    auto* grHolder = new QWidget(this);
    L10n::follow(grHolder, [grHolder] {
        grHolder->setToolTip(L10n::text(QStringLiteral("오토믹스 GR (/meters/7) — 그룹에 어사인한 채널만")));
    });
    auto* grColumn = new QVBoxLayout(grHolder);
    grColumn->setContentsMargins(0, 0, 0, 0);
    grColumn->setSpacing(6);
    // This column has no reading on top, so it leaves the 18 pixels that the weight reading takes
    // beside it.
    grColumn->addSpacing(18);
    scale_ = new GRScale(strip, false, grHolder, hub, clock);
    scale_->setFixedWidth(50);
    grColumn->addWidget(scale_);
    grColumn->addWidget(autoMixLabel(QStringLiteral("GR"), grHolder));
    grColumn->addStretch(1);
    meters->addWidget(grHolder);
    meters->addStretch(1);
    column->addLayout(meters, 1);
    // Comes last because refresh() uses the keys, labels and scale made above. This first call
    // also starts the tracking.
    refresh();
}

void AutoMixSection::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    ObservationScope scope(tracker_);
    const QString group = strip_.base() + QStringLiteral("/automix/group");
    const QString weight = strip_.base() + QStringLiteral("/automix/weight");
    // Until the group is known, the keys and "Assign" are dimmed together; the label then gets
    // 0.75 * 0.45, about 0.34.
    const double rowOpacity = m.known(group) ? 1.0 : 0.45;
    x_->setOpacity(rowOpacity);
    y_->setOpacity(rowOpacity);
    tintLabel(*assign_, Theme::text, 0.75 * rowOpacity);
    const ParamBox::Value& w = m.box(weight).v();
    std::optional<double> f;
    if (w && w->asFloat())
        f = double(*w->asFloat());
    weight_->setText(weightText(m.known(weight), f));
    const ParamBox::Value& g = m.box(group).v();
    // Only a known group above 0 counts as membership; no value and 0 both give false.
    scale_->setInGroup(g && g->asInt().value_or(0) > 0);
}
