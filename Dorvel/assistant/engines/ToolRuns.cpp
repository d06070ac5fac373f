/*
 * Keeps one count per tool name behind a mutex, and posts a drop to zero to the thread the shared
 * object lives in.
 */
#include "assistant/engines/ToolRuns.h"

#include <QCoreApplication>

ToolRuns& ToolRuns::shared()
{
    // Never deleted, so a run that ends late in the program's exit still finds the mutex and the
    // counts.
    static ToolRuns* runs = [] {
        auto* made = new ToolRuns;
        // Tells the GUI thread, for as long as the program runs.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *runs;
}

void ToolRuns::started(const QString& tool)
{
    if (tool.isEmpty())
        return;
    ToolRuns& runs = shared();
    const std::lock_guard<std::mutex> lock(runs.mutex_);
    ++runs.counts_[tool];
}

void ToolRuns::ended(const QString& tool)
{
    if (tool.isEmpty())
        return;
    ToolRuns& runs = shared();
    {
        const std::lock_guard<std::mutex> lock(runs.mutex_);
        int& count = runs.counts_[tool];
        if (count > 0)
            --count;
        if (count != 0)
            return;
    }
    QMetaObject::invokeMethod(
        &runs,
        [&runs, tool] {
            // Counted again on delivery: a process started since the post makes it 1, and that
            // one's end posts anew.
            if (running(tool) == 0)
                emit runs.allEnded(tool);
        },
        Qt::QueuedConnection);
}

int ToolRuns::running(const QString& tool)
{
    ToolRuns& runs = shared();
    const std::lock_guard<std::mutex> lock(runs.mutex_);
    return runs.counts_.value(tool);
}
