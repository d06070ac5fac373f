#pragma once

#include "console/SendTarget.h"
#include "console/Strip.h"
#include "controls/ValueControl.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

// One send level of the channel page's sends card: a numbered badge and a
// level bar with the level written inside it. A sideways drag across the
// bar sweeps the whole range from where it started (a fifth of it in fine
// mode, read at each move without re-anchoring); a double-click sets 0 dB;
// the wheel steps on the address's grid. Every change is an undoable hand
// edit. Its help names the destination. Dimmed until the console reports
// the level. Where the console has a switch for the send, a send switched
// off keeps its level readable over a dimmed fill.
class ChSendBar : public ValueControl {
    Q_OBJECT
public:
    ChSendBar(MixerModel& model, int number, QString address, const SendTarget& target, const QColor& color,
              double rowH, std::optional<Strip> other = std::nullopt, QWidget* parent = nullptr);

    int number() const { return number_; }
    const QString& address() const { return address_; }
    const SendTarget& target() const { return target_; }
    double rowH() const { return rowH_; }
    // The strip the send feeds: `other` when given, else the target's.
    Strip destination() const;
    // The send's on switch, where the console has one.
    void setOnAddress(std::optional<QString> on);
    const std::optional<QString>& onAddress() const { return on_; }

    // The badge's text size for a row height and number.
    static double badgeFontSize(double rowH, int number);
    // The level text ("대기" until known) and whether it is drawn dark
    // (over a bar filled past 0.8).
    static QString levelText(bool known, double value);
    static bool darkText(double value);
    // The bar's rectangle in a row w wide.
    QRectF barRect() const;

    // As drawn last.
    double opacity() const { return opacity_; }
    bool drawnOff() const { return drawnOff_; }
    const QString& shownText() const { return shownText_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool acceptsPress(const QPointF& pos) const override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;
    bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers) override;

private:
    int number_;
    QString address_;
    SendTarget target_;
    QColor color_;
    double rowH_;
    std::optional<Strip> other_;
    std::optional<QString> on_;
    std::optional<double> start_;
    ScrollCatcher wheel_ { ScrollCatcher::Mode::notches };
    double opacity_ = 1;
    bool drawnOff_ = false;
    QString shownText_;
};
