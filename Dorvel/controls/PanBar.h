#pragma once

#include "controls/ValueControl.h"

#include <functional>
#include <optional>

// The thin horizontal pan control of a strip: a bar filled from the centre
// towards the pan position, the pan as L/C/R in its tooltip. A horizontal
// drag across the bar's whole width sweeps the whole range (no fine mode, no
// detent), a double-click centres, every click is reported to the owner.
// One drag is one undoable edit.
class PanBar : public ValueControl {
    Q_OBJECT
public:
    static constexpr int barHeight = 8;

    PanBar(MixerModel& model, QString address, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    // "C", or "L"/"R" and the distance from the centre on a 100 scale;
    // (v − 0.5) × 200 rounded half away from zero.
    static QString panText(double value);
    // The fill from the centre to the pan position in a bar of width w and
    // height h: never narrower than 2 points around the centre.
    static QRectF fillRect(double value, double w, double h);

    QSize sizeHint() const override { return { 48, barHeight }; }
    QSize minimumSizeHint() const override { return { 8, barHeight }; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;

private:
    QString address_;
    std::function<void()> onTap_;
    std::optional<double> start_;
    double shown_ = 0; // the value when the bar was last drawn
};
