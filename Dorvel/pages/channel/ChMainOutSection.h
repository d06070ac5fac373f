#pragma once

#include "pages/channel/ChSection.h"

#include <cstdint>
#include <vector>

class ChCircle;
class ChPanBowtie;
class ChSquareToggle;
class LitKey;
class QLabel;
struct MixerProfile;

// The "Main Out" card: where the strip goes after its fader — main stereo
// and mono/centre assignment, pan (balance on Main LR) with its value,
// automix group X or Y, DCA groups and mute groups — each block only where
// the strip kind and console have it. Below 460 points of card height
// everything takes its compact size. The automix and group controls write
// plain (not undoable) integers; a group click flips one bit of the mask
// as last shown, and the console's echo brings the new mask back.
class ChMainOutSection : public ChSection {
    Q_OBJECT
public:
    ChMainOutSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent = nullptr);

    struct Blocks {
        bool assign = false;
        bool pan = false;
        bool automix = false;
        bool dca = false;
        bool mute = false;
        friend bool operator==(const Blocks&, const Blocks&) = default;
    };
    static Blocks blocks(const Strip& strip, const MixerProfile& profile);
    // Whether the card offers the mono/centre assignment.
    static bool hasMono(const Strip& strip, const MixerProfile& profile);
    bool hasMono() const;
    static bool compact(const ChLayout& lay) { return lay.height < 460; }
    // Mute keys in one row: three when six groups would not fit.
    static int muteKeysPerRow(int groups, double inner);
    // The automix group a click on circle g writes when the group is `current`.
    static int automixNext(int current, int g);

    ChSquareToggle* lrKey() const { return lr_; }
    ChSquareToggle* monoKey() const { return mono_; }
    QLabel* panTitle() const { return panTitle_; }
    QLabel* panValue() const { return panValue_; }
    ChPanBowtie* bowtie() const { return bowtie_; }
    const std::vector<ChCircle*>& automixCircles() const { return automix_; }
    const std::vector<ChCircle*>& dcaCircles() const { return dcas_; }
    const std::vector<LitKey*>& muteKeys() const { return mutes_; }
    // Keys (or circles) per row of the mute and DCA grids, top row first.
    const std::vector<int>& muteRows() const { return muteRows_; }
    const std::vector<int>& dcaRows() const { return dcaRows_; }

protected:
    void refresh() override;

private:
    struct Shape {
        Strip strip = Strip::ch(1);
        ChLayout lay;
        Blocks blocks;
        bool mono = false;
        int dcas = 0;
        int muteGroups = 0;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void build(const Shape& shape);
    void clickAutomix(int g);
    void clickGroup(bool dca, int n);

    std::optional<Shape> built_;
    ChSquareToggle* lr_ = nullptr;
    ChSquareToggle* mono_ = nullptr;
    QLabel* panTitle_ = nullptr;
    QLabel* panValue_ = nullptr;
    ChPanBowtie* bowtie_ = nullptr;
    QWidget* automixRow_ = nullptr;
    std::vector<ChCircle*> automix_;
    std::vector<ChCircle*> dcas_;
    std::vector<LitKey*> mutes_;
    std::vector<int> muteRows_;
    std::vector<int> dcaRows_;
    // What the controls showed when last drawn: clicks build on these.
    int group_ = 0;
    uint64_t dcaMask_ = 0;
    uint64_t muteMask_ = 0;
};
