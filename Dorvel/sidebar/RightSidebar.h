#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class AutoMixCard;
class Clock;
class MeterHub;
class MixerModel;
class QVBoxLayout;

// The column right of the page area: the automix card, `pageH` points
// high, above the console's select panel. 176 points wide on an X32-family
// console, 156 on X Air; the select panel follows the console's family.
// Where the column is too low for both the card and the panel's lowest form
// that shows every key (the smallest window with the update notice above),
// the card gives up the difference, so the panel never has to scroll its
// keys out of sight.
class RightSidebar : public QWidget {
    Q_OBJECT
public:
    RightSidebar(MixerModel& model, double pageH, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                 const Clock* clock = nullptr);

    static int widthFor(bool x32) { return x32 ? 176 : 156; }
    double pageH() const { return pageH_; }
    AutoMixCard* card() const { return card_; }
    QWidget* selectPanel() const { return panel_; }

public slots:
    void setPageH(double pageH);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The card's height for the page height and the room the column has.
    void fitCard();
    // The height of the panel's lowest form that shows every key.
    int panelWholeHeight() const;

    QPointer<MixerModel> model_;
    double pageH_;
    QVBoxLayout* column_;
    AutoMixCard* card_;
    QWidget* panel_ = nullptr;
    int panelX32_ = -1;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
