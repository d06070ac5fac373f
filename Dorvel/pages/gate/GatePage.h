#pragma once

#include "pages/dynamics/DynPage.h"

class ChoiceRadios;
class GRMeter;
class OnAndPresets;
class SideChainColumn;
class ThresholdFader;
class TransferGraph;
class VBar;

// The gate page of one strip: for an input channel one card with the on key
// and starting presets, the transfer graph and the gate modes over the
// threshold, gain reduction and range, the envelope over the times, and the
// side chain. Every other strip has no gate: a placeholder says which do.
class GatePage : public DynPage {
    Q_OBJECT
public:
    static constexpr double designWidth = 848;

    GatePage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    static Fit fit(const QSizeF& given);
    static double need(double g, double col);
    // The range bar's text for a position.
    static QString rangeText(double x);

    // The parts of the card as last built (none with the placeholder).
    OnAndPresets* presets() const { return presets_; }
    ChoiceRadios* modes() const { return modes_; }
    TransferGraph* transfer() const { return transfer_; }
    ThresholdFader* threshold() const { return threshold_; }
    GRMeter* reduction() const { return reduction_; }
    VBar* range() const { return range_; }
    SideChainColumn* sideChain() const { return side_; }

protected:
    bool hasStage(const Strip& strip) const override;
    QString placeholderText() const override;
    Fit fitFor(const QSizeF& given) const override { return fit(given); }
    QWidget* buildRow(const Fit& fit) override;

private:
    OnAndPresets* presets_ = nullptr;
    ChoiceRadios* modes_ = nullptr;
    TransferGraph* transfer_ = nullptr;
    ThresholdFader* threshold_ = nullptr;
    GRMeter* reduction_ = nullptr;
    VBar* range_ = nullptr;
    SideChainColumn* side_ = nullptr;
};
