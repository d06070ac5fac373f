#pragma once

#include "rack/RackChoiceView.h"

#include <QSizeF>

// A push button of a rack face with the current choice written on it; a
// click steps to the next choice, the context menu lists them. Only a
// two-item toggle that is on glows amber.
class RackButton : public RackChoiceView {
    Q_OBJECT
public:
    RackButton(MixerModel& m, QString address, FXParam param, QSizeF size, std::optional<double> fixed = {},
               QWidget* parent = nullptr);

    // The items, or "OFF", "ON" without an item list.
    QStringList names() const;
    // Not a toggle: always; a toggle: when its value is not 0.
    bool lit() const;
    // The text on the face: the name at the value, else "대기".
    QString label() const;
    bool glows() const { return lit() && param().isToggle(); }

    // Draws a face in `frame`.
    static void face(QPainter& p, const QRectF& frame, const QString& label, bool glowing);

    std::optional<int> clickValue() const override;
    QStringList menuEntries() const override;
    QString tooltipText() const override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF size_;
};
