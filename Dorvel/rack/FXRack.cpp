/*
 * Shows the rack face of one FX slot as a still background with live child widgets on top.
 * refresh() works out a plan from the face, the page and the art mode, and calls rebuild() only
 * when the plan differs from what was last built. rebuild() replaces the children, while
 * paintEvent() draws the picture, caps and lit plate from a cached pixmap. The setters change the
 * face or the page and end in refresh(), which may also turn the page by itself to follow a
 * parameter that changed.
 */
#include "rack/FXRack.h"

#include "controls/ControlFonts.h"
#include "controls/shared/LitKey.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "rack/ArtWindowView.h"
#include "rack/FXImage.h"
#include "rack/GEQRackFace.h"
#include "rack/RackArtPageLabels.h"
#include "rack/RackArtSidePicker.h"
#include "rack/RackArtSides.h"
#include "rack/RackLCD.h"
#include "rack/RackPaint.h"
#include "rack/RackResources.h"
#include "strips/SidebarFXArt.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The LCD's 1/2 key: the shown page and the page count on a dark plate.
class RackPageKey : public QAbstractButton {
public:
    RackPageKey(const QString& text, double k, QWidget* parent) : QAbstractButton(parent), k_(k)
    {
        setText(text);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        L10n::follow(this, [this] { setToolTip(L10n::text(QStringLiteral("다음 파라미터 6개 (원본 1/2 단추)"))); });
        const QFontMetricsF metrics(labelFont());
        // Rounded up so the text is not clipped; at scale 2 the key is 20 wider and 6 higher than
        // its text.
        resize(int(std::ceil(metrics.horizontalAdvance(text) + 10 * k_)), int(std::ceil(metrics.height() + 3 * k_)));
    }

    // Below a scale of about 0.73 the font stays at 8 while the padding goes on shrinking.
    QFont labelFont() const { return ControlFonts::font(std::max(11 * k_, 8.0), QFont::Bold); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        const double r = 3 * k_;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.16f, 0.16f, 0.16f));
        p.drawRoundedRect(frame, r, r);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), std::max(r - 0.5, 0.0), std::max(r - 0.5, 0.0));
        p.setFont(labelFont());
        p.setPen(Qt::white);
        p.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    double k_;
};

} // namespace

FXRack::FXRack(MixerModel& m, int slot, FXType type, double height, std::optional<double> maxWidth,
               std::optional<std::vector<double>> fixed, QWidget* parent)
    : QWidget(parent), m_(&m), face_ { slot, std::move(type), height, maxWidth, std::move(fixed) }
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

FXRack::~FXRack() = default;

void FXRack::setType(FXType type)
{
    if (type == face_.type)
        return;
    const bool newId = type.id != face_.type.id;
    face_.type = std::move(type);
    // Another type starts at page 0, and the watched values are dropped so that the old type's
    // parameters are not compared with the new one's. With the same id the page stays.
    if (newId) {
        page_ = 0;
        watched_.reset();
    }
    // The Built key holds neither the type nor the height, so it is cleared to force a rebuild
    // even when all it does hold comes out the same.
    built_.reset();
    refresh();
}

void FXRack::setHeight(double height, std::optional<double> maxWidth)
{
    if (height == face_.height && maxWidth == face_.maxWidth)
        return;
    face_.height = height;
    face_.maxWidth = maxWidth;
    built_.reset();
    refresh();
}

void FXRack::setPage(int page)
{
    if (page == page_)
        return;
    page_ = page;
    // No reset of built_ is needed here: the shown page is part of the key, so a page that really
    // changes the face rebuilds it.
    refresh();
}

// Gives one value per parameter in order, so entry 0 is parameter 1. The result is empty for a
// frozen face and for one with neither an LCD nor sides, where there is no page to follow.
std::vector<double> FXRack::lcdWatch(const std::optional<FXLayout>& layout, bool sides) const
{
    if (face_.fixed || !m_)
        return {};
    if ((!layout || !layout->lcd) && !sides)
        return {};
    std::vector<double> out;
    out.reserve(face_.type.params.size());
    for (size_t p = 1; p <= face_.type.params.size(); ++p) {
        const QString address = FXTable::par(face_.slot, int64_t(p));
        // An unknown or non-numeric parameter still adds a 0, which keeps later entries at their
        // own index.
        double v = 0;
        if (m_->known(address)) {
            const ParamBox::Value& value = m_->box(address).v();
            if (const std::optional<float> x = value ? value->asFloat() : std::nullopt)
                v = double(*x);
        }
        out.push_back(v);
    }
    return out;
}

void FXRack::refresh()
{
    // A call that arrives while a refresh is running, for instance from something it sets off,
    // returns at once and does not rebuild within a rebuild.
    if (refreshing_)
        return;
    refreshing_ = true;
    {
        // The scope closes before rebuild(), so what the new children read while being made is not
        // recorded as the rack's own reads.
        ObservationScope scope(tracker_);
        // A live face shows the console's values: those given up are asked again.
        if (m_ && !face_.fixed)
            m_->needFX(face_.slot);
        mode_ = RackArt::effective(SidebarFXArt::rackArtRaw());
        plan_ = plan(face_, page_, mode_);
        const bool sides = plan_.art && RackArtSides::of(face_.type.id);
        const std::vector<double> now = lcdWatch(plan_.layout, sides);
        // On the first run, or after a new type, there is nothing to compare: the values are only
        // noted and the page stays.
        if (watched_ && *watched_ != now) {
            if (const std::optional<int> i = changedParam(*watched_, now)) {
                const int next = follow(page_, *i, plan_, face_.type);
                if (next != page_) {
                    page_ = next;
                    // The plan above was made for the old page, so it has to be made again once
                    // the page has turned.
                    plan_ = plan(face_, page_, mode_);
                }
            }
        }
        watched_ = now;
    }
    // With an LCD the page the plan really shows counts, not the one asked for.
    const int shown = plan_.lcd ? plan_.lcd->shown : page_;
    // Parameter values are not part of the key, so turning a control does not replace the widget
    // under the pointer.
    const Built built { mode_, shown, RackResources::generation(), plan_.art.get(), plan_.k };
    if (!built_ || !(*built_ == built)) {
        built_ = built;
        rebuild();
    }
    refreshing_ = false;
}

void FXRack::clearChildren()
{
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->property("rackGone").toBool())
            continue;
        // A key may be handling its own click: let it finish first.
        w->setProperty("rackGone", true);
        w->hide();
        w->deleteLater();
    }
    fallback_ = nullptr;
}

void FXRack::rebuild()
{
    clearChildren();
    // background() compares only sizes, so the pixmap is dropped here or a new plan of equal size
    // would show the old picture.
    background_ = QPixmap();
    const QSize size(int(std::ceil(plan_.size.width())), int(std::ceil(plan_.size.height())));
    setFixedSize(size);
    updateGeometry();
    update();
    if (!m_)
        return;
    MixerModel& m = *m_;
    if (plan_.fallback == Fallback::geq) {
        auto* geq = new GEQRackFace(m, face_.slot, face_.type, face_.height, face_.maxWidth, face_.fixed, this);
        geq->move(0, 0);
        fallback_ = geq;
        showBuilt();
        return;
    }
    if (plan_.fallback == Fallback::plate) {
        auto* image = new FXImage(face_.type, face_.height, RackArt::raw(mode_), this);
        image->resize(image->sizeHint());
        // The plate is only a picture; mouse events pass through it to the rack.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        fallback_ = image;
        showBuilt();
        return;
    }
    const double k = plan_.k;
    const FXType& type = face_.type;
    // For a live face the function is empty. For a frozen one it holds its own copy of the face,
    // as it is used after this method has returned, and gives 0 for a parameter without a value.
    const auto frozenValues = [this]() -> RackLCD::Fixed {
        if (!face_.fixed)
            return {};
        const Face face = face_;
        return [face](int p) { return face.fv(p).value_or(0); };
    };
    const auto cover = [this](QWidget* w) {
        w->setGeometry(rect());
        return w;
    };
    if (plan_.lcd) {
        const LCDGroup& lcd = *plan_.lcd;
        RackLCD::Options o;
        o.slot = face_.slot;
        o.type = type;
        o.box = lcd.box;
        o.cols = lcd.cols;
        o.first = lcd.first;
        o.labels = plan_.layout->labels;
        o.color = plan_.layout->lcdColor;
        o.k = k;
        o.fixed = frozenValues();
        o.art = plan_.art != nullptr;
        // Qt puts later siblings on top, so the LCD, which covers the whole rack, is made before
        // the sliders, the page key and the controls.
        cover(new RackLCD(m, o, this));
        if (lcd.plates)
            cover(new RackArtPageLabels(type, lcd.cols, lcd.first, plan_.layout->labels, k, this));
        for (const RackItem& slider : lcd.sliders)
            slider.make(m, face_.slot, type, this);
        if (lcd.button) {
            auto* key = new RackPageKey(lcd.button->text, k, this);
            placeRackCentre(key, lcd.button->centre);
            // Wraps round: on page 1 of pages 0 and 1, (1 + 1) % 2 gives 0. The lower bound of 1
            // avoids a modulo by zero.
            const int next = (lcd.shown + 1) % std::max(lcd.pages, 1);
            connect(key, &QAbstractButton::clicked, this, [this, next] { setPage(next); });
        }
    }
    for (const RackItem& item : plan_.controls)
        item.make(m, face_.slot, type, this);
    if (plan_.picker) {
        // With the picker page_ is the index of the side, clamped because setPage() takes any
        // number.
        auto* picker = new RackArtSidePicker(plan_.picker->names, std::clamp(page_, 0, int(plan_.picker->names.size()) - 1), k,
                                             plan_.picker->enabled, [this](int side) { setPage(side); }, this);
        placeRackCentre(picker, plan_.picker->rect.center());
    }
    if (plan_.window)
        new ArtWindowView(m, face_.slot, type, *plan_.window, k, frozenValues(), this);
    if (plan_.extra)
        plan_.extra->make(m, face_.slot, type, this);
    showBuilt();
}

void FXRack::showBuilt()
{
    // Widgets added to a parent that is already visible stay hidden until shown, so this ends each
    // path that builds children.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->property("rackGone").toBool())
            w->show();
}

const QPixmap& FXRack::background()
{
    const qreal dpr = devicePixelRatioF();
    // Counted in device pixels, so a move to a screen with another ratio repaints: 400 by 100 at
    // 1.5 gives 600 by 150.
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (!background_.isNull() && background_.size() == pixels)
        return background_;
    QPixmap pixmap(pixels);
    // Set before the painter starts, so all drawing below is in the plan's own units.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(QPointF(0, 0), plan_.size);
    QPainterPath clip;
    clip.addRoundedRect(frame, 3, 3);
    p.setClipPath(clip);
    p.drawImage(frame, plan_.picture);
    for (const Cap& cap : plan_.caps) {
        // Each cap gets its own circular clip within the rounded frame; without the restore the
        // next cap would be cut by this circle as well.
        p.save();
        QPainterPath circle;
        circle.addEllipse(cap.rect);
        p.setClipPath(circle, Qt::IntersectClip);
        p.drawImage(cap.rect, cap.image);
        p.restore();
    }
    if (plan_.lit) {
        const LitPlate& lit = *plan_.lit;
        const double k = plan_.k;
        const LitKey::Glow& amber = LitKey::amber;
        if (lit.art) {
            const double r = 2.5 * k;
            QColor halo = amber.mid;
            halo.setAlphaF(0.9f);
            RackPaint::paintGlow(p, lit.rect.topLeft(),
                                 QStringLiteral("lit|") + QString::number(lit.rect.width(), 'f', 2) + u'|'
                                     + QString::number(lit.rect.height(), 'f', 2),
                                 lit.rect.size(), RackPaint::Glow { halo, 3 * k }, [&](QPainter& g) {
                                     g.setRenderHint(QPainter::Antialiasing);
                                     g.setPen(Qt::NoPen);
                                     g.setBrush(Qt::black);
                                     g.drawRoundedRect(QRectF(QPointF(0, 0), lit.rect.size()), r, r);
                                 });
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.16f));
            p.drawRoundedRect(lit.rect, r, r);
            const double w = std::max(1.6 * k, 0.5);
            QColor edge = amber.light;
            edge.setAlphaF(0.95f);
            p.setPen(QPen(edge, w));
            p.setBrush(Qt::NoBrush);
            // Moving in by half the pen keeps the stroke within the plate: at scale 1 the pen is
            // 1.6, the inset 0.8 and the radius 2.5 - 0.8 = 1.7.
            p.drawRoundedRect(lit.rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), std::max(r - w / 2, 0.0), std::max(r - w / 2, 0.0));
        } else {
            const double r = 3 * k;
            QLinearGradient metal(lit.rect.topLeft(), lit.rect.bottomLeft());
            metal.setColorAt(0, QColor::fromRgbF(0.72f, 0.72f, 0.72f));
            metal.setColorAt(1, QColor::fromRgbF(0.55f, 0.55f, 0.55f));
            p.setPen(Qt::NoPen);
            p.setBrush(metal);
            p.drawRoundedRect(lit.rect, r, r);
            p.setPen(QPen(QColor::fromRgbF(0.3f, 0.3f, 0.3f), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(lit.rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(r - 0.5, 0.0), std::max(r - 0.5, 0.0));
            RackPaint::text(p, lit.rect.adjusted(2, 0, -2, 0), lit.label, ControlFonts::font(11.5 * k, QFont::Bold), 0.4,
                            Qt::AlignHCenter, QColor::fromRgbF(0.12f, 0.12f, 0.12f), {});
        }
    }
    // Ended before the assignment, because Qt makes a full copy of a pixmap that is still being
    // painted on.
    p.end();
    background_ = pixmap;
    return background_;
}

void FXRack::paintEvent(QPaintEvent*)
{
    // In the fallback cases a child widget draws the whole face, so nothing is painted beneath it.
    if (plan_.fallback != Fallback::none || plan_.picture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, background());
}

QSize FXRack::sizeHint() const
{
    // Rounded up just as in rebuild(), so the hint agrees with the fixed size.
    return QSize(int(std::ceil(plan_.size.width())), int(std::ceil(plan_.size.height())));
}
