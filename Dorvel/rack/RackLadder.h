#pragma once

#include "controls/ValueControl.h"
#include "fx/FXParam.h"
#include "rack/FXLayout.h"

#include <QPointF>

#include <optional>

// A column of LEDs (on art faces) or part pictures of which the row nearest
// the parameter's value is lit; a click on a row sets the value the row
// stands for, as an undoable hand edit. The ladder places itself: its rows
// sit at face positions (layout points × k) and the view covers them.
class RackLadder : public ValueControl {
    Q_OBJECT
public:
    RackLadder(MixerModel& m, QString address, FXParam param, FXLayout::Control c, double k,
               std::optional<double> fixed = {}, std::optional<QPointF> art = {}, QWidget* parent = nullptr);

    bool frozen() const { return fixed_.has_value(); }

    // A real value of the parameter mapped to 0…1; unchanged without a
    // range; 0 where the law has no answer (a log range or value at or
    // below 0, an empty range).
    double norm(double x) const;
    static double norm(const FXParam& param, double x);
    // The lit row; none when no row is lit.
    std::optional<int> selected() const;
    int rows() const;
    // A row's drawing and its hit area, in face coordinates.
    QRectF rowRect(int row) const;
    QRectF hitRect(int row) const;
    // What a click on a row writes; none past the end of `vals`.
    std::optional<double> rowValue(int row) const;
    QString rowTooltip(int row) const;
    // The area the ladder covers on the face.
    QRectF faceBounds() const;
    // Clicks a row as the user would.
    void clickRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void tapped(int clickCount) override;

private:
    std::optional<int> rowAt(const QPointF& local) const;
    QSizeF rowSize(int row) const;
    double ledDiameter() const { return 7 * k_; }

    QString address_;
    FXParam param_;
    FXLayout::Control c_;
    double k_;
    std::optional<double> fixed_;
    std::optional<QPointF> art_;
    QRectF bounds_;
    mutable std::optional<int> pressedRow_;
};
