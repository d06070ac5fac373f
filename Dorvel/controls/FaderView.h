#pragma once

#include "console/Strip.h"
#include "controls/FaderGeometry.h"
#include "controls/meters/StripMeterView.h"
#include "controls/ValueDrag.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <optional>

// The vertical level fader of a strip, bound to an optional address
// (normally the strip's fader level). It draws the dB scale with its track
// slot, leaves room at its right edge for the strip's meter, and the cap at
// the cell's value. A vertical drag moves the cap one-to-one with the
// pointer (a fifth as far in the fine mode), a double-click sets 0 dB, each
// click is reported to the owner, and the wheel nudges the value. One drag
// is one undoable edit.
//
// Without an address it is inert and drawn at 0.3 opacity; while the
// address has no value it is drawn at 0.45 and still edits (from 0).
class FaderView : public ValueDrag {
    Q_OBJECT
public:
    using Geo = FaderGeo;

    explicit FaderView(MixerModel& model, QWidget* parent = nullptr);

    const std::optional<QString>& address() const { return address_; }
    void setAddress(std::optional<QString> address);
    // The strip whose level the meter at the right edge shows (one bar, or
    // two for the strips the console meters in stereo); none leaves no room
    // for a meter.
    const std::optional<Strip>& meter() const { return meter_; }
    void setMeter(std::optional<Strip> strip);
    StripMeterView* meterView() const { return meterView_; }
    // Colour of the grip stripe on picture caps.
    void setTint(std::optional<QColor> tint);
    // The send the fader carries is switched off: drawn dimmed, still movable.
    void setSwitchedOff(bool off);
    bool switchedOff() const { return switchedOff_; }
    // Called on every click (both clicks of a double-click).
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    // The geometry for the current size and cap look.
    Geo geo() const;
    // The cap's frame for a fader value, in the fader's coordinates.
    static QRectF capFrame(const Geo& geo, const CapStyle::Meta& cap, double value);

    QSize sizeHint() const override { return { 60, 320 }; }
    QSize minimumSizeHint() const override { return { 24, 60 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    std::optional<QString> dragAddress() const override { return address_; }
    double dragTravel() const override { return geo().travel; }
    void tapped(int clickCount) override;
    std::optional<double> wheelStep(const QString& address, double amount, bool isFine) override;

private:
    double current() const;
    // Puts the meter over the fader with the fader's geometry.
    void placeMeter();
    // Reports the geometry to the layout metrics (on show, resize and a new
    // cap look).
    void recordGeometry();

    std::optional<QString> address_;
    std::optional<Strip> meter_;
    QPointer<StripMeterView> meterView_;
    std::optional<QColor> tint_;
    bool switchedOff_ = false;
    std::function<void()> onTap_;
    // The scale drawn once per layout.
    QPixmap scale_;
    std::optional<Geo> scaleGeo_;
    bool scaleMeter_ = false;
};
