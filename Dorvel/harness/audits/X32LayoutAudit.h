#pragma once

#include "console/Strip.h"
#include "model/GuiTask.h"
#include "model/Page.h"
#include "model/X32Bank.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

class MixerModel;
class QAbstractScrollArea;
class QWidget;

// The X32-family main window across 43 states (pages, strips, banks, FX
// views) at "small" 1180 × 692, "laptop" 1280 × 772 (the first ten states)
// and "normal" 1600 × 980, for visual review: "<size>-<case>" of the upper
// 56 % of the window (the whole window for the bank states), and on the
// channel, input, sends, main and meter pages also the end of the page's
// scrolled content, "<size>-<case>-end". FX slot 5 gets its type back after
// the graphic-EQ state. Report "layout.json"; true when every capture left
// a non-empty PNG. It judges nothing visual.
namespace X32LayoutAudit {

struct Case {
    QString name;
    Strip strip = Strip::ch(1);
    Page page = Page::mixer;
    X32Bank bank = X32Bank::ch1_32();
    int fxSlot = 1;
    bool detail = false;
    bool meterBus = false;
    bool geq = false;
};

// The 43 states, in capture order.
std::vector<Case> cases();

// The scroll areas at and below `view`: a scroll area itself is taken
// whole, without looking inside; depth first in child order.
std::vector<QAbstractScrollArea*> collect(QWidget* view);
// The scroll area whose end is captured: of the shown areas whose middle
// lies in the upper 45 % of the window's content and whose content exceeds
// the viewport by more than a point, the highest (the first of equals).
QAbstractScrollArea* scrollEnd(QWidget* window);

// One capture: the earlier file of that name is removed first, so a
// capture that draws nothing leaves no file. Its entry: name and the
// content's width and height (0 without content).
QJsonObject capture(QWidget* window, const QString& directory, const QString& name, bool upperOnly);
// Every entry's PNG exists and is not empty (true without entries).
bool captureSucceeded(const QString& directory, const QJsonArray& entries);

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token = TaskToken());

} // namespace X32LayoutAudit
