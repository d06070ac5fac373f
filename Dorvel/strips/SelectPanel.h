#pragma once

#include "console/MixerProfile.h"
#include "console/SendTarget.h"
#include "l10n/AppLanguage.h"
#include "observation/Observation.h"
#include "model/ViewChoices.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class MixerModel;
class QVBoxLayout;

// The X Air column of console keys beside the strips: clear solo; the
// sends-on-fader targets (Main LR, the buses, the FX sends, each FX send
// optionally beside the face of its FX); then, at the bottom, the fader
// layer with the workspace channel-list switch, and the mute groups.
//
// It shows the first of its renderings, from roomy to tight, whose height
// fits its own; the last one scrolls and always fits. It keeps no state:
// the keys show and write the model.
class SelectPanel : public QWidget {
    Q_OBJECT
public:
    explicit SelectPanel(MixerModel& model, QWidget* parent = nullptr);

    // One rendering's layout parameters.
    struct Form {
        bool compact = false;              // tighter spacing, lower keys
        bool fxArt = false;                // FX sends as rows beside their FX face
        std::optional<qreal> fxRowH;       // fixed height of an FX-send row
        bool minimal = false;              // no "Sends on Fader"/"Fader Layer" titles
    };
    // Renderings 1 to 6; rendering 7 is the sixth in a scroll view.
    static const std::array<Form, 6>& forms();

    // The rendering shown (1…7) and the heights the six plain ones ask for.
    int rendering() const { return rendering_; }
    const std::vector<int>& renderingHeights() const { return heights_; }

    // A target key or a fader-layer key, as the renderings build them.
    QWidget* targetButton(const SendTarget& target, bool compact, std::optional<qreal> height = std::nullopt);
    QWidget* layerButton(FaderLayer layer, bool compact);
    // One rendering, not yet placed.
    QWidget* panel(const Form& form);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the renderings' heights depend on besides the panel's height.
    struct Key {
        MixerProfile profile;
        AppLanguage language = AppLanguage::korean;
        bool channelList = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    void check();
    void measure();
    void place();

    QPointer<MixerModel> model_;
    QVBoxLayout* box_;
    QWidget* body_ = nullptr;
    std::optional<Key> key_;
    std::vector<int> heights_;
    int rendering_ = 0;
    int placedHeight_ = -1;
    ObservationTracker tracker_;
};
