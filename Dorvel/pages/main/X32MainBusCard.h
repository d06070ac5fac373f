#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

class LitKey;
class MixerModel;

// The X32 family's panning mode, "LR + Mono" or "LCR", as two radio keys.
// A missing or non-integer mode counts as 0; the keys take clicks only
// while the mode is known, the console connected and no scene loading.
class X32PanModeKeys : public QWidget {
    Q_OBJECT
public:
    explicit X32PanModeKeys(MixerModel& model, QWidget* parent = nullptr);

    // The index the console reports (0 when missing).
    int64_t mode() const;
    const std::vector<QAbstractButton*>& keys() const { return keys_; }
    bool selected(int index) const;
    double opacity() const { return opacity_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    std::vector<QAbstractButton*> keys_;
    class SubTitle* title_;
    double opacity_ = 1;
    ObservationTracker tracker_;
};

// On X32-family consoles, for Main LR or the mono strip: the panning mode,
// the mono/centre link to the Main LR fader and a way to the matrix sends.
class X32MainBusCard : public QWidget {
    Q_OBJECT
public:
    X32MainBusCard(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    X32PanModeKeys* modeKeys() const { return modes_; }
    LitKey* linkKey() const { return link_; }
    LitKey* matrixKey() const { return matrix_; }

private:
    void refresh();

    QPointer<MixerModel> model_;
    Strip strip_;
    X32PanModeKeys* modes_;
    LitKey* link_;
    LitKey* matrix_;
    ObservationTracker tracker_;
};
