#pragma once

#include "console/MixerProfile.h"
#include "console/ParamKind.h"
#include "console/Strip.h"
#include "osc/OSC.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class MixerModel;
class ParamBox;

// The overview's strip rows and mute groups, read from cells found once.
// An X32's overview reads some 2,000 cells; looking each up by an address
// text built anew, and its value kind by that text again, cost most of the
// reply. The plan keeps, for the model and console model it was made for,
// each strip's cells (a model never deletes a cell, so they stay valid for
// the model's life) and their value kinds, and makes itself again when
// asked about another model or once the console model changed. Values and
// names are always read at the time of the request, so the texts are the
// same as reading every address afresh. Used on the GUI thread.
class OverviewPlan {
public:
    // One row a strip, in the overview's column order (id, name,
    // consoleName, fader, mute, pan, solo, dca, muteGroups, sends, level);
    // what a strip does not have is null.
    QJsonArray strips(MixerModel& model);
    // The numbers of the mute groups switched on.
    QJsonArray muteGroupsOn(MixerModel& model);

private:
    // A cell read as a text in human units.
    struct Cell {
        ParamBox* box = nullptr;
        ParamKind kind;
        // An FX parameter's kind follows its slot's type, read each time.
        bool kindFollowsFX = false;
        // The number last described and its text: most values stand still
        // between requests, and the same number of the same kind reads the same.
        std::optional<OSC::Arg> shownValue;
        QString shown;
    };
    // A send listed while its level is above zero and, for a matrix send,
    // its switch is not off. The switch is looked up only once the level
    // asks for it.
    struct Send {
        QString label;
        Cell level;
        std::optional<QString> onAddress;
        ParamBox* on = nullptr;
    };
    struct Row {
        Strip strip = Strip::ch(1);
        QString key;
        ParamBox* consoleName = nullptr;
        Cell fader;
        ParamBox* on = nullptr;
        std::optional<Cell> pan;
        ParamBox* solo = nullptr;
        std::optional<Cell> dca;
        std::optional<Cell> muteGroups;
        std::vector<Send> sends;
        ParamBox* mono = nullptr; // X32 only, with mlevel's address below
        QString mlevelAddress;
        Cell mlevel; // found once the mono switch is on
    };

    // Makes the plan again unless it was made for this model and console model.
    void prepare(MixerModel& model);
    Cell cell(MixerModel& model, const QString& address) const;
    // The cell's value as a text, without " dB" when `bare`.
    static QString text(MixerModel& model, Cell& cell, bool bare);

    QPointer<MixerModel> model_;
    std::optional<MixerProfile> profile_;
    std::vector<Row> rows_;
    std::vector<std::pair<int, ParamBox*>> muteGroups_;
};
