#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Clock;
class QWidget;

// The process-wide cache of rack thumbnails: pictures rendered at two
// pixels a point, kept under a key of art mode, type, size and values, the
// least recently stored or hit dropped beyond 64 MiB. Renders are spaced:
// after each, no new one may start before as long again as it took (at
// most 0.05 s). GUI thread only.
namespace FXThumbCache {

constexpr int64_t budget = 67108864;
constexpr double longestPause = 0.05;

// Renders a view into a picture of twice its size in pixels; none when it
// yields no bitmap.
using Renderer = std::function<std::optional<QImage>(QWidget* view)>;

// The thumbnail key: mode, type id, height, width and values, joined by "|".
QString key(const QString& mode, const QString& typeId, double height, double maxWidth, const std::vector<double>& values);
// A number's shortest exact text, with a fractional part (76 → "76.0").
QString number(double v);

// The picture under `key`, made the most recent; none on a miss.
std::optional<QImage> get(const QString& key);
// Renders `view`, stores and returns the picture; none when the renderer
// yields nothing (the cache and the pacing stay as they were).
std::optional<QImage> render(const QString& key, QWidget* view);
// No new render should start before this time (the cache's clock).
double nextAt();
double now();

int64_t bytes();
int count();
bool contains(const QString& key);

// Tests and diagnostics: another renderer or clock (none: the real ones),
// and an empty cache.
void setRenderer(Renderer renderer);
void setClock(const Clock* clock);
void reset();

} // namespace FXThumbCache
