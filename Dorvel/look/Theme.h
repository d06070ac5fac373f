#pragma once

#include <QColor>

#include <array>

// The application's colour palette. The whole interface is dark: near-black
// grey backgrounds, white text and hairlines at reduced opacity, and a few
// saturated colours that mark state. Fixed; reads no setting.
namespace Theme {

namespace detail {
    // A fraction of full scale as Qt's 16-bit component, rounded the way
    // QColor::fromRgbF rounds, so the constants can be constexpr.
    constexpr ushort component(double fraction)
    {
        return ushort(fraction * 65535.0 + 0.5);
    }
    constexpr QColor rgb(double r, double g, double b)
    {
        return QColor(QColor::Rgb, 0xffff, component(r), component(g), component(b));
    }
    constexpr QColor white(double opacity)
    {
        return QColor(QColor::Rgb, component(opacity), 0xffff, 0xffff, 0xffff);
    }
    constexpr QColor grey(double level)
    {
        return rgb(level, level, level);
    }
} // namespace detail

inline constexpr QColor trim = detail::rgb(0.95, 0.55, 0.2);
inline constexpr QColor bg = detail::rgb(0.075, 0.078, 0.086);
inline constexpr QColor panel = detail::rgb(0.115, 0.12, 0.13);
inline constexpr QColor raised = detail::rgb(0.16, 0.165, 0.178);
inline constexpr QColor well = detail::rgb(0.05, 0.052, 0.058);
inline constexpr QColor line = detail::white(0.07);
inline constexpr QColor edge = detail::white(0.1);
inline constexpr QColor text = detail::white(0.92);
inline constexpr QColor dim = detail::white(0.6);
inline constexpr QColor faint = detail::white(0.4);
inline constexpr QColor accent = detail::rgb(0.3, 0.78, 0.95);
inline constexpr QColor mute = detail::rgb(0.95, 0.27, 0.27);
inline constexpr QColor solo = detail::rgb(0.98, 0.78, 0.22);
inline constexpr QColor on = detail::rgb(0.36, 0.86, 0.48);
inline constexpr QColor meterGreen = detail::rgb(0.25, 0.85, 0.45);
inline constexpr QColor meterYellow = detail::rgb(0.98, 0.82, 0.25);
inline constexpr QColor meterRed = detail::rgb(1.0, 0.3, 0.25);

// Band colours; callers pick by band number modulo 6 (the EQ graph colours
// its bands this way, the connection views use entry 0).
inline constexpr std::array<QColor, 6> band {
    detail::rgb(0.72, 0.48, 1.0),
    detail::rgb(0.38, 0.6, 1.0),
    detail::rgb(0.25, 0.85, 0.82),
    detail::rgb(1.0, 0.62, 0.25),
    detail::rgb(1.0, 0.42, 0.6),
    detail::rgb(0.85, 0.9, 0.35),
};

// The display colour of a console strip colour number (the integer value of
// a strip's "/config/color"; 0 while it has not been heard). Numbers 8 to 15
// (the consoles' inverted variants) show like 0 to 7; zero and negative
// numbers show as "off".
QColor strip(int colorNumber);

} // namespace Theme
