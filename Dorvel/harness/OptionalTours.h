#pragma once

#include "model/GuiTask.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class HarnessTask;
struct MixerProfile;

// The optional tours of the chain after the page tour, each one coroutine
// from its opening to its hand-back: every X32 bank (DORVEL_BANKS), channel
// 1's low cut with the spectrum (DORVEL_EQLC), graphic-EQ effects with a
// curve (DORVEL_GEQ), howls notched in the feedback panel (DORVEL_FB), the
// AI panel's sign-in states and batch cards (DORVEL_AI), bus and aux-input
// pages (DORVEL_B_EXTRA), the X32-only views (DORVEL_C_EXTRA), the sheets
// and the keyboard shortcuts. The feedback and AI tours are in
// PanelTours.cpp.
namespace OptionalTours {

// The low-cut position of `hz` on its 20 Hz … 400 Hz logarithmic range,
// limited to 0 … 1; none for a negative or not finite frequency.
std::optional<double> lowCutPosition(double hz);

// The graphic-EQ effects of the tour: (shot name, type index in `slot`'s
// type list), the X Air type's position in that list, else its X Air number.
std::vector<std::pair<QString, int>> geqTypes(const MixerProfile& profile, int slot);
// The curve written into an effect's parameter k (from 0), and into band b
// of Main LR's own graphic EQ.
double fxCurve(int k);
double mainCurve(int b);

GuiTask<void> bankTour(HarnessTask& t);
GuiTask<void> eqLowCutTour(HarnessTask& t);
GuiTask<void> geqTour(HarnessTask& t);
GuiTask<void> feedbackTour(HarnessTask& t);
GuiTask<void> aiPanelTour(HarnessTask& t);
GuiTask<void> busTour(HarnessTask& t);
GuiTask<void> x32Tour(HarnessTask& t);
GuiTask<void> sheetTour(HarnessTask& t);
GuiTask<void> shortcutsShot(HarnessTask& t);

} // namespace OptionalTours
