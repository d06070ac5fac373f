#pragma once

#include "pages/dynamics/DynPage.h"

class ChoiceRadios;
class OnAndPresets;
class SideChainColumn;
class ThresholdFader;
class TimeBars;
class TransferGraph;
class VBar;

// The compressor page of one strip: for a channel, bus, matrix or main strip
// one card with the on key and starting presets; the transfer graph, knee
// and the mode, envelope and detector lists over threshold, gain reduction,
// ratio, mix and make-up gain; the envelope with Auto Time over the times;
// and the side chain. Other strips have no compressor: a placeholder.
class CompPage : public DynPage {
    Q_OBJECT
public:
    static constexpr double designWidth = 956;

    CompPage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr);

    static Fit fit(const QSizeF& given);
    static double need(double g, double col);
    static bool hasCompressor(const Strip& strip);
    // The value texts of the ratio, mix and make-up gain bars for a position.
    static QString ratioText(double x);
    static QString mixText(double x);
    static QString gainText(double x);

    OnAndPresets* presets() const { return presets_; }
    ChoiceRadios* knee() const { return knee_; }
    ChoiceRadios* modes() const { return modes_; }
    TransferGraph* transfer() const { return transfer_; }
    ThresholdFader* threshold() const { return threshold_; }
    VBar* ratio() const { return ratio_; }
    TimeBars* times() const { return times_; }
    SideChainColumn* sideChain() const { return side_; }
    // The radio lists' scale (below a graph height of 140 they shrink with it).
    double listScale() const { return listScale_; }

protected:
    bool hasStage(const Strip& strip) const override { return hasCompressor(strip); }
    QString placeholderText() const override;
    Fit fitFor(const QSizeF& given) const override { return fit(given); }
    QWidget* buildRow(const Fit& fit) override;

private:
    OnAndPresets* presets_ = nullptr;
    ChoiceRadios* knee_ = nullptr;
    ChoiceRadios* modes_ = nullptr;
    TransferGraph* transfer_ = nullptr;
    ThresholdFader* threshold_ = nullptr;
    VBar* ratio_ = nullptr;
    TimeBars* times_ = nullptr;
    SideChainColumn* side_ = nullptr;
    double listScale_ = 1;
};
