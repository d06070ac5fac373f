#pragma once

#include "console/SendTarget.h"
#include "controls/ValueControl.h"

#include <optional>

// A one-line level control of an FX send or return fader: an optional
// short title, a level bar that a drag moves relative to where it started, a
// wheel moves by 1/600 of the range per point, and a double click sets to
// 0 dB, then the level in dB. Every write is an undoable hand edit and is
// repeated to `mirror` when given (the right return of an X32 pair whose
// link is off).
class FXSendRow : public ValueControl {
    Q_OBJECT
public:
    FXSendRow(MixerModel& model, std::optional<QString> title, const SendTarget& target, QString address,
              std::optional<QString> mirror, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    const std::optional<QString>& mirror() const { return mirror_; }
    bool returnRow() const { return target_.kind() == SendTarget::Kind::main; }
    // Clamps to 0…1 and writes the 32-bit float to the address, then to the mirror.
    void put(double x);
    // "-oo" at the floor, "대기" (translated) without a value.
    QString levelText();
    QColor rowColour() const;
    QString helpText() const;
    // The bar's box in the row's coordinates.
    QRectF barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    double titleWidth() const;

    std::optional<QString> title_;
    SendTarget target_;
    QString address_;
    std::optional<QString> mirror_;
    std::optional<double> start_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::plain };
};
