#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class FaderReadout;
class FaderView;
class LitKey;
class MixerModel;
class PanBar;
class QVariantAnimation;
class QVBoxLayout;
class StripLabel;

// One column of the console view: the channel strip of one console strip
// on either console family. Top to bottom: the name plate, the solo key,
// the fader readout, the pan bar, the DCA/automix circles, the fader with
// its meter, the mute-group squares, the mute key and the strip's label.
// While the fader carries an X32 send (sends on fader), the send's own on
// switch takes the pan bar's place as an "ON" key, and a switched-off send
// draws its readout and fader dimmed.
//
// It colours itself by the console's channel colour, marks the selected
// strip (brighter ground, a border in the sends-on-fader target's colour)
// and the strips on the X-Touch surface (a bar along the bottom edge), and
// selects its strip on a click; a double-click also opens the Channel page.
// A click-drag that starts on the name plate, the label or empty space
// scrolls the strip row instead (the row's drag scrolling); the controls
// that need the mouse are marked drag-protected.
//
// All console state comes from the model through the controls it holds;
// it keeps only what it read for its own painting.
class StripView : public QWidget {
    Q_OBJECT
public:
    // Row spacing below this column height (inside the margins) is 4, else 6.
    static constexpr double tallColumn = 380;
    static constexpr int sendKeyHeight = 18;

    StripView(MixerModel& model, Strip strip, QWidget* parent = nullptr);
    ~StripView() override;

    const Strip& strip() const { return strip_; }

    // Selects the strip; from the FX or meter page also opens the Channel page.
    void select();
    // The colour of the fader readout (observed reads).
    QColor readoutColor(bool selected);

    // What the column shows of its state, as last refreshed.
    struct Look {
        int64_t colorIndex = 0;
        QColor stripColor;
        bool tinted = false;
        bool selected = false;
        // The selection colour: the border and the selected label.
        QColor markColor;
        bool onSurface = false;
        bool highlighted = false;
        // The send on the fader is switched off.
        bool sendOff = false;
    };
    const Look& look() const { return look_; }
    int rowSpacing() const;
    // The composed parts (tests, the harness).
    FaderReadout* readout() const { return readout_; }
    FaderView* fader() const { return fader_; }
    // The pan bar, or none while a spacer stands in its place.
    PanBar* pan() const;
    QWidget* soloKey() const { return solo_; }
    // The "ON" key of the send on the fader, when that send has a switch.
    LitKey* sendKey() const { return sendKey_; }
    // The on switch of the send a fader address carries: "…/mix/NN/on" for
    // an X32 bus or matrix send, "…/mix/mono" for its mono send; none for a
    // strip's own fader and on X Air, whose sends have no switch.
    static std::optional<QString> sendSwitch(const QString& faderAddress, const Strip& strip, bool x32);
    QWidget* muteKey() const { return mute_; }
    QWidget* muteGroups() const { return squares_; }
    QWidget* nameHeader() const { return header_; }
    StripLabel* label() const { return label_; }
    double surfaceBarHeight() const { return barHeight_; }

    QSize sizeHint() const override { return { 56, 520 }; }
    QSize minimumSizeHint() const override { return { 40, 260 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Overlay;
    void build();
    void refresh();
    void setSolo(const std::optional<QString>& address);
    void setSendSwitch(const std::optional<QString>& address);
    void applySpacing();

    QPointer<MixerModel> model_;
    Strip strip_;
    ObservationTracker tracker_;
    Look look_;

    QVBoxLayout* rows_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* solo_ = nullptr;
    QWidget* soloSpacer_ = nullptr;
    std::optional<QString> soloAddress_;
    FaderReadout* readout_ = nullptr;
    QWidget* panRow_ = nullptr;
    PanBar* pan_ = nullptr;
    QWidget* panSpacer_ = nullptr;
    LitKey* sendKey_ = nullptr;
    std::optional<QString> sendSwitch_;
    QWidget* circles_ = nullptr;
    FaderView* fader_ = nullptr;
    QWidget* squares_ = nullptr;
    QWidget* mute_ = nullptr;
    StripLabel* label_ = nullptr;
    Overlay* overlay_ = nullptr;

    double barHeight_ = 3;
    QVariantAnimation* barAnimation_ = nullptr;
    int clicks_ = 0;
    bool pressed_ = false;
};
