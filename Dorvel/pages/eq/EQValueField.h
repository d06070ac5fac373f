#pragma once

#include "controls/EntryField.h"
#include "controls/ValueControl.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class EntryField;

// The compact number field of the EQ page: the value of one address as text
// with its unit, changed by a vertical drag (220 pt cover the whole range;
// Alt or Shift fine, 0.15 as fast, re-anchored without a jump when the key
// changes mid-drag) and, after a double press, typed in human units
// ("2.5k", "-3 dB"). Every change is a hand edit. "대기" at 0.45 until the
// value arrives; faded to 0.38 when `dim` (a parameter without effect now).
class EQValueField : public ValueControl {
    Q_OBJECT
public:
    using Text = std::function<QString(double)>;

    EQValueField(MixerModel& model, const QString& address, Text text, const QString& unit, const QColor& color,
                 bool dim, std::function<void()> onTouch = {}, QWidget* parent = nullptr);

    void setAddress(const QString& address);
    void setColor(const QColor& color);
    void setDim(bool dim);
    const QString& address() const { return address_; }
    bool editing() const { return !field_.isNull(); }
    EntryField* entry() const { return field_; }
    // The value shown: the cell's float moved to the console's grid.
    double displayed() const;
    QString readout() const;
    double rowOpacity() const;

    QSize sizeHint() const override { return { 80, 24 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;
    void dragEnded() override;
    void tapped(int clickCount) override;

private:
    void startEntry();
    void commit(const QString& text);
    QRectF boxRect() const;

    QString address_;
    Text text_;
    QString unit_;
    QColor color_;
    bool dim_;
    std::function<void()> onTouch_;
    struct Anchor {
        double value;
        double y;
        bool fine;
    };
    std::optional<Anchor> anchor_;
    double reached_ = 0;
    bool knownWhenDrawn_ = false;
    QPointer<EntryField> field_;
};
