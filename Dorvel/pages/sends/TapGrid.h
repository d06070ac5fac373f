#pragma once

#include "console/SendTarget.h"
#include "console/Strip.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class MixerModel;
class TapDot;

// The tap points of every send of a strip: six rows named on the left (and,
// for the FX block, on the right), one column of dots per destination, FX
// sends without "Sub Group". A dot picks that tap for this strip, or for
// every input that has the send when `allChannels` was on when the grid was
// built. Names and lines are painted in one pass; only the dots are
// widgets.
class TapGrid : public QWidget {
    Q_OBJECT
public:
    TapGrid(MixerModel& model, const Strip& strip, bool allChannels, double leftW, double colW, double gapW,
            double rowH, bool narrow, QWidget* parent = nullptr);

    // The centre of a destination's column in the grid.
    double x(const SendTarget& target) const;
    double dotRadius() const { return rowH_ >= 21 ? 8 : 7.5; }
    double rowY(int row) const;
    bool allChannels() const { return allChannels_; }
    // Where the tap names are drawn across the grid, left and right.
    QList<QPair<double, double>> nameSpans() const;
    // How the names are drawn.
    QFont nameFont() const;
    static QColor nameInk();
    // While `pane` shows, it holds the names on the left instead.
    void setNamesPane(QWidget* pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the left names end and the right ones (of the FX sends) begin.
    double namesEnd() const;
    double fxNamesStart() const;

    QPointer<MixerModel> model_;
    Strip strip_;
    bool allChannels_;
    double leftW_;
    double colW_;
    double gapW_;
    double rowH_;
    bool narrow_;
    QPointer<QWidget> pane_;
};
