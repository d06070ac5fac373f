#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class MixerModel;
class VBar;

// Attack, hold and release of a gate or compressor: three continuous value
// bars side by side, each with its own time law and text. The reset values
// are the page's default times in ms.
class TimeBars : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString prefix; // the strip's base address and "/gate/" or "/dyn/"
        QColor tint;
        double col = 52;
        double height = 160;
        double attack = 10;
        double hold = 10;
        double release = 151;
    };

    TimeBars(MixerModel& model, Options options, QWidget* parent = nullptr);

    // Position 0…1 to milliseconds.
    static double attackMs(double x);
    static double holdMs(double x);
    static double releaseMs(double x);
    // Milliseconds to the position a double-click writes.
    static double attackPosition(double ms);
    static double holdPosition(double ms);
    static double releasePosition(double ms);
    static QString attackText(double x);
    static QString holdText(double x);
    static QString releaseText(double x);

    VBar* attack() const { return attack_; }
    VBar* hold() const { return hold_; }
    VBar* release() const { return release_; }

private:
    VBar* attack_;
    VBar* hold_;
    VBar* release_;
};
