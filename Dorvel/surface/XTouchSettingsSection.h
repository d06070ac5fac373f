#pragma once

#include <QWidget>

struct MidiMissing;
class QLabel;
class SlideSwitch;
class XTouchController;

// The settings window's "X-Touch" section: the switch of the bridge, what
// it finds (the device; that it is off; that the system has no MIDI, and why;
// or the hint to check the cable) and where the layouts
// are edited. Follows the controller and the language.
class XTouchSettingsSection : public QWidget {
    Q_OBJECT
public:
    // Bound to the shared controller.
    explicit XTouchSettingsSection(QWidget* parent = nullptr);
    XTouchSettingsSection(XTouchController& controller, QWidget* parent);

    SlideSwitch* toggle() const { return toggle_; }
    QLabel* deviceLine() const { return device_; }
    QLabel* hint() const { return hint_; }

private:
    // Why the system has no MIDI, in sentences of the screen's language.
    static QString missingText(const MidiMissing& missing);
    void retitle();
    void showState();

    XTouchController& controller_;
    QLabel* header_;
    SlideSwitch* toggle_;
    QLabel* device_;
    QLabel* hint_;
};
