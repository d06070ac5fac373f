#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class MixerModel;
class PreampIcon;

// Three small toggles under an input channel's gain: phase invert, 48 V
// phantom power and the stereo link of the channel pair. An even channel
// shows them mirrored, so the link keys of a pair stand side by side. A
// click toggles the console value (not an undoable edit); the phantom key
// of a channel without a preamp does nothing. Other strips show nothing.
class PreampIcons : public QWidget {
    Q_OBJECT
public:
    enum class Kind { invert, phantom, link };

    PreampIcons(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    // "3-4" for channel 3 or 4; empty for any other strip.
    static QString link(const Strip& strip);
    // The side of each icon in a W x H cell.
    static double side(double w, double h);
    // The kinds left to right.
    static std::array<Kind, 3> order(const Strip& strip);
    static QString kindName(Kind kind);

    // The icon of a kind; none for a strip that is not an input channel.
    PreampIcon* icon(Kind kind) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Strip strip_;
    std::array<PreampIcon*, 3> icons_ {}; // by Kind
};

// One preamp toggle.
class PreampIcon : public QWidget {
    Q_OBJECT
public:
    PreampIcon(MixerModel& model, const Strip& strip, PreampIcons::Kind kind, QWidget* parent = nullptr);

    PreampIcons::Kind kind() const { return kind_; }
    // The console address it toggles; none for phantom without a preamp.
    std::optional<QString> address();
    QString tip();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<MixerModel> model_;
    Strip strip_;
    PreampIcons::Kind kind_;
    ObservationTracker tracker_;
    bool pressed_ = false;
};
