#pragma once

#include "harness/HarnessEnv.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "model/Page.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <QWidgetList>

#include <functional>
#include <vector>

class AIAssistant;
class FeedbackCore;
struct AppEnvironment;

// The one task of a screenshot run. It waits for the main window and makes
// it unseen at the run's size, waits for the console, settles, and
// dispatches to exactly one branch: an audit or a staged sequence when its
// variable asks (HarnessDispatch.cpp), else the page tour, one shot a page,
// followed by the chain of optional tours. Its result is the process's exit
// code. Every step reads the state kept here; the tours of other files are
// written against the helpers below (`pause`, `shot`, `sheet`).
//
// Every wait is a pause on the run's token: an interrupted one (the token
// cancelled) is not an error, the next step follows at once.
class HarnessTask {
public:
    struct Context {
        explicit Context(MixerModel& m) : model(m) {}
        MixerModel& model;
        FeedbackCore* feedback = nullptr; // may be absent
        AIAssistant* assistant = nullptr; // may be absent
        AppEnvironment* app = nullptr;    // the shell's views; absent in tests
        HarnessEnv env;                   // copied once at entry
        QString folder;                   // DORVEL_SNAPSHOT
        QSizeF size { 1600, 980 };        // the main window's content
        TaskToken token;                  // tests time it with a ManualTaskTimer
        // The application's windows, in window-list order.
        std::function<QWidgetList()> windows;
        // One line on standard output.
        std::function<void(const QString&)> print;
    };

    explicit HarnessTask(Context context);

    // The whole run; its result is the exit code.
    GuiTask<int> run();

    MixerModel& model() const { return c_.model; }
    FeedbackCore* feedback() const { return c_.feedback; }
    AIAssistant* assistant() const { return c_.assistant; }
    AppEnvironment* app() const { return c_.app; }
    const HarnessEnv& env() const { return c_.env; }
    const QString& folder() const { return c_.folder; }
    QSizeF size() const { return c_.size; }
    const TaskToken& token() const { return c_.token; }
    // The main window, once picked (the same object for the whole run).
    QWidget* main() const { return main_; }
    // The pages DORVEL_PAGES asks for (empty: every page).
    const std::vector<Page>& requested() const { return requested_; }

    // One line on standard output.
    void print(const QString& line) const { c_.print(line); }
    // A wait of the run; its result (interrupted or not) does not matter.
    PauseAwaiter pause(double seconds) const { return ::pause(c_.token, seconds); }
    // Shoots the main window's content into the folder as <name>.png.
    void shot(const QString& name, bool upperOnly = false) const;
    // Opens a sheet through the model, shoots its window as <name>.png,
    // closes it and clears the sheets' capture hints.
    GuiTask<void> sheet(MixerModel::Sheet kind, QString name);
    // The sheet on the main window and, in order, each window-modal window
    // hung on the one before (a confirmation over a sheet).
    QWidgetList sheetChain() const;

    // The page tour and the chain after it (HarnessTours.cpp).
    GuiTask<void> pageTour();
    GuiTask<void> pageShot(Page page);
    GuiTask<int> chain();
    // The chain's tours whose conditions hold in this run, by name, in order.
    QStringList chainPlan() const;

private:
    GuiTask<bool> findMain();
    void sizeMain();
    GuiTask<void> waitForConsole();
    GuiTask<int> dispatch();

    Context c_;
    QPointer<QWidget> main_;
    std::vector<Page> requested_;
};
