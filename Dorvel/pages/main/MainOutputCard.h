#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class Knob;
class LitKey;
class MixerModel;
struct MixerProfile;
class PanBowTie;
class QLabel;
class X32PanModeKeys;

// Where the selected strip goes on the main outputs: its Main LR send, on
// the X32 family its mono/centre send with level and the panning mode, and
// its pan or balance.
class MainOutputCard : public QWidget {
    Q_OBJECT
public:
    MainOutputCard(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    // The Main LR send of a strip, none where it has none.
    static std::optional<QString> lrAddress(const Strip& strip, const MixerProfile& profile);
    // Its mono/centre send, none without a mono output or a Main LR send.
    static std::optional<QString> monoAddress(const Strip& strip, const MixerProfile& profile);
    // The pan section's title; whether there is a pan is the strip's own
    // answer (`Strip::hasPan`).
    static QString panTitle(const Strip& strip);
    // The mono level as text: "-oo" at the bottom of the fader law.
    static QString monoLevelText(double value);

    QAbstractButton* lrKey() const { return lr_; }
    LitKey* monoKey() const { return mono_; }
    Knob* monoLevel() const { return level_; }
    X32PanModeKeys* modeKeys() const { return modes_; }
    PanBowTie* pan() const { return pan_; }
    QLabel* panValue() const { return panValue_; }
    QLabel* noLRText() const { return noLR_; }
    QLabel* noPanText() const { return noPan_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    QAbstractButton* lr_ = nullptr;
    LitKey* mono_ = nullptr;
    Knob* level_ = nullptr;
    X32PanModeKeys* modes_ = nullptr;
    PanBowTie* pan_ = nullptr;
    QLabel* panValue_ = nullptr;
    QLabel* noLR_ = nullptr;
    QLabel* noPan_ = nullptr;
    ObservationTracker tracker_;
};
