#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QLineF>
#include <QWidget>

#include <cstdint>
#include <vector>

class Clock;
class MeterHub;
class MixerModel;
class MainTitle;
class SubTitle;

// One DCA or mute group key: lit while the strip's mask has the group's
// bit; a click writes the mask with that bit flipped (every other bit, also
// those beyond the console's groups, kept).
class GroupKey : public QAbstractButton {
    Q_OBJECT
public:
    GroupKey(MixerModel& model, QString address, int index, bool round, double cell, QWidget* parent = nullptr);

    // The mask as the console last reported it: 0 without a value or an
    // integer view.
    int64_t mask() const;
    bool lit() const;
    QString tooltip() const;
    double cell() const { return width(); }
    void setOpacity(double opacity);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> model_;
    QString address_;
    int index_;
    bool round_;
    double cell_;
    double opacity_ = 1;
    ObservationTracker tracker_;
};

// The right-hand card of the main output page: the strip's DCA group keys,
// its mute group keys, and the automix column (the automix section for a
// strip that takes part in automix, otherwise a note).
class GroupAssignCard : public QWidget {
    Q_OBJECT
public:
    GroupAssignCard(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                    const Clock* clock = nullptr);

    // How a section lays out `count` keys in a column area `areaHeight` high.
    struct Grid {
        int columns;
        double cell;
        double columnWidth; // 0: one column of keys
        friend bool operator==(const Grid&, const Grid&) = default;
    };
    static Grid grid(int count, double areaHeight);
    // The width of the DCA and mute columns in a column area `areaWidth` wide.
    static double columnWidth(bool x32, double areaWidth);
    // Whether the strip has group sections at all.
    static bool hasGroups(const Strip& strip);

    const std::vector<GroupKey*>& dcaKeys() const { return dca_; }
    const std::vector<GroupKey*>& muteKeys() const { return mute_; }
    QWidget* automixColumn() const { return automix_; }

    QSize sizeHint() const override { return QSize(560, 320); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<MixerModel> model_;
    Strip strip_;
    MainTitle* title_;
    std::vector<SubTitle*> subtitles_;
    std::vector<GroupKey*> dca_;
    std::vector<GroupKey*> mute_;
    QWidget* automix_;
    // The rule between the DCA and the mute group columns (empty without).
    QLineF divider_;
    ObservationTracker tracker_;
};
