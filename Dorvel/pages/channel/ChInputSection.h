#pragma once

#include "pages/channel/ChSection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class ChPreToggle;
class ChSquareToggle;
class ChVBar;
class ChoiceMenu;
class QLabel;

// The input card of an input channel: five rows of keys (USB return or
// delay, phantom power, polarity, stereo link, insert with its FX slot and
// position), then the input gain as a bar with, beside it, the channel trim
// (X32) or the USB return trim (X Air models with USB audio). The card
// writes nothing itself: every key, menu and bar writes through its own
// control.
class ChInputSection : public ChSection {
    Q_OBJECT
public:
    ChInputSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent = nullptr);

    // The stereo-link switch of a channel's pair, "/config/chlink/7-8" for
    // channels 7 and 8; none for other strips.
    static std::optional<QString> link(const Strip& strip);
    // One key row: the key, its label (shown as given) and the rest of the
    // width, vertically centred in `height` (at least the key's 26).
    static QWidget* row(ChSquareToggle* toggle, const QString& label, double height);
    // Height of one key row: the top block holds five.
    static double rowHeight(const ChLayout& lay);
    static double menuWidth(double inner, bool x32);
    static double barWidth(double inner);
    // Scale marks of the gain bar over lo…hi dB (a line input when hi ≤ 20).
    static std::vector<ChMark> gainMarks(double lo, double hi);
    // Scale marks of the ±18 dB trims.
    static std::vector<ChMark> trimMarks();

    // What the card shows now. Row keys 0…3 are rows 1…4; an empty first
    // row (no USB return and no delay) has no key.
    ChSquareToggle* rowKey(int row) const;
    QLabel* rowLabel(int row) const;
    ChSquareToggle* insertKey() const { return insertKey_; }
    ChoiceMenu* insertMenu() const { return insertMenu_; }
    ChPreToggle* insertPos() const { return insertPos_; }
    int insertSpacing() const { return insertSpacing_; }
    ChVBar* gainBar() const { return gainBar_; }
    ChVBar* secondBar() const { return secondBar_; }

protected:
    void refresh() override;

private:
    struct Shape {
        Strip strip = Strip::ch(1);
        double top = 0;
        double inner = 0;
        double pad = 0;
        bool usb = false;
        bool x32 = false;
        std::optional<int> headamp;
        double lo = 0;
        double hi = 0;
        std::optional<QString> phantom;
        bool split = false; // the channel's trim stands in for its gain
        QStringList inserts;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    Shape read();
    void build(const Shape& shape);

    std::optional<Shape> built_;
    std::array<ChSquareToggle*, 4> keys_ {};
    std::array<QLabel*, 4> labels_ {};
    ChSquareToggle* insertKey_ = nullptr;
    ChoiceMenu* insertMenu_ = nullptr;
    ChPreToggle* insertPos_ = nullptr;
    int insertSpacing_ = 0;
    ChVBar* gainBar_ = nullptr;
    ChVBar* secondBar_ = nullptr;
};
