#pragma once

#include "console/MixerFamily.h"
#include "presets/DorPreset.h"

#include <QLayoutItem>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

// The read-only summary of a channel preset shown before it is applied:
// the EQ curve with up to four band chips, the input, gate and compressor
// boxes, and the preset's notes. Everything comes from the preset's own
// values, never from the console.
class PresetPreview : public QWidget {
    Q_OBJECT
public:
    PresetPreview(const DorPreset& preset, MixerFamily family, QWidget* parent = nullptr);

    // One label and value row of a box. `warn` wins over `dimmed`.
    struct Line {
        QString label;
        QString value;
        bool warn = false;
        bool dimmed = false;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // One band chip: "EQ n · type", the frequency, and gain · Q.
    struct BandChip {
        QString title;
        QString frequency;
        QString gainQ;
        bool dimmed = false;
        friend bool operator==(const BandChip&, const BandChip&) = default;
    };

    // Every value is read as applying the preset reads it on a console of
    // `family` (PresetReading).
    // The display text of one value in the user's locale: the placeholder
    // "대기" when it has no number; kHz with "k" for Hz from 1000; "+" for
    // positive values with `plus`; then a space and the unit.
    static QString num(const DorPresetValues& values, const QString& key, const QString& unit, MixerFamily family,
                       bool plus = false);

    static bool showsEQ(const DorPreset& preset);
    static std::vector<BandChip> bandChips(const DorPresetValues& values, MixerFamily family);
    static std::vector<Line> inputLines(const DorPresetValues& values, MixerFamily family);
    static std::vector<Line> gateLines(const DorPresetValues& values, MixerFamily family);
    static std::vector<Line> compLines(const DorPresetValues& values, MixerFamily family);
    // Human label and text of each note, in the planner's section order.
    static std::vector<std::pair<QString, QString>> noteRows(const DorPreset& preset);

    // What it shows as one piece each, top to bottom, in its coordinates:
    // the curve, the row of band chips, the row of boxes, each note with
    // its label. A view that scrolls it shows each whole or not at all.
    QList<QRect> pieces() const;

private:
    QList<QLayoutItem*> pieces_;
};
