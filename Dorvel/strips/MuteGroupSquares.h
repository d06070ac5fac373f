#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MixerModel;

// One thin cell per mute group of the console in a strip column. A cell
// glows red when the strip belongs to that group, a little brighter while
// the group is engaged; a click adds the strip to the group or takes it
// out, writing the whole membership mask with that one bit flipped.
//
// Until the console has reported the mask the row is drawn at 0.45 and
// ignores clicks: a write would rest on a guessed mask and could take the
// strip out of its other groups.
class MuteGroupSquares : public QWidget {
    Q_OBJECT
public:
    // `address` is the strip's membership mask, the strip's base + "/grp/mute".
    MuteGroupSquares(MixerModel& model, QString address, QWidget* parent = nullptr);

    const QString& address() const { return address_; }

    struct Cell {
        bool member = false;
        bool engaged = false; // "/config/mute/<n>" is on
    };
    // The console's mute-group count (observed reads).
    int count();
    Cell cell(int index);
    // Whether the mask has been reported: the row is clickable and drawn fully.
    bool known();
    // The cell's rectangle in the widget, for the current width.
    QRectF cellRect(int index, int count) const;
    // The cell under a point, if any.
    std::optional<int> cellAt(const QPointF& pos);
    // "뮤트 그룹 <n>", translated.
    static QString helpText(int index);
    // Flips the strip's membership of group index i; nothing while unknown.
    bool flip(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal cellHeight = 10;
    static constexpr qreal gap = 3;
    static constexpr qreal unknownOpacity = 0.45;
    static constexpr qreal engagedLift = 0.12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<MixerModel> model_;
    QString address_;
    std::optional<int> pressed_;
    ObservationTracker tracker_;
};
