#pragma once

#include "presets/PresetRows.h"

#include "presets/DorPreset.h"

#include <optional>

class MixerModel;
class QScrollArea;

// The preset sheet's right pane: the chosen preset's name, category and
// stereo chips, summary, section chips, then its preview (or, for a scene
// preset, a notice) and its provenance line; a prompt while none is chosen.
class PresetDetail : public PresetPane {
    Q_OBJECT
public:
    PresetDetail(MixerModel& model, PresetLibrary& library, PresetUI& ui, QWidget* parent = nullptr);

    // The fixed chip text of a section name ("dyn" reads "Comp"); an
    // unknown name shows as it is.
    static QString sectionChipText(const QString& section);

protected:
    void build(QVBoxLayout* column) override;

private:
    MixerModel& model_;
};
