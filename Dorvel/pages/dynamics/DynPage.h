#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"
#include "pages/StripFollower.h"
#include "pages/dynamics/DynPresets.h"
#include "pages/dynamics/DynSize.h"
#include "pages/dynamics/OnAndPresets.h"

#include <QSizeF>
#include <QWidget>

#include <functional>

class Card;
class MeterHub;
class MixerModel;
class NotHere;
class QHBoxLayout;
class SideChainColumn;
class ThresholdFader;
class TransferGraph;

// What the gate and compressor pages share: for a strip without the stage a
// placeholder; otherwise one card whose row of columns is laid out for the
// space given (down to the page's design size, below which the same layout
// is drawn scaled down). The row is built again when the strip or the
// sizes change; its controls follow the cells themselves.
class DynPage : public QWidget, public StripFollower {
    Q_OBJECT
public:
    // How a page fits a given space: the scale, the size the row is laid
    // out at and the sizes of its graphs and bars.
    struct Fit {
        double s = 1;
        QSizeF content;
        DynSize size;
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    // `need(g, col)` is the width the columns take; the row has 80 pt of
    // margins and gaps besides.
    static Fit fit(const QSizeF& given, double designWidth, const std::function<double(double, double)>& need);

    MixerModel& model() const { return model_; }
    const Strip& strip() const { return strip_; }
    void setStrip(const Strip& strip) override;
    const Fit& currentFit() const { return fit_; }
    // The row of columns (none while the placeholder shows).
    QWidget* row() const { return row_; }
    NotHere* placeholder() const { return placeholder_; }
    // Whether the row is drawn scaled.
    bool scaled() const;

protected:
    DynPage(MixerModel& model, const Strip& strip, MeterHub* hub, QWidget* parent);

    MeterHub* hub() const { return hub_; }
    virtual bool hasStage(const Strip& strip) const = 0;
    virtual QString placeholderText() const = 0;
    virtual Fit fitFor(const QSizeF& given) const = 0;
    virtual QWidget* buildRow(const Fit& fit) = 0;
    // Builds the page now (the constructor of a page calls it once).
    void rebuild();

    // The row both pages build: top-aligned columns on one line with 16
    // points of margin and stretching gaps, opening with the on key and
    // presets card and closing with the side chain. The gain column's upper
    // line starts with the transfer graph, its bar line with the threshold.
    struct Row {
        QWidget* widget;
        QHBoxLayout* line;
        OnAndPresets* presets;
        void add(QWidget* column) const;
        void gap() const;
    };
    template <class Presets>
    Row openRow(const Fit& fit, const QString& title, const QString& prefix, const QColor& tint, const Presets& list)
    {
        std::vector<OnAndPresets::Preset> presets;
        for (const auto& preset : list)
            presets.push_back({ preset.name, preset.help(), [&m = model_, s = strip_, preset] { DynPresets::apply(preset, s, m); } });
        return openRow(fit, new OnAndPresets(model_, strip_, title, prefix + QStringLiteral("on"), tint, presets));
    }
    // A line of widgets without margins, in `holder`.
    static QHBoxLayout* innerLine(QWidget* holder, int spacing);
    TransferGraph* addTransfer(QHBoxLayout* line, bool gate, double g);
    ThresholdFader* addThreshold(QHBoxLayout* line, const QString& prefix, double floor, const QColor& tint,
                                 const DynSize& size);
    SideChainColumn* closeRow(const Row& row, const QString& prefix, const QColor& tint, const Fit& fit);

    void resizeEvent(QResizeEvent* event) override;

private:
    Row openRow(const Fit& fit, OnAndPresets* presets);

    MixerModel& model_;
    Strip strip_;
    MeterHub* hub_;
    Fit fit_;
    bool built_ = false;
    QWidget* body_ = nullptr; // the card or the placeholder
    QWidget* row_ = nullptr;
    NotHere* placeholder_ = nullptr;
    // Texts made at build time (placeholder, preset tips) follow the language.
    ObservationTracker language_;
};
