#pragma once

#include "observation/Observation.h"
#include "pages/dynamics/DynColumn.h"
#include "pages/dynamics/DynSize.h"

#include <QColor>
#include <QString>

class DynToggle;
class KeySourceMenu;
class MixerModel;
class SideChainGraph;
class VBar;

// The right column of a dynamics page: the key filter's response, its on
// key, the key-source menu, and the filter's type and frequency bars.
class SideChainColumn : public DynColumn {
    Q_OBJECT
public:
    SideChainColumn(MixerModel& model, const QString& prefix, const QColor& tint, const DynSize& s,
                    QWidget* parent = nullptr);

    static double widthFor(const DynSize& s);
    // The value texts of the two bars for a position 0…1.
    static QString typeText(double x);
    static QString frequencyText(double x);
    // The frequency bar's reset: the position of 1 kHz.
    static constexpr double frequencyReset = 0.5663233347786729;

    SideChainGraph* graph() const { return graph_; }
    DynToggle* filterKey() const { return filter_; }
    KeySourceMenu* keySource() const { return source_; }
    VBar* typeBar() const { return type_; }
    VBar* frequencyBar() const { return frequency_; }

private:
    void refreshTip();

    MixerModel& model_;
    QString prefix_;
    SideChainGraph* graph_;
    DynToggle* filter_;
    KeySourceMenu* source_;
    VBar* type_;
    VBar* frequency_;
    ObservationTracker tip_;
};
