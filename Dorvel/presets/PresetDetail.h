#pragma once

#include "presets/PresetRows.h"

#include "presets/DorPreset.h"

#include <QPointer>

#include <optional>

class MixerModel;
class QScrollArea;

// The preset sheet's right pane: the chosen preset's name, category and
// stereo chips, summary, section chips, then its preview (or, for a scene
// preset, a notice) in a scrolling area that shows each of these pieces
// whole or not at all, and under it its provenance line, kept whole; a
// prompt while none is chosen.
class PresetDetail : public PresetPane {
    Q_OBJECT
public:
    PresetDetail(MixerModel& model, PresetLibrary& library, PresetUI& ui, QWidget* parent = nullptr);

    // The fixed chip text of a section name ("dyn" reads "Comp"); an
    // unknown name shows as it is.
    static QString sectionChipText(const QString& section);

protected:
    void build(QVBoxLayout* column) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The provenance line's area takes the height its lines need at the
    // pane's width, up to a third of the pane (beyond that it scrolls).
    void fitFoot();

    MixerModel& model_;
    QPointer<QScrollArea> foot_;
};
