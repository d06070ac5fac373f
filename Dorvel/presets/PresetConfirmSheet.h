#pragma once

#include "model/MixerModel.h"
#include "observation/Observation.h"

#include "console/Strip.h"
#include "presets/DorPreset.h"
#include "presets/DorPresetPlanner.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class PresetLibrary;
class PresetLineLabel;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sheet between choosing a preset and writing it: it plans the preset
// onto the target strip (and on request its stereo partner), lists every
// value that would change, repeats the planner's warnings and skips, and
// lets the user narrow the sections and opt into the 48 V suggestion.
// Apply refuses a plan gone stale since the sheet appeared: a new
// connection, sync, transfer or host, or another headamp on a target.
class PresetConfirmSheet : public QDialog {
    Q_OBJECT
public:
    PresetConfirmSheet(MixerModel& model, PresetLibrary& library, DorPreset preset, QString packName, Strip strip,
                       QWidget* parent = nullptr);

    // The title of a section (by its raw name) as every section sheet
    // shows it; "Input (Low Cut)" for a level-keeping preset when
    // `keepsLevels`. The input section names Delay only where the strip has
    // one (`delay`).
    static QString sectionLabel(const QString& section, bool keepsLevels, bool delay);

    // The sections the preset carries values for, in section order.
    QStringList have() const;
    std::vector<Strip> targets() const;
    std::vector<DorPresetPlanner::Plan> plans() const;
    bool contextValid() const;
    // Whether a headamp item belongs to `strip` (its headamp's two digits
    // between slashes in the address).
    bool isHead(const DorPresetPlanner::Item& item, const Strip& strip) const;
    // The skip groups, "why (label, label, label …)", sorted.
    static QStringList skipGroups(const std::vector<DorPresetPlanner::Skip>& skipped);
    QString title() const;

    const QSet<QString>& pick() const { return pick_; }
    bool pair() const { return pair_; }
    void setPick(const QString& section, bool on);
    void setPair(bool on);
    void setIncludePhantom(bool on);

    QPushButton* applyButton() const { return apply_; }
    QCheckBox* pairBox() const { return pairBox_; }
    QCheckBox* phantomBox() const { return phantomBox_; }
    QLabel* summaryLine() const { return summary_; }
    QLabel* skipLine() const { return skips_; }
    QStringList warningTexts() const { return warningTexts_; }
    QStringList rowLabels() const { return rowLabels_; }

    // Re-plans and redraws now (the sheet does so once per event-loop turn
    // when what it read changes).
    void refresh();
    void applyNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MixerModel& model_;
    PresetLibrary& library_;
    const DorPreset preset_;
    const QString packName_;
    const Strip strip_;

    QSet<QString> pick_;
    bool pair_ = false;
    bool includePhantom_ = false;
    std::optional<MixerModel::TransferContext> openedContext_;
    QHash<Strip, int> openedHeadamps_;
    std::optional<Strip> partner_;

    PresetLineLabel* title_ = nullptr;
    PresetLineLabel* subtitle_ = nullptr;
    std::map<QString, QCheckBox*> sectionBoxes_;
    QCheckBox* pairBox_ = nullptr;
    QCheckBox* phantomBox_ = nullptr;
    QLabel* summary_ = nullptr;
    QVBoxLayout* warnings_ = nullptr;
    QLabel* skips_ = nullptr;
    QWidget* listWell_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QPushButton* apply_ = nullptr;
    QStringList warningTexts_;
    QStringList rowLabels_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
