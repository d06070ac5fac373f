#pragma once

#include "controls/ValueControl.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

// A horizontal bar for one address: "title:" on the left, a bar filled to
// the value (from the centre when `bipolar`), the value text on the right.
// A drag across the whole bar covers the range (Alt or Shift: a fifth as
// fast), the wheel steps the value, a double press writes `reset`. Hand
// edits only; it does not pick a band.
class EQBar : public ValueControl {
    Q_OBJECT
public:
    using Text = std::function<QString(double)>;
    static constexpr double titleWidth = 70;
    static constexpr double valueWidth = 74;
    static constexpr double gap = 8;

    EQBar(MixerModel& model, const QString& title, const QString& address, Text text, std::optional<double> reset,
          bool bipolar, const QColor& color, bool dim, QWidget* parent = nullptr);

    void setBand(const QString& address, Text text, std::optional<double> reset, const QColor& color, bool dim);
    const QString& address() const { return address_; }
    // The bar's track, in widget coordinates.
    QRectF barRect() const;
    // The fill's extent on a bar `w` wide for raw value `v` (x and width).
    static std::pair<double, double> fill(double w, double v, bool bipolar);
    double rowOpacity() const;

    QSize sizeHint() const override { return { 260, 24 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    QString title_;
    QString address_;
    Text text_;
    std::optional<double> reset_;
    bool bipolar_;
    QColor color_;
    bool dim_;
    struct Anchor {
        double value;
        double x;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    double reached_ = 0;
    ScrollCatcher catcher_ { ScrollCatcher::Mode::notches };
};
