/*
 * Keeps pictures of widgets in one process-wide map and tells when the next render may start. A
 * lookup by get() and a store by render() both take a new tick from one counter, and eviction
 * drops the lowest tick first. The byte total has to follow each insert and erase, or the budget
 * check would drift. render() does not wait for nextAt(); keeping the pause is up to the caller.
 */
#include "pages/fx/FXThumbCache.h"

#include "runtime/Clock.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <charconv>

namespace {

struct ThumbEntry {
    QImage image;
    // The bytes added to the total on storing; the same figure is taken off when the entry is
    // replaced or evicted.
    int64_t cost = 0;
    int64_t tick = 0;
};

struct ThumbState {
    QHash<QString, ThumbEntry> images;
    int64_t tick = 0;
    int64_t bytes = 0;
    double nextAt = 0;
    FXThumbCache::Renderer renderer;
    const Clock* clock = nullptr;
};

ThumbState& thumbState()
{
    static ThumbState state;
    return state;
}

std::optional<QImage> thumbRenderTwice(QWidget* view)
{
    if (!view || view->width() <= 0 || view->height() <= 0)
        return std::nullopt;
    QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // At ratio 2 the painter works in the view's own coordinates: a view of 100 by 40 fills 200 by
    // 80 pixels.
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised pixels, and DrawChildren alone paints no window background
    // over them.
    image.fill(Qt::transparent);
    QPainter p(&image);
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    return image;
}

} // namespace

QString FXThumbCache::number(double v)
{
    char buffer[64];
    // to_chars writes no terminating zero, so the text's length comes from the end pointer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (error != std::errc())
        return QStringLiteral("0.0");
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    // The letters keep "1e+30", "nan" and "inf" from getting a ".0" at the end.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString FXThumbCache::key(const QString& mode, const QString& typeId, double height, double maxWidth,
                          const std::vector<double>& values)
{
    QStringList parts;
    parts.reserve(int(values.size()));
    // Four decimals let values that differ by less share a picture: 0.50001 and 0.50002 both give
    // "0.5000".
    for (const double v : values)
        parts << QString::number(v, 'f', 4);
    return mode + u'|' + typeId + u'|' + number(height) + u'|' + number(maxWidth) + u'|' + parts.join(u',');
}

double FXThumbCache::now()
{
    const ThumbState& s = thumbState();
    return s.clock ? s.clock->now() : SystemClock::shared().now();
}

std::optional<QImage> FXThumbCache::get(const QString& key)
{
    ThumbState& s = thumbState();
    const auto it = s.images.find(key);
    if (it == s.images.end())
        return std::nullopt;
    it->tick = ++s.tick;
    return it->image;
}

std::optional<QImage> FXThumbCache::render(const QString& key, QWidget* view)
{
    ThumbState& s = thumbState();
    const double start = now();
    const std::optional<QImage> made = s.renderer ? s.renderer(view) : thumbRenderTwice(view);
    if (!made || made->isNull())
        return std::nullopt;
    QImage image = *made;
    image.setDevicePixelRatio(2);
    // A picture of 200 by 80 pixels at four bytes each costs 800 * 80 = 64000 bytes.
    const int64_t cost = int64_t(image.bytesPerLine()) * image.height();
    // The insert below replaces an entry under the same key, so its old cost has to leave the
    // total first.
    if (const auto old = s.images.constFind(key); old != s.images.constEnd())
        s.bytes -= old->cost;
    s.images.insert(key, ThumbEntry { image, cost, ++s.tick });
    s.bytes += cost;
    // The new picture has the highest tick and goes last, but it goes too if it exceeds the budget
    // alone. The caller still receives it.
    while (s.bytes > budget && !s.images.isEmpty()) {
        auto oldest = s.images.begin();
        for (auto it = s.images.begin(); it != s.images.end(); ++it)
            if (it->tick < oldest->tick)
                oldest = it;
        s.bytes -= oldest->cost;
        s.images.erase(oldest);
    }
    // A render of 0.02 s sets a pause of 0.02 s, one of 0.3 s a pause of 0.05 s. A clock that ran
    // backwards counts as 0.
    s.nextAt = now() + std::min(std::max(now() - start, 0.0), longestPause);
    return image;
}

double FXThumbCache::nextAt()
{
    return thumbState().nextAt;
}

int64_t FXThumbCache::bytes()
{
    return thumbState().bytes;
}

int FXThumbCache::count()
{
    return int(thumbState().images.size());
}

bool FXThumbCache::contains(const QString& key)
{
    return thumbState().images.contains(key);
}

void FXThumbCache::setRenderer(Renderer renderer)
{
    thumbState().renderer = std::move(renderer);
}

// The clock is not owned and must outlive its use here; null brings the system clock back.
void FXThumbCache::setClock(const Clock* clock)
{
    thumbState().clock = clock;
}

// A renderer or clock that was set stays in place.
void FXThumbCache::reset()
{
    ThumbState& s = thumbState();
    s.images.clear();
    s.tick = 0;
    s.bytes = 0;
    s.nextAt = 0;
}
