#pragma once

#include "model/GuiTask.h"

#include <QString>

#include <utility>
#include <vector>

class HarnessTask;
struct FXType;

// The FX page's tours of the page tour: every FX type in slot 1
// (DORVEL_FXALL, DORVEL_FXTYPES), or the fixed series of slot, graphic-EQ,
// picker and insert states; and the X Air layer's "Main-DCA" shot.
namespace FXTours {

// DORVEL_FXTYPES as type numbers: split at ",", empty pieces dropped, each
// piece as a whole a decimal integer (a sign allowed, nothing trimmed);
// numbers outside the X Air type list dropped. Empty: every type in order.
std::vector<int> typeList(const QString& value);

// The writes that turn slot 1 of type `t` to its second page, in order
// (parameter number counted from 1, normalised value): parameter 7 at 0.3
// when the type's rack face has an LCD and at least 7 parameters; a
// parameter on the second side of a two-sided rack at 0.8. Empty: no
// second-page shot.
std::vector<std::pair<int, double>> pageTwo(int t);

// The seeding candidates (type number, base value) other than slot 1's
// starting type `s`, in order.
std::vector<std::pair<int, double>> candidates(int s);
// The values that seed a type's parameters from `base` (parameter number
// counted from 1, value): base + 0.13 per parameter, its fraction; "list"
// parameters are skipped but counted.
std::vector<std::pair<int, float>> seedValues(const FXType& type, double base);

GuiTask<void> fxTypeTour(HarnessTask& t);
GuiTask<void> fxDetailTour(HarnessTask& t);
// The X Air layer item: DCAs on the Main page and on the mixer, then the
// FX returns again with channel 1 selected.
GuiTask<void> mainDCA(HarnessTask& t);

} // namespace FXTours
