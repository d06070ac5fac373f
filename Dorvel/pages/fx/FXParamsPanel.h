#pragma once

#include "controls/Card.h"
#include "fx/FXType.h"
#include "observation/Observation.h"

#include <QPointer>

#include <optional>

class FXInsertBar;
class FXParamControl;
class FXStartingPointsButton;
class FXTapButton;
class MixerModel;
class QLabel;

// Every parameter of the effect in one FX slot, on a card: a header (slot,
// type name, Tap key, starting points, insert controls), then the graphic-EQ
// editor for graphic EQs, else the slot's rack face between its input and
// output meters beside a grid of parameter controls.
class FXParamsPanel : public Card {
    Q_OBJECT
public:
    FXParamsPanel(MixerModel& model, int slot, QWidget* parent = nullptr);
    ~FXParamsPanel() override;

    // The rack-and-grid block worked out for an offered size: below 140
    // points of height it is laid out at 140 and drawn scaled by k.
    struct Layout {
        double k = 1;
        double W = 0;
        double H = 0;
        double rack = 0;      // rack height r
        double rackWidth = 0; // a × r
        int cols = 1;
        int rows = 1;
        double rowHeight = 0;
        double knob = 0;
        double cell = 76; // least column width
    };
    // None for a height of 0 (nothing is drawn then). `labels` is the
    // height a knob's title and value lines take (40 in the design); rows
    // grow by what the program's fonts need beyond that, so a knob keeps
    // its size and its value line stays whole. `widest` is the widest
    // title a cell shows (drawn unscaled): columns widen to hold it.
    static std::optional<Layout> layout(double w, double h, int paramCount, double aspect, double labels = 40,
                                        double widest = 0);
    // The artwork's width over its height; 3.6 without a picture.
    static double aspect(const std::optional<FXType>& type);

    int slot() const { return slot_; }
    const std::optional<FXType>& type() const { return type_; }
    QLabel* nameLabel() const { return name_; }
    FXTapButton* tapButton() const { return tap_; }
    FXStartingPointsButton* startingPointsButton() const { return starting_; }
    FXInsertBar* insertBar() const { return insert_; }
    // The body below the header: the graphic-EQ editor or the rack block.
    QWidget* body() const { return body_; }
    std::vector<FXParamControl*> controls() const;
    const std::optional<Layout>& lastLayout() const;

private:
    class RackGrid;
    void refresh();
    void rebuild();

    QPointer<MixerModel> model_;
    int slot_;
    std::optional<FXType> type_;
    bool built_ = false;
    QLabel* name_ = nullptr;
    FXTapButton* tap_ = nullptr;
    FXStartingPointsButton* starting_ = nullptr;
    FXInsertBar* insert_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
    RackGrid* grid_ = nullptr;
    ObservationTracker tracker_;
};
