/*
 * Builds the EQ page's band controls from smaller controls, each bound to a mixer address put
 * together from the strip's base and the band number. The two band widgets read the band type
 * under a tracker and run sync() again when it changes, which passes colours, fading and, for the
 * bars, addresses down to the children. The low cut does its tracked read while painting instead.
 * Edits go straight from the child controls to the model, so the widgets here hold only the strip,
 * the band and the selection.
 */
#include "pages/eq/EQBandParts.h"

#include "console/Law.h"
#include "controls/ChoiceMenu.h"
#include "look/OKLab.h"
#include "controls/ControlFonts.h"
#include "controls/ValueText.h"
#include "controls/graph/LowCutKey.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/eq/BandPowerKey.h"
#include "pages/eq/EQBandPower.h"
#include "pages/eq/EQBar.h"
#include "pages/eq/EQValueField.h"
#include "xair/XR18Choices.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QString partsPrefix(const Strip& strip, int band)
{
    // Ends in a slash so that callers append just the parameter: "/ch/01" and band 2 give
    // "/ch/01/eq/2/", then "g", "f", "q" or "type".
    return strip.base() + QStringLiteral("/eq/") + QString::number(band) + QLatin1Char('/');
}

QColor partsBandColour(int band)
{
    // Bands count from 1 and wrap round six colours. The added 6 keeps the index valid for numbers
    // below 1: band 7 gives index 0, and band 0 gives (-1 + 6) % 6 = 5.
    return Theme::band[size_t(((band - 1) % 6 + 6) % 6)];
}

// Q 10 at 0 to 0.3 at 1; whole numbers from 10 up.
QString partsQText(double x)
{
    const double q = Law::log(x, 10, 0.3);
    return Law::fixedText(q, q < 10 ? 1 : 0);
}

QString partsHzText(double x)
{
    return Law::eqHzText(Law::log(x, 20, 20000));
}

bool partsCut(MixerModel& m, const QString& typeAddress)
{
    // A type that has not arrived, or is not an integer, counts as a cut, so gain and Q start
    // faded and light up once a type other than 0 or 5 is known.
    const ParamBox::Value& v = m.box(typeAddress).v();
    const std::optional<int64_t> t = v ? v->asInt() : std::nullopt;
    return !t || *t == 0 || *t == 5;
}

// Draws a greyed band's column without colour at half opacity.
class BandGreyEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        // Pixmap and offset are both in device pixels, which is why the painter's transform is
        // cleared before the image is drawn back.
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset);
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = line[x];
                // The weights add up to 32, so the division keeps grey within 0 to 255; pure red
                // gives 255 * 11 / 32 = 87. As a weighted mean of premultiplied channels it also
                // cannot exceed alpha, so the pixel stays valid in this format.
                const int g = (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32;
                line[x] = qRgba(g, g, g, qAlpha(c));
            }
        }
        image.setDevicePixelRatio(source.devicePixelRatio());
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->setOpacity(0.5);
        painter->drawImage(offset, image);
        painter->restore();
    }
};

// The band's name as a key that picks the band.
class BandHeader : public QAbstractButton {
public:
    BandHeader(QString name, QColor colour, QWidget* parent) : QAbstractButton(parent), colour_(colour)
    {
        setText(name);
        setFixedHeight(24);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // Setting this does not repaint; BandColumn::sync() calls update() after it.
    bool lit = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? colour_ : Theme::raised);
        p.drawRoundedRect(QRectF(rect()), 5, 5);
        p.setFont(ControlFonts::font(13, QFont::Bold));
        p.setPen(lit ? QColor::fromRgbF(0, 0, 0, 0.85f) : colour_);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    QColor colour_;
};

} // namespace

// ---- selected band bars -------------------------------------------------------

SelectedBandBars::SelectedBandBars(MixerModel& model, const Strip& strip, int band, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), band_(band), tracker_(this, [this] { sync(); })
{
    // Title and bipolar are fixed here, since EQBar::setBand() does not take them. The frequency
    // reset and the fading are provisional until the sync() at the end sets them for the band.
    const QColor c = partsBandColour(band);
    const QString q = partsPrefix(strip, band);
    bars_[0] = new EQBar(model, QStringLiteral("Gain"), q + QStringLiteral("g"),
                         [](double x) { return EQUI::gainText(x) + QStringLiteral(" dB"); }, 0.5, true, c, false, this);
    bars_[1] = new EQBar(model, QStringLiteral("Frequency"), q + QStringLiteral("f"),
                         [](double x) { return partsHzText(x) + QStringLiteral(" Hz"); }, 0.5, false, c, false, this);
    bars_[2] = new EQBar(model, QStringLiteral("Quality"), q + QStringLiteral("q"), partsQText, EQUI::defaultQ, false, c,
                         false, this);
    setMinimumHeight(24 * 4 + 15);
    sync();
}

EQBar* SelectedBandBars::bar(int row) const
{
    return row >= 0 && row < 3 ? bars_[row] : nullptr;
}

void SelectedBandBars::setBand(const Strip& strip, int band)
{
    if (strip_ == strip && band_ == band)
        return;
    strip_ = strip;
    band_ = band;
    sync();
}

void SelectedBandBars::sync()
{
    bool noGain = true;
    {
        // The scope covers just the type read, so the type is what brings sync() back; the bars
        // track their own values when they paint.
        ObservationScope scope(tracker_);
        noGain = partsCut(model_, partsPrefix(strip_, band_) + QStringLiteral("type"));
    }
    const QColor c = partsBandColour(band_);
    const QString q = partsPrefix(strip_, band_);
    const double hz = EQUI::defaultHz(strip_.eqBands(), band_);
    // Turns the default frequency into a position on the 20 to 20000 Hz scale, a span of 1000 to
    // 1. A default of 200 Hz would give log(10) / log(1000), about 0.33. The clamp keeps the reset
    // a legal position.
    const double freqReset = std::clamp(std::log(hz / 20) / std::log(1000.0), 0.0, 1.0);
    bars_[0]->setBand(q + QStringLiteral("g"), [](double x) { return EQUI::gainText(x) + QStringLiteral(" dB"); }, 0.5,
                      c, noGain);
    bars_[1]->setBand(q + QStringLiteral("f"), [](double x) { return partsHzText(x) + QStringLiteral(" Hz"); },
                      freqReset, c, false);
    bars_[2]->setBand(q + QStringLiteral("q"), partsQText, EQUI::defaultQ, c, noGain);
    update();
}

void SelectedBandBars::paintEvent(QPaintEvent*)
{
    const QStringList names = EQUI::names(strip_.eqBands());
    // A band outside the list gets an empty name rather than an index error; the number is still
    // drawn. The text starts at 78, the bars' title width plus gap, so it lines up with the left
    // end of their tracks.
    const QString name = band_ >= 1 && band_ <= names.size() ? names.at(band_ - 1) : QString();
    QPainter p(this);
    p.setFont(ControlFonts::font(12, QFont::Bold));
    p.setPen(partsBandColour(band_));
    p.drawText(QRectF(78, 0, width() - 78, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(band_) + QStringLiteral(" · ") + name);
}

void SelectedBandBars::resizeEvent(QResizeEvent*)
{
    // Rows are 24 high and 5 apart. The heading takes the first, the bars start at 29, 58 and 87,
    // and the last ends at 111, the minimum height.
    for (int k = 0; k < 3; ++k)
        bars_[k]->setGeometry(0, 29 * (k + 1), width(), 24);
}

// ---- low cut --------------------------------------------------------------------

LowCut::LowCut(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), tracker_(this, [this] { update(); })
{
    key_ = new LowCutKey(model, strip.base() + QStringLiteral("/preamp/hpon"), Theme::band[2], this);
    field_ = new EQValueField(model, strip.base() + QStringLiteral("/preamp/hpf"),
                              [](double x) { return Law::eqHzText(Law::log(x, 20, 400)); }, QStringLiteral("Hz"),
                              Theme::text, false, {}, this);
    key_->move(0, 13);
    field_->setGeometry(48, 0, 102, 24);
    setFixedSize(150, 53);
}

void LowCut::setStrip(const Strip& strip)
{
    // The children hold full addresses of their own, so both must be moved along with strip_, or
    // they would go on editing the old strip.
    strip_ = strip;
    key_->setAddress(strip.base() + QStringLiteral("/preamp/hpon"));
    field_->setAddress(strip.base() + QStringLiteral("/preamp/hpf"));
    update();
}

void LowCut::paintEvent(QPaintEvent*)
{
    {
        // This read ties the widget to the on switch, so switching it repaints the widget, and
        // that repaint is what recolours the field. An unknown state keeps the plain text colour.
        ObservationScope scope(tracker_);
        const ParamBox::Value& v = model_.box(strip_.base() + QStringLiteral("/preamp/hpon")).v();
        const std::optional<int64_t> on = v ? v->asInt() : std::nullopt;
        field_->setColor(on && *on != 0 ? Theme::band[2] : Theme::text);
    }
    QPainter p(this);
    QColor ink = Theme::text;
    ink.setAlphaF(0.7f);
    p.setPen(ink);
    p.setFont(ControlFonts::font(12, QFont::Medium));
    p.drawText(QRectF(48, 29, 102, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Low Cut"));
}

// ---- band column ----------------------------------------------------------------

BandColumn::BandColumn(MixerModel& model, const Strip& strip, int band, bool selected, std::function<void()> select,
                       QWidget* parent, EQBandPower* power)
    : QWidget(parent)
    , model_(model)
    , powerStore_(power ? *power : EQBandPower::shared())
    , strip_(strip)
    , band_(band)
    , selected_(selected)
    , select_(std::move(select))
    , tracker_(this, [this] { sync(); })
{
    // Strip and band have no setter, so the addresses built here hold for the column's whole life;
    // another band needs another column. The sync() at the end needs the header and the fields to
    // exist already.
    const QString p = partsPrefix(strip, band);
    const QColor c = partsBandColour(band);
    header_ = new BandHeader(name(strip, band), c, this);
    connect(header_, &QAbstractButton::clicked, this, [this] {
        if (select_)
            select_();
    });
    powerKey_ = new BandPowerKey(model, p + QStringLiteral("g"), c, this, &powerStore_);
    // The general type list is a fallback: where the model's profile describes this address as a
    // choice, its items replace the list.
    QStringList items = XR18::eqTypes();
    const ParamKind kind = model.profile().kind(p + QStringLiteral("type"));
    if (const ParamKind::Choice* choice = kind.asChoice())
        items = choice->items;
    menu_ = new ChoiceMenu(model, p + QStringLiteral("type"), items, 60, this);
    menu_->installEventFilter(this);
    const auto touch = [this] {
        if (select_)
            select_();
    };
    fields_[0] = new EQValueField(model, p + QStringLiteral("g"), [](double x) { return EQUI::gainText(x); },
                                  QStringLiteral("dB"), Theme::text, true, touch, this);
    fields_[1] = new EQValueField(model, p + QStringLiteral("f"), partsHzText, QStringLiteral("Hz"), Theme::text, false,
                                  touch, this);
    fields_[2] = new EQValueField(model, p + QStringLiteral("q"), partsQText, QString(), Theme::text, true, touch, this);
    setFixedHeight(140);
    sync();
}

QString BandColumn::name(const Strip& strip, int band)
{
    // These four strip kinds take the six-band names and the others the four-band names. A band
    // beyond the list gives an empty string.
    const bool six = strip.is(Strip::Kind::bus) || strip.is(Strip::Kind::mtx) || strip.is(Strip::Kind::lr)
        || strip.is(Strip::Kind::mono);
    const QStringList names = EQUI::names(six ? 6 : 4);
    return band >= 1 && band <= names.size() ? names.at(band - 1) : QString();
}

EQValueField* BandColumn::field(int row) const
{
    return row >= 0 && row < 3 ? fields_[row] : nullptr;
}

bool BandColumn::dimmed() const
{
    // Must spell the same key as EQBandPower::key(), because the store compares plain strings.
    return powerStore_.isDimmed(partsPrefix(strip_, band_) + QStringLiteral("g"));
}

bool BandColumn::cut() const
{
    return partsCut(model_, partsPrefix(strip_, band_) + QStringLiteral("type"));
}

void BandColumn::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    sync();
}

void BandColumn::sync()
{
    bool isCut = true;
    bool isDim = false;
    {
        // Both reads belong inside the scope: a change of type or of the greyed set has to run
        // sync() again.
        ObservationScope scope(tracker_);
        isCut = cut();
        isDim = dimmed();
    }
    const QColor label = selected_ ? partsBandColour(band_) : Theme::text;
    for (EQValueField* f : fields_)
        f->setColor(label);
    fields_[0]->setDim(isCut);
    fields_[2]->setDim(isCut);
    static_cast<BandHeader*>(header_)->lit = selected_;
    header_->update();
    // The effect's presence serves as the record of the greyed state, so it is replaced just when
    // that state flips. The widget owns its effect, and passing null deletes it.
    if (isDim != (graphicsEffect() != nullptr))
        setGraphicsEffect(isDim ? new BandGreyEffect(this) : nullptr);
    // The frame lies partly outside this widget and is painted by the parent, so a change of
    // selection shows there only if the parent repaints too.
    if (parentWidget())
        parentWidget()->update();
}

bool BandColumn::eventFilter(QObject* watched, QEvent* event)
{
    // Picks the band, then lets the press through, so the menu still handles it.
    if (watched == menu_ && event->type() == QEvent::MouseButtonPress && select_)
        select_();
    return QWidget::eventFilter(watched, event);
}

void BandColumn::resizeEvent(QResizeEvent*)
{
    // The power key is 22 wide and the header stops 24 short of the right edge, leaving 2 between
    // them. Fields start at 58, 87 and 116, so the last ends at 140, the fixed height.
    const int w = width();
    header_->setGeometry(0, 0, std::max(0, w - 24), 24);
    powerKey_->move(w - 22, 0);
    menu_->setFixedWidth(std::max(40, w - 10));
    menu_->setGeometry(0, 29, std::max(40, w - 10), 24);
    for (int k = 0; k < 3; ++k)
        fields_[k]->setGeometry(0, 58 + 29 * k, w, 24);
}

void BandColumn::paintFrame(QPainter& p) const
{
    const QColor c = partsBandColour(band_);
    // geometry() is in the parent's coordinates, so the painter must be one working on the parent.
    const QRectF r = QRectF(geometry()).adjusted(-4, -4, 4, 4);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor fill = c;
        fill.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 7, 7);
    }
    QColor edge = c;
    edge.setAlphaF(selected_ ? 0.85f : 0.22f);
    const double width = selected_ ? 1.5 : 1.0;
    p.setPen(QPen(edge, width));
    p.setBrush(Qt::NoBrush);
    // Moves the path in by half the pen so that the stroke's outer edge falls on r. For a selected
    // band that is 0.75, with the radius going from 7 to 6.25.
    p.drawRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), 7 - width / 2, 7 - width / 2);
    p.restore();
}
