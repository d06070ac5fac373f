#pragma once

#include "fx/FXType.h"

#include <QString>

#include <vector>

class HarnessEnv;
class MixerModel;

// The rack-art audit: every FX rack face of the catalogue, drawn off screen
// with fixed values at three tiers ("lo" 0, "mid" 0.5, "hi" 1), one PNG a
// face into the folder DORVEL_RACKAUDIT names, as <type id>-<tier>.png (a
// "/" of the id as "-"). DORVEL_RACKAUDIT_TAGS chooses the tiers (comma
// list, default all three), DORVEL_RACKAUDIT_SCALE the pixels a point
// (default 1), DORVEL_RACKAUDIT_H one height in points for every face
// (default: the type's picture height, else 209). No console needed; it
// runs to its end on the calling thread.
namespace RackArtAudit {

// The values a face is frozen at: a list parameter at the item the
// fraction reaches (halves away from zero), any other at the fraction.
std::vector<double> fixedValues(const FXType& type, double fraction);
QString fileName(const QString& typeId, const QString& tier);
// Writes the faces (through HarnessFiles); the number of files written.
int run(const HarnessEnv& env, MixerModel& model);

} // namespace RackArtAudit
