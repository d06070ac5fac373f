#pragma once

#include "controls/EntryField.h"
#include "controls/ValueControl.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

// The dB box under a strip's fader: the level of the fader address, every
// click reported to the owner, and on a double-click over a known value an
// inline field in which a level is typed ("-6", "+3", "-inf") and written
// when confirmed.
class FaderReadout : public ValueControl {
    Q_OBJECT
public:
    static constexpr int boxHeight = 22;

    explicit FaderReadout(MixerModel& model, QWidget* parent = nullptr);

    const std::optional<QString>& address() const { return address_; }
    void setAddress(std::optional<QString> address);
    void setColor(const QColor& color);
    // The send the box reads is switched off: the level is drawn dimmed and
    // the tooltip says so.
    void setSwitchedOff(bool off);
    bool switchedOff() const { return switchedOff_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    // The level text of a fader position: 0.1 dB steps at every level, no
    // plus sign, "-oo" at the bottom.
    static QString levelText(double position);
    // What the box shows: nothing without an address, "대기" (translated)
    // before the first value, else the level (observed read).
    QString shownText();
    bool editing() const { return field_ != nullptr; }
    EntryField* field() const { return field_.data(); }
    // Writes the typed level; text that is no level writes nothing.
    void commit(const QString& text);

    QSize sizeHint() const override { return { 56, boxHeight }; }
    QSize minimumSizeHint() const override { return { 24, boxHeight }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void tapped(int clickCount) override;

private:
    void startEditing();
    void placeField();

    std::optional<QString> address_;
    QColor color_;
    bool switchedOff_ = false;
    std::function<void()> onTap_;
    QPointer<EntryField> field_;
};
