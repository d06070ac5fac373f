/*
 * Shows the picture of an FX type at a fixed height, or a plate with its name. picture() prefers
 * the composed atlas and falls back to the photo from image(), which keeps decoded photos in a
 * cache per resource generation. sizeHint() and paintEvent() both work from picture() and the same
 * width rule, so the widget and the drawn area agree; changing one needs the other changed too.
 */
#include "rack/FXImage.h"

#include "controls/ControlFonts.h"
#include "look/Theme.h"
#include "rack/FXArt.h"
#include "rack/FXArtMap.h"
#include "rack/RackResources.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QHash<QString, QImage>& photoCache()
{
    static int generation = -1;
    static QHash<QString, QImage> cache;
    if (generation != RackResources::generation()) {
        generation = RackResources::generation();
        cache.clear();
    }
    return cache;
}

} // namespace

FXImage::FXImage(std::optional<FXType> type, double height, QString rackArtRaw, QWidget* parent)
    : QWidget(parent), type_(std::move(type)), height_(height), rackArtRaw_(std::move(rackArtRaw))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FXImage::setType(std::optional<FXType> type)
{
    type_ = std::move(type);
    // The new picture may have another aspect ratio, so a repaint alone is not enough and the
    // layout has to ask for sizeHint() again.
    updateGeometry();
    update();
}

void FXImage::setRackArtRaw(const QString& raw)
{
    rackArtRaw_ = raw;
    updateGeometry();
    update();
}

const QHash<QString, QString>& FXImage::map()
{
    return FXArtMap::map();
}

QImage FXImage::image(const QString& typeId)
{
    const std::optional<QString> base = FXArtMap::baseName(typeId);
    if (!base)
        return {};
    QHash<QString, QImage>& cache = photoCache();
    if (const auto it = cache.constFind(*base); it != cache.constEnd())
        return *it;
    const std::optional<QString> file = RackResources::path(QStringLiteral("fx"), *base, QStringLiteral("png"));
    if (!file)
        return {};
    const QImage photo = RackResources::decode(*file);
    // Stored under the base name, so types sharing a photo share the decoded image. A failed
    // decode is not stored and the next call tries again.
    if (!photo.isNull())
        cache.insert(*base, photo);
    return photo;
}

QImage FXImage::picture() const
{
    if (!type_)
        return {};
    const RackArt::Mode mode = RackArt::effective(rackArtRaw_);
    // A width of 0 points asks for the small tier. The image is returned by value, so it stays
    // usable after the cache drops the atlas.
    if (const std::shared_ptr<FXArt> art = FXArt::active(type_->id, mode, 0))
        return art->image();
    return image(type_->id);
}

QSize FXImage::sizeHint() const
{
    const QImage shown = picture();
    double width = height_ * 3.6;
    if (!shown.isNull() && shown.height() > 0)
        width = height_ * shown.width() / shown.height();
    // Rounded up so a last partial pixel fits: at height 40 an 800 × 200 picture takes 160, and
    // the plate without one 144.
    return QSize(int(std::ceil(width)), int(std::ceil(height_)));
}

void FXImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage shown = picture();
    if (!shown.isNull() && shown.height() > 0) {
        const QRectF target(0, 0, height_ * shown.width() / shown.height(), height_);
        QPainterPath clip;
        clip.addRoundedRect(target, 3, 3);
        p.setClipPath(clip);
        p.drawImage(target, shown);
        return;
    }
    const QRectF plate(0, 0, height_ * 3.6, height_);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::well);
    p.drawRoundedRect(plate, 4, 4);
    if (!type_)
        return;
    // Text stays at 9 or more: height 40 would give 7.2, height 60 gives 10.8.
    p.setFont(ControlFonts::font(std::max(height_ * 0.18, 9.0), QFont::DemiBold));
    p.setPen(Theme::faint);
    const QRectF inner = plate.adjusted(4, 4, -4, -4);
    // A name from the catalogue, drawn as plain text and cut to the plate.
    const QString name = p.fontMetrics().elidedText(type_->name, Qt::ElideRight, int(inner.width()));
    p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, name);
}
