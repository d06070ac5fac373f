/*
 * Shows a still picture of an FX rack face, with a placeholder until the first picture is ready. A
 * change of type or values leads to restart(), which compares cache keys and shows a cached
 * picture at once or starts the poll_ timer. step() then waits for its turn, renders an off-screen
 * rack through FXThumbCache and hands the image to display(), which also sets the widget's size.
 * running_ holds the key being shown or waited for.
 */
#include "pages/fx/FXRackThumb.h"

#include "model/MixerModel.h"
#include "pages/fx/FXThumbCache.h"
#include "rack/FXArt.h"
#include "rack/FXImage.h"
#include "rack/FXRack.h"
#include "rack/RackArt.h"
#include "strips/SidebarFXArt.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Empty means no override, so step() falls back to FXArt::synchronous(); a set true or false wins
// over it.
std::optional<bool>& thumbSynchronous()
{
    static std::optional<bool> forced;
    return forced;
}

} // namespace

void FXRackThumb::setSynchronous(std::optional<bool> synchronous)
{
    thumbSynchronous() = synchronous;
}

FXRackThumb::FXRackThumb(MixerModel& m, int slot, FXType type, std::vector<double> values, double height,
                         double maxWidth, QWidget* parent)
    : QWidget(parent), m_(&m), slot_(slot), type_(std::move(type)), values_(std::move(values)), height_(height),
      maxWidth_(maxWidth), placeholder_(new FXImage(type_, height, RackArt::raw(RackArt::effective(SidebarFXArt::rackArtRaw())), this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    poll_.setSingleShot(true);
    poll_.setInterval(8);
    connect(&poll_, &QTimer::timeout, this, [this] { step(); });
    // Gives the widget the placeholder's size first, since restart() may already replace it with a
    // cached picture.
    display(std::nullopt);
    restart();
}

void FXRackThumb::setType(FXType type, std::vector<double> values)
{
    type_ = std::move(type);
    values_ = std::move(values);
    placeholder_->setType(type_);
    restart();
}

// Holds what the picture depends on: art mode, type id, size limits and values. The slot is left
// out, so equal settings in two slots share one picture.
QString FXRackThumb::key() const
{
    const QString mode = RackArt::raw(RackArt::effective(SidebarFXArt::rackArtRaw()));
    return FXThumbCache::key(mode, type_.id, height_, maxWidth_, values_);
}

void FXRackThumb::restart()
{
    QString now;
    {
        ObservationScope scope(tracker_);
        now = key();
    }
    // The same key leaves the current picture, or the wait for it, undisturbed.
    if (now == running_)
        return;
    // A new key: the old wait ends; the old picture stays until a new one.
    running_ = now;
    poll_.stop();
    if (const std::optional<QImage> hit = FXThumbCache::get(running_)) {
        display(hit);
        return;
    }
    poll_.start(0);
}

void FXRackThumb::step()
{
    // The picture may have been cached under the same key since restart() looked.
    if (const std::optional<QImage> hit = FXThumbCache::get(running_)) {
        display(hit);
        return;
    }
    const bool synchronous = thumbSynchronous().value_or(FXArt::synchronous());
    // Until the cache's next allowed time, try again every 8 ms; synchronous mode renders without
    // waiting.
    if (!synchronous && FXThumbCache::now() < FXThumbCache::nextAt()) {
        poll_.start(8);
        return;
    }
    if (!m_)
        return;
    FXRack face(*m_, slot_, type_, height_, maxWidth_, values_);
    display(FXThumbCache::render(running_, &face));
}

void FXRackThumb::display(std::optional<QImage> image)
{
    img_ = std::move(image);
    placeholder_->setVisible(!img_);
    // The placeholder is sized before sizeHint() is called below, because without an image the
    // hint is the placeholder's size.
    const QSize placeholder = placeholder_->sizeHint().boundedTo(QSize(int(std::ceil(maxWidth_)), placeholder_->sizeHint().height()));
    placeholder_->resize(placeholder);
    setFixedSize(sizeHint());
    update();
}

QSize FXRackThumb::sizeHint() const
{
    if (img_) {
        // Image pixels become points: 600 by 152 at a ratio of 2 gives 300 by 76.
        const QSizeF points = QSizeF(img_->size()) / std::max(img_->devicePixelRatio(), 1.0);
        return QSize(int(std::ceil(points.width())), int(std::ceil(points.height())));
    }
    return placeholder_->size().isEmpty() ? placeholder_->sizeHint() : placeholder_->size();
}

void FXRackThumb::paintEvent(QPaintEvent*)
{
    if (!img_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF points = QSizeF(img_->size()) / std::max(img_->devicePixelRatio(), 1.0);
    // Bounding by the picture's own size prevents enlargement; a smaller widget shrinks it in
    // proportion, and the leftover space is split evenly.
    const QSizeF fit = points.scaled(QSizeF(size()).boundedTo(points), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit), *img_);
}
