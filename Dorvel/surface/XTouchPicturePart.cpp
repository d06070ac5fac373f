/*
 * Names the controls of the device picture and holds the table of where each one lies. The table
 * is built once, on first use, as fractions of a square picture. hotRect() turns an entry into a
 * rectangle for a given view size, and partAt() searches those rectangles, so drawing and clicking
 * agree as long as both pass the same size.
 */
#include "surface/XTouchPicturePart.h"

#include "l10n/L10n.h"

#include <algorithm>

QString XTouchPicturePart::title() const
{
    switch (kind) {
    case Kind::knob: return L10n::text(QStringLiteral("노브 {0}"), n + 1);
    case Kind::button:
        // Buttons 0 to 23 form three rows of eight: n = 17 gives row 17 / 8 + 1 = 3 and button 17
        // % 8 + 1 = 2. Then come the numbered bottom row (24 to 31), the one below the master (32)
        // and the right-hand group from 33, numbered from 1.
        if (n < 24)
            return L10n::text(QStringLiteral("위 {0}번째 줄 · {1}번 버튼"), n / 8 + 1, n % 8 + 1);
        if (n < 32)
            return L10n::text(QStringLiteral("하단 숫자 {0}"), n - 23);
        if (n == 32)
            return L10n::text(QStringLiteral("마스터 아래 버튼"));
        return L10n::text(QStringLiteral("오른쪽 버튼 {0}"), n - 32);
    case Kind::fader:
        if (n == 8)
            return L10n::text(QStringLiteral("마스터 페이더"));
        return L10n::text(QStringLiteral("페이더 {0}"), n + 1);
    case Kind::layer: return L10n::text(QStringLiteral("레이어 {0}"), n == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    }
    return {};
}

namespace {

std::array<XTouchPictureHit, XTouchPictureHit::count> buildPictureHits()
{
    using P = XTouchPicturePart;
    // The entries must add up to count: 8 * 6 in the strips, 8 knobs, the master fader, 7 buttons
    // and 2 layer keys make 66. More would write past the array, fewer would leave default entries
    // that read as knob 0.
    std::array<XTouchPictureHit, XTouchPictureHit::count> t{};
    int k = 0;
    const double pitch = 0.0797;
    for (int i = 0; i < 8; ++i) {
        const double x = i * pitch + 0.09;
        t[k++] = {P::knob(i), x, 0.215, 0.071, 0.071};
        t[k++] = {P::button(i), x, 0.2855, 0.038, 0.035};
        t[k++] = {P::button(i + 8), x, 0.3325, 0.038, 0.035};
        t[k++] = {P::button(i + 16), x, 0.3795, 0.038, 0.035};
        t[k++] = {P::button(i + 24), x, 0.8015, 0.038, 0.035};
        t[k++] = {P::fader(i), x, 0.598, 0.04, 0.29};
    }
    for (int j = 0; j < 8; ++j)
        t[k++] = {P::knob(8 + j), j % 2 == 0 ? 0.832 : 0.9105, 0.215 + (j / 2) * 0.0913, 0.071, 0.071};
    t[k++] = {P::fader(8), 0.7405, 0.598, 0.04, 0.29};
    t[k++] = {P::button(32), 0.7405, 0.8015, 0.038, 0.035};
    t[k++] = {P::button(33), 0.8295, 0.602, 0.038, 0.035};
    t[k++] = {P::button(34), 0.91, 0.602, 0.038, 0.035};
    t[k++] = {P::button(35), 0.8295, 0.6678, 0.038, 0.035};
    t[k++] = {P::button(36), 0.91, 0.6678, 0.038, 0.035};
    t[k++] = {P::button(37), 0.8295, 0.7336, 0.038, 0.035};
    t[k++] = {P::button(38), 0.91, 0.7336, 0.038, 0.035};
    t[k++] = {P::layer(0), 0.8295, 0.8015, 0.038, 0.035};
    t[k++] = {P::layer(1), 0.91, 0.8015, 0.038, 0.035};
    return t;
}

} // namespace

const std::array<XTouchPictureHit, XTouchPictureHit::count>& XTouchPictureHit::all()
{
    static const auto table = buildPictureHits();
    return table;
}

QRectF XTouchPictureHit::hotRect(QSizeF size) const
{
    const double W = size.width();
    const double H = size.height();
    const double cx = W * x;
    const double cy = W * y - (W - H) / 2;
    // In a view 500 wide a button is 0.038 * 500 = 19 wide and grows to 23 around its centre,
    // while a knob keeps its 35.5.
    const double w = std::max(minimumSide, W * width);
    const double h = std::max(minimumSide, W * height);
    return {cx - w / 2, cy - h / 2, w, h};
}

std::optional<XTouchPicturePart> XTouchPictureHit::partAt(QPointF p, QSizeF size)
{
    if (p.x() < 0 || p.y() < 0 || p.x() >= size.width() || p.y() >= size.height())
        return std::nullopt;
    const auto& table = all();
    // Searched from the end, so that the later entry wins an overlap.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        const QRectF r = it->hotRect(size);
        // Left and top edges belong to the rectangle, right and bottom do not.
        if (p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height())
            return it->part;
    }
    return std::nullopt;
}
