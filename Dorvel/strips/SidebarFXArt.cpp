/*
 * Shows what one FX slot holds as a small picture. refresh() calls picture() under observation,
 * which turns the slot's type and the installed art sources into one of four variants, and place()
 * then builds a child widget for a graphic EQ or a rack face. paintEvent() draws plates and
 * photographs, and does nothing while a child face exists. New sources and a new art setting both
 * notify one shared observable, which reaches the pictures that read the setting.
 */
#include "strips/SidebarFXArt.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

SidebarFXArt::Sources& fxArtSources()
{
    static SidebarFXArt::Sources sources;
    return sources;
}

// Bumped with every new set of sources: rack faces made by the old ones
// are made again.
int& fxArtSourcesGeneration()
{
    static int generation = 0;
    return generation;
}

// QSettings gives no change notice, so this shared observable stands in: rackArtRaw() tracks it
// and rackArtChanged() notifies.
Observable& fxArtSetting()
{
    static Observable setting;
    return setting;
}

const QString fxArtKey = QStringLiteral("rackArt");

QFont fxPlateFont(double size)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::DemiBold);
    return font;
}

void fxDrawPlate(QPainter& p, const QRectF& r, const QString& text)
{
    QPainterPath plate;
    plate.addRoundedRect(r, 3, 3);
    p.fillPath(plate, Theme::well);
    const QRectF inner = r.adjusted(3, 0, -3, 0);
    double size = 9;
    // One line, shrinking to 70 % before it is cut.
    while (size > 9 * 0.7 && QFontMetricsF(fxPlateFont(size)).horizontalAdvance(text) > inner.width())
        size -= 0.5;
    p.setFont(fxPlateFont(size));
    p.setPen(Theme::faint);
    const QString shown = QFontMetricsF(fxPlateFont(size)).elidedText(text, Qt::ElideRight, inner.width());
    p.drawText(inner, Qt::AlignCenter, shown);
    QPainterPath edge;
    // Moved in by half a pixel so the 1-wide line lies inside the plate.
    edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

} // namespace

void SidebarFXArt::setSources(Sources sources)
{
    fxArtSources() = std::move(sources);
    // Raised before the notice, so that place() finds a new number and makes rack faces again.
    ++fxArtSourcesGeneration();
    rackArtChanged();
}

const SidebarFXArt::Sources& SidebarFXArt::sources()
{
    return fxArtSources();
}

QString SidebarFXArt::rackArtRaw()
{
    fxArtSetting().track();
    return QSettings().value(fxArtKey, QStringLiteral("original")).toString();
}

void SidebarFXArt::setRackArtRaw(const QString& raw)
{
    QSettings().setValue(fxArtKey, raw);
    rackArtChanged();
}

void SidebarFXArt::rackArtChanged()
{
    fxArtSetting().notify();
}

// The stored mode counts last: without the original art the answer is true, then a forced mode
// decides, and only after that does it matter whether "dorvel" is stored.
bool SidebarFXArt::spriteWanted(bool originalArt, std::optional<bool> forcedDorvel, const QString& stored)
{
    if (!originalArt)
        return true;
    if (forcedDorvel)
        return *forcedDorvel;
    return stored == QLatin1String("dorvel");
}

SidebarFXArt::Graphic SidebarFXArt::graphic(const FXType& type, GEQValues values)
{
    const int count = int(type.params.size());
    Graphic g;
    // Whole banks of 32, at least one: 31 parameters give 32 / 32 = 1, 64 give 2.
    g.banks = std::max(count, 32) / 32;
    g.values = std::move(values);
    const bool teq = type.id.startsWith(QLatin1String("TEQ"));
    if (teq)
        g.title = count > 32 ? QStringLiteral("DUAL TRUEQ") : QStringLiteral("STEREO TRUEQ");
    else
        g.title = count <= 32 ? QStringLiteral("STEREO GRAPHIC EQ") : QStringLiteral("DUAL GRAPHIC EQ");
    g.accent = teq ? QColor::fromRgbF(1.0f, 0.7f, 0.35f) : QColor::fromRgbF(0.55f, 0.85f, 1.0f);
    g.master = true;
    g.highlight = {};
    g.meter = GEQFace::Meter::none();
    return g;
}

SidebarFXArt::Picture SidebarFXArt::picture(MixerModel& m, int slot)
{
    const QString typeAddress = FXTable::typeAddress(slot);
    if (!m.known(typeAddress))
        return Plate { L10n::text(QStringLiteral("대기")) };
    const std::optional<OSC::Arg>& raw = m.box(typeAddress).v();
    const std::optional<int64_t> value = raw ? raw->asInt() : std::nullopt;
    // A missing or non-integer value is looked up as type 0.
    const std::optional<FXType> type = m.profile().fxType(slot, value.value_or(0));
    if (!type)
        return Plate { L10n::text(QStringLiteral("대기")) };
    if (type->isGraphicEQ()) {
        GEQValues values;
        values.reserve(type->params.size());
        for (size_t k = 1; k <= type->params.size(); ++k) {
            const std::optional<OSC::Arg>& v = m.box(FXTable::par(slot, int64_t(k))).v();
            // A parameter without a value keeps its place as an empty entry, so the later values
            // stay at their own index.
            if (!v)
                values.push_back(std::nullopt);
            else
                values.push_back(double(v->asFloat().value_or(0)));
        }
        return graphic(*type, std::move(values));
    }
    const Sources& art = sources();
    // Calling an empty std::function throws, so each source is tested before use; with empty
    // sources the code ends at the plate.
    const bool original = art.originalArt && art.originalArt();
    const std::optional<bool> forced = art.forcedDorvel ? art.forcedDorvel() : std::nullopt;
    QImage image;
    // rackArtRaw() is evaluated even when the first two arguments decide, so the picture is
    // tracked for later changes of the sources too.
    if (spriteWanted(original, forced, rackArtRaw())) {
        if (art.rackSize && art.rackSize(type->id))
            return Rack { *type };
        if (art.rackImage)
            image = art.rackImage(type->id);
    }
    // Reached both when sprites are not wanted and when the rack art has no image for this type.
    if (image.isNull() && art.photo)
        image = art.photo(type->id);
    if (!image.isNull())
        return Photo { image };
    return Plate { type->name };
}

SidebarFXArt::SidebarFXArt(MixerModel& model, int slot, qreal height, QWidget* parent)
    : QWidget(parent), model_(&model), slot_(slot), height_(height)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height_)));
    refresh();
}

QSize SidebarFXArt::sizeHint() const
{
    return QSize(0, int(std::ceil(height_)));
}

QSize SidebarFXArt::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(height_)));
}

QRect SidebarFXArt::area() const
{
    return QRect(0, 0, width(), std::min(height(), int(std::ceil(height_))));
}

void SidebarFXArt::refresh()
{
    if (!model_)
        return;
    Picture now;
    {
        ObservationScope scope(tracker_);
        now = picture(*model_, slot_);
    }
    const bool changed = !(now == shown_);
    shown_ = std::move(now);
    // Called even for an equal picture: a Rack compares by type only, so new sources show up just
    // in place()'s generation check.
    place();
    if (changed)
        update();
}

void SidebarFXArt::place()
{
    const QRect a = area();
    Placed want;
    want.kind = int(shown_.index());
    want.area = a.size();
    const auto drop = [this] {
        // The frame is the face itself or the holder around a rack face.
        QWidget* frame = face_ && face_->parentWidget() != this ? face_->parentWidget() : face_.data();
        delete frame;
        face_ = nullptr;
    };
    if (const Graphic* g = std::get_if<Graphic>(&shown_)) {
        // An existing graphic-EQ face is kept and only given the new fields; a face of another
        // kind is dropped first.
        auto* geq = qobject_cast<GEQFace*>(face_.data());
        if (!geq) {
            drop();
            geq = new GEQFace(this);
            face_ = geq;
        }
        // The face keeps the art's proportions, centred in the area.
        geq->setGeometry(a);
        geq->set(*g);
        geq->show();
        placed_ = want;
        return;
    }
    const Rack* rack = std::get_if<Rack>(&shown_);
    if (rack) {
        want.rackId = rack->type.id;
        want.sources = fxArtSourcesGeneration();
    }
    // A plate or photograph needs no face, so an equal record is enough; a rack without its face
    // is tried again.
    if (placed_ == want && (face_ || !rack))
        return;
    drop();
    placed_ = want;
    const RackFace& make = sources().rackFace;
    // face_ stays null on this return, so paintEvent() draws the plate or photograph, or the
    // type's name for a rack.
    if (!rack || !make || a.isEmpty() || !model_)
        return;
    // The rack face sizes itself to the height and width limit; a holder
    // framed to the area centres it there.
    auto* holder = new QWidget(this);
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    holder->setGeometry(a);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget* made = make(*model_, slot_, rack->type, double(a.height()), double(a.width()), holder);
    if (!made) {
        delete holder;
        return;
    }
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(made, 0, Qt::AlignCenter);
    holder->show();
    face_ = made;
}

void SidebarFXArt::resizeEvent(QResizeEvent*)
{
    // A rack face is made for one size, so a new width builds another; the graphic-EQ face just
    // takes the new geometry.
    place();
}

void SidebarFXArt::paintEvent(QPaintEvent*)
{
    if (face_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(area());
    if (const Plate* plate = std::get_if<Plate>(&shown_)) {
        fxDrawPlate(p, box, plate->text);
    } else if (const Rack* rack = std::get_if<Rack>(&shown_)) {
        // No rack face could be made here: the type's name.
        fxDrawPlate(p, box, rack->type.name);
    } else if (const Photo* photo = std::get_if<Photo>(&shown_)) {
        const QImage& image = photo->image;
        // The whole image fits: 300 by 100 in a box of 120 by 28 is scaled by 0.28 to 84 by 28 and
        // centred, from x = 18.
        const QSizeF fit = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fit.width() / 2, box.center().y() - fit.height() / 2, fit.width(),
                            fit.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 3, 3);
        p.setClipPath(clip);
        p.drawImage(target, image);
    }
}
