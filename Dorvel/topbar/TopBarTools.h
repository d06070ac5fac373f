#pragma once

#include "model/ManualEditLog.h"
#include "model/MixerModel.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The tool row of the top bar as data: which tools stand, in which order,
// with what face, derived from the state they show. The bar turns each
// entry into one button; tests read the table directly.
namespace TopBarTools {

enum class Id { undo, save, load, copy, paste, separator, scenes, presets, library, utility, feedback, ai };

// What the tools show.
struct Inputs {
    ManualEditLog::State undo = ManualEditLog::State::empty;
    bool demo = false;        // the offline session runs the demo
    bool canPaste = false;
    std::optional<MixerModel::Sheet> sheet;
    bool x32 = false;         // the console is of the X32 family
    bool feedbackVisible = false;
    bool feedbackEnabled = false;
    bool aiVisible = false;
};

struct Tool {
    Id id = Id::undo;
    QString symbol;           // empty for the separator
    QString title;            // caption and help text, shown verbatim
    bool enabled = true;
    bool lit = false;
    std::optional<QColor> dot;
    bool shown = true;
    QStringList marks;        // test marks of the button
};

// Every entry in bar order, the ones left out with `shown` false. The undo
// title comes translated; the other titles are fixed English words.
std::vector<Tool> tools(const Inputs& in);

// The undo title as a Korean source text, by the undo state.
QString undoTitle(ManualEditLog::State state);

} // namespace TopBarTools
