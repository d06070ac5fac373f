#pragma once

#include "console/Strip.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

class MixerModel;
class QPainter;
class QWidget;

// The input page of a strip on an X32-family console, as a value: the strip
// and the row sizes every column shares. Its members build the columns
// (fresh widgets, owned by the caller); a page showing another strip builds
// them again from a new value. Addresses are the application's; the link
// translates them for the console.
struct X32ConfigPage {
    MixerModel& m;
    Strip strip;
    double titleH = 26;
    double keyH = 36;
    double gap = 8;

    // The stereo-link address of the strip's pair ("/config/chlink/1-2" for
    // channels 1 and 2); none for strips that do not pair.
    std::optional<QString> linkAddress() const;

    // A column's title, shown as given.
    QWidget* title(const QString& text) const;
    // A column's on/off key: `icon` drawn on a lamp in the accent colour,
    // toggling `onAddress`; dimmed and inert until the value is known. `help`
    // is the Korean source of its tooltip, shown in the current language.
    QWidget* onKey(const QString& onAddress, std::function<void(QPainter&, const QRectF&, const QColor&)> icon,
                   const QString& help) const;

    // Input source, and headamp gain or digital trim (input channels and aux
    // inputs). The gain bar follows the headamp that feeds the strip.
    QWidget* sourceColumn(double barH, double w) const;
    // Input delay with its distance (input channels).
    QWidget* delayColumn(double barH, double w) const;
    // Low cut with slope and frequency (input channels).
    QWidget* lowCutColumn(double barH, double w) const;

    // The page by strip kind: input channels and aux inputs the full input
    // layout, buses, matrices and the mains the insert-only body, every
    // other strip a line saying it has no input settings here.
    enum class BodyKind { input, insertOnly, none };
    static BodyKind bodyKind(const Strip& strip);
    QWidget* body() const;
    // Side keys and columns in a panel, sized from the space it gets.
    QWidget* inputBody() const;
    // Stereo link (when the strip pairs), 48 V and polarity.
    QWidget* sideKeys() const;
    // Insert position, on key and choice.
    QWidget* insertColumn() const;
    // The heading, a bus's or matrix's stereo link and the insert column.
    QWidget* insertOnlyBody() const;

    // Widths of the full input layout for the space W × H inside the panel.
    struct InputWidths {
        double keysW;
        double insertW;
        double colW;
        double barH;
        friend bool operator==(const InputWidths&, const InputWidths&) = default;
    };
    InputWidths inputWidths(double W, double H) const;
    // The side letter on a stereo-link key: "R" for the even strip of a pair.
    static QString sideLetter(const Strip& strip);

    // The texts of the columns, for a 0…1 value x.
    static QString gainText(double lo, double hi, double x);
    static QString delayText(double x);
    // The distance sound travels in the delay time of x (none: no value).
    static QString delayDistance(std::optional<double> x);
    static QString lowCutText(double x);
    // The source menu's item names: "OFF", then "01 : IN 1" and on.
    static QStringList sourceItems(const QStringList& names);
};
