/*
 * Turns RTA frames into a scrolling colour picture. ready takes a usable frame from the meters;
 * push compares its time with the last one accepted, shifts the rows and colours the new one
 * through index and lut. A frame already taken, or an older one, leaves the picture as it is.
 */
#include "pages/eq/Spectrogram.h"

#include "model/Meters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Spectrogram::Frame Spectrogram::ready(const Meters& meters, double now)
{
    // The empty frame returned here has time 0, which push answers with a null image.
    if (now - meters.rtaAt >= Meters::staleAfter || meters.rta.size() < size_t(columns))
        return {};
    return { meters.rtaAt, std::vector<float>(meters.rta.begin(), meters.rta.begin() + columns) };
}

int Spectrogram::index(float db)
{
    const float t = (db + 84.0f) / 72.0f;
    // NaN fails every comparison: it lands on the clear step with the quiet levels.
    if (!(t > 0.0f))
        return 0;
    // For example, -30 dB gives 54 / 72 = 0.75 and step 191. Capping before the scaling keeps the
    // result inside the table.
    return int(std::round(std::min(t, 1.0f) * 255.0f));
}

const std::array<uint32_t, 256>& Spectrogram::lut()
{
    static const std::array<uint32_t, 256> table = [] {
        struct Stop {
            double t, r, g, b;
        };
        static constexpr Stop stops[] = {
            { 0, 0.05, 0.05, 0.35 }, { 0.3, 0.1, 0.35, 0.95 }, { 0.55, 0.1, 0.85, 0.9 },
            { 0.78, 0.98, 0.9, 0.2 }, { 1, 1.0, 0.2, 0.1 },
        };
        std::array<uint32_t, 256> out {};
        for (int i = 0; i < 256; ++i) {
            const double t = i / 255.0;
            if (t <= 0.04)
                continue;
            size_t upper = 1;
            // Ends at the first stop not below t. For t = 0.5 that is the stop at 0.55, so f =
            // (0.5 - 0.3) / 0.25 = 0.8.
            while (upper < 4 && stops[upper].t < t)
                ++upper;
            const Stop& lo = stops[upper - 1];
            const Stop& hi = stops[upper];
            const double f = (t - lo.t) / std::max(hi.t - lo.t, 1e-9);
            const double a = std::min(0.8 * t + 0.15, 0.92);
            // Each channel is multiplied by the alpha, as the premultiplied image format requires.
            const auto channel = [&](double l, double h) { return uint32_t(std::round(a * (l + (h - l) * f) * 255)); };
            out[size_t(i)] = uint32_t(std::round(a * 255)) << 24 | channel(lo.r, hi.r) << 16 | channel(lo.g, hi.g) << 8
                | channel(lo.b, hi.b);
        }
        return out;
    }();
    return table;
}

QImage Spectrogram::push(const Frame& frame)
{
    if (!(frame.at > 0) || frame.rta.size() < size_t(columns))
        return {};
    if (frame.at > lastAt_) {
        lastAt_ = frame.at;
        ++pushed_;
        // Source and target overlap, so memcpy would not do. Moving all but one row drops the
        // oldest.
        std::memmove(px_.data() + columns, px_.data(), sizeof(uint32_t) * columns * (rows - 1));
        const auto& table = lut();
        for (int i = 0; i < columns; ++i)
            px_[size_t(i)] = table[size_t(index(frame.rta[size_t(i)]))];
        // The image owns a copy, so a picture handed out earlier never changes under its holder.
        image_ = QImage(reinterpret_cast<const uchar*>(px_.data()), columns, rows, columns * 4,
                        QImage::Format_ARGB32_Premultiplied)
                     .copy();
    }
    return image_;
}
