#include "harness/HarnessTask.h"

#include "harness/Snapshot.h"
#include "inout/InOutSheet.h"
#include "scenes/ScenesSheet.h"
#include "setup/SetupSheet.h"

#include <QDialog>

#include <cstdio>

HarnessTask::HarnessTask(Context context) : c_(std::move(context))
{
    if (!c_.windows)
        c_.windows = Snapshot::windowList;
    if (!c_.print)
        c_.print = [](const QString& line) {
            std::fputs(line.toUtf8().append('\n').constData(), stdout);
            std::fflush(stdout);
        };
    requested_ = c_.env.pages();
}

// (Awaited results are kept in locals before they are tested or returned:
// GCC 12 builds a broken coroutine from `if (!co_await ...)` here.)
GuiTask<int> HarnessTask::run()
{
    // The window system places a newly shown main window a turn after
    // showing it (fitting it to the screen): start after that.
    co_await pause(0);
    const bool found = co_await findMain();
    if (!found)
        co_return 2;
    sizeMain();
    co_await waitForConsole();
    // Pictures of a console that never answered would show only its
    // search; an offline document runs the built-in console instead.
    if (c_.env.has("DORVEL_HOST") && !c_.env.has("DORVEL_OFFLINE")
        && c_.model.status() != MixerModel::Status::connected) {
        c_.print(QStringLiteral("SNAPSHOT-NO-CONSOLE DORVEL_HOST=") + c_.env.text("DORVEL_HOST")
                 + QStringLiteral(": no answer within 10 s"));
        co_return 3;
    }
    co_await pause(0.8);
    const int code = co_await dispatch();
    co_return code;
}

GuiTask<bool> HarnessTask::findMain()
{
    for (int pass = 0; pass < 30; ++pass) {
        if (Snapshot::pickMain(c_.windows()))
            break;
        co_await pause(0.1);
    }
    const QWidgetList windows = c_.windows();
    main_ = Snapshot::pickMain(windows);
    if (main_)
        co_return true;
    QStringList entries;
    for (QWidget* window : windows) {
        const QWidget* content = Snapshot::content(window);
        entries << QLatin1Char('"') + window->windowTitle() + QLatin1Char(':')
                + Snapshot::sizeText(content ? QSizeF(content->size()) : QSizeF(0, 0)) + QLatin1Char('"');
    }
    c_.print(QStringLiteral("SNAPSHOT-NO-MAIN [") + entries.join(QStringLiteral(", ")) + QLatin1Char(']'));
    co_return false;
}

void HarnessTask::sizeMain()
{
    main_->setWindowOpacity(0);
    main_->lower();
    Snapshot::setContentSize(main_, c_.size);
    const QWidget* content = Snapshot::content(main_);
    c_.print(QStringLiteral("SNAPSHOT-WINDOW content=") + Snapshot::sizeText(content->size())
             + QStringLiteral(" minimum=") + Snapshot::sizeText(content->minimumSize())
             + QStringLiteral(" frame=") + Snapshot::sizeText(main_->frameGeometry().size()));
}

GuiTask<void> HarnessTask::waitForConsole()
{
    // At most 10 s; the run goes on connected or not.
    for (int pass = 0; pass < 100; ++pass) {
        if (c_.model.status() == MixerModel::Status::connected)
            break;
        co_await pause(0.1);
    }
}

void HarnessTask::shot(const QString& name, bool upperOnly) const
{
    Snapshot::shot(main_, c_.folder, name, upperOnly);
}

QWidgetList HarnessTask::sheetChain() const
{
    return Snapshot::sheetChain(main_);
}

GuiTask<void> HarnessTask::sheet(MixerModel::Sheet kind, QString name)
{
    c_.model.setSheet(kind);
    co_await pause(1.1);
    const QWidgetList chain = sheetChain();
    if (!chain.isEmpty()) {
        QWidget* window = chain.front();
        window->setWindowOpacity(0);
        Snapshot::shot(window, c_.folder, name);
    }
    if (c_.model.sheet())
        c_.model.setSheet(std::nullopt);
    co_await pause(0.4);
    // A hint must not reach the next sheet the user or a tour opens.
    InOutSheet::captureTab.reset();
    SetupSheet::captureTab().reset();
    ScenesSheet::capturePick.reset();
}
