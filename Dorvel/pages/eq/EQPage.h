#pragma once

#include "pages/StripFollower.h"
#include "console/Strip.h"
#include "observation/Observation.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class BandColumn;
class EQBandPower;
class EQCheck;
class EQCurve;
class EQKey;
class EQModeTabs;
class EQControlsRow;
class FeedbackCore;
class LowCut;
class MeterHub;
class MixerModel;
class QSettings;
class SelectedBandBars;

// The two overlay choices every EQ page shares, kept in the user defaults
// ("eqShowRTA", default on; "eqShowSpec", default off) and stored the
// moment they change.
class EQOverlayChoice : public QObject {
    Q_OBJECT
public:
    static EQOverlayChoice& shared();
    explicit EQOverlayChoice(QSettings* store, QObject* parent = nullptr);

    bool showRTA() const { return showRTA_.get(); }
    bool showSpec() const { return showSpec_.get(); }
    void setShowRTA(bool on);
    void setShowSpec(bool on);

signals:
    void changed();

private:
    QSettings* store_;
    Observed<bool> showRTA_ { true };
    Observed<bool> showSpec_ { false };
};

// The EQ of the selected strip: the response curve over the RTA, the EQ and
// RESET keys, an input channel's low cut, a column per band, the picked
// band's bars and the RTA, Pre and Spec controls; on X Air buses and Main LR
// PEQ/GEQ tabs beside the card, and the graphic card in graphic mode. FX
// sends and DCAs show a line saying they have no EQ.
//
// The page follows a new strip without being made anew (setStrip): the
// picked band and the wish to see the graphic card stay, and the picked
// band returns to 1 only when the new strip has fewer bands. While feedback
// detection is off the page keeps the console's RTA on its strip.
class EQPage : public QWidget, public StripFollower {
    Q_OBJECT
public:
    EQPage(MixerModel& model, FeedbackCore& feedback, const Strip& strip, QWidget* parent = nullptr,
           MeterHub* hub = nullptr, EQBandPower* power = nullptr, EQOverlayChoice* overlay = nullptr);
    ~EQPage() override;

    void setStrip(const Strip& strip) override;
    const Strip& strip() const { return strip_; }
    FeedbackCore& feedback() const { return feedback_; }
    int band() const { return band_; }
    void setBand(int band);
    bool geqView() const { return geqView_; }
    // Whether the graphic card shows (X Air bus or Main LR, by the heard mode, else geqView).
    bool showGEQ();
    bool hasTabs() const;
    bool hasEQ() const { return strip_.eqBands() > 0; }

    // The controls row's layout for a content width W and n bands.
    struct RowLayout {
        bool wide = false;
        double right = 0;  // R
        double column = 0; // C
    };
    static RowLayout rowLayout(double width, int bands);

    // Parts, for tests and the screenshot runs (null when not shown).
    EQCurve* curve() const { return curve_; }
    EQKey* eqKey() const { return eqKey_; }
    EQKey* resetKey() const { return resetKey_; }
    EQKey* rtaKey() const { return rtaKey_; }
    EQCheck* preCheck() const { return preCheck_; }
    EQCheck* specCheck() const { return specCheck_; }
    LowCut* lowCut() const { return lowCut_; }
    SelectedBandBars* bars() const { return bars_; }
    const std::vector<BandColumn*>& columns() const { return columns_; }
    QWidget* tab(int k) const;
    QWidget* graphicCard() const { return geq_; }
    QWidget* placeholder() const { return notHere_; }
    EQOverlayChoice& overlayChoice() const { return overlay_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class EQControlsRow;
    friend class EQModeTabs;
    void build();
    void clearParts();
    void layoutParts();
    void sync();
    void keepRTA();
    void pressTab(bool graphic);
    void pressPre();
    QRect cardRect() const;
    QImage cardPicture_;

    MixerModel& model_;
    FeedbackCore& feedback_;
    MeterHub* hub_;
    EQBandPower& power_;
    EQOverlayChoice& overlay_;
    Strip strip_;
    int band_ = 1;
    bool geqView_ = false;
    bool shownGEQ_ = false;
    bool contentShown_ = false;

    QPointer<QWidget> notHere_;
    QPointer<QWidget> geq_;
    EQCurve* curve_ = nullptr;
    EQControlsRow* row_ = nullptr;
    EQModeTabs* tabs_ = nullptr;
    EQKey* eqKey_ = nullptr;
    EQKey* resetKey_ = nullptr;
    EQKey* rtaKey_ = nullptr;
    EQCheck* preCheck_ = nullptr;
    EQCheck* specCheck_ = nullptr;
    LowCut* lowCut_ = nullptr;
    SelectedBandBars* bars_ = nullptr;
    std::vector<BandColumn*> columns_;
    ObservationTracker tracker_;
};
