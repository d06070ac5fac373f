#include "harness/Snapshot.h"

#include "controls/ControlDefaults.h"
#include "controls/FaderGeometryAudit.h"
#include "harness/AccountSnapshot.h"
#include "harness/HarnessEnv.h"
#include "harness/HarnessFiles.h"
#include "harness/HarnessTask.h"
#include "harness/RackArtAudit.h"
#include "model/FXRecall.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "shell/RootView.h"
#include "state/OfflineSession.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPixmap>
#include <QSettings>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Snapshot {

namespace {

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// The event loop may not run yet (the entry is called before it starts):
// the exit waits for it.
void exitLater(int code)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

QString number(double v)
{
    // At least one decimal: 1600 is "1600.0".
    QString text = QString::number(v, 'g', 17);
    if (std::isfinite(v) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString sizeText(QSizeF size)
{
    return QLatin1Char('(') + number(size.width()) + QStringLiteral(", ") + number(size.height()) + QLatin1Char(')');
}

QWidget* content(QWidget* window)
{
    if (!window)
        return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        if (QWidget* central = main->centralWidget())
            return central;
    }
    return window;
}

QRectF shotRect(QSizeF size, bool upperOnly, bool flipped)
{
    const double h = upperOnly ? 0.56 * size.height() : size.height();
    const double y = flipped ? 0.0 : size.height() - h;
    return QRectF(0, y, size.width(), h);
}

void shot(QWidget* window, const QString& directory, const QString& name, bool upperOnly)
{
    QWidget* view = content(window);
    if (!view)
        return;
    // Widgets count y downwards: the rectangle starts at the top.
    // Whole pixels covering the part; 0.56 × 300 comes out a hair above 168.
    const QRectF part = shotRect(QSizeF(view->size()), upperOnly);
    const QRect area(0, 0, view->width(), int(std::ceil(part.height() - 1e-6)));
    if (area.isEmpty())
        return;
    const QPixmap picture = view->grab(area);
    if (picture.isNull())
        return;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (picture.save(&buffer, "PNG") && !data.isEmpty())
        HarnessFiles::write(QDir(directory).filePath(name + QStringLiteral(".png")), data);
    FaderGeometryAudit::write(directory, name);
}

void setContentSize(QWidget* window, QSizeF size)
{
    QWidget* view = content(window);
    if (!view)
        return;
    auto whole = [](double points) { return int(std::clamp(std::round(points), 1.0, double(QWIDGETSIZE_MAX))); };
    const QSize want(whole(size.width()), whole(size.height()));
    // The root's minimum gives way to a smaller size; the window takes its
    // own minimum from its layout, which must see the new one first.
    view->setMinimumSize(std::min(view->minimumWidth(), want.width()), std::min(view->minimumHeight(), want.height()));
    if (QLayout* layout = window->layout())
        layout->activate();
    // The window is its content plus what surrounds it (a menu bar).
    window->resize(window->size() + (want - view->size()));
}

std::optional<size_t> pick(const std::vector<std::optional<double>>& widths)
{
    std::optional<size_t> best;
    for (size_t i = 0; i < widths.size(); ++i) {
        const std::optional<double>& w = widths[i];
        if (!w || !(*w >= 1000))
            continue;
        // A later window wins only when strictly wider.
        if (!best || *w > *widths[*best])
            best = i;
    }
    return best;
}

QWidget* pickMain(const QWidgetList& windows)
{
    std::vector<std::optional<double>> widths;
    widths.reserve(size_t(windows.size()));
    for (QWidget* window : windows) {
        const QWidget* view = content(window);
        widths.push_back(view ? std::optional<double>(view->width()) : std::nullopt);
    }
    const std::optional<size_t> found = pick(widths);
    return found ? windows[qsizetype(*found)] : nullptr;
}

namespace {

// The visible window-modal window hung on `window`, if any.
QWidget* hungOn(const QWidget* window)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->windowModality() == Qt::WindowModal && top->parentWidget()
            && top->parentWidget()->window() == window)
            return top;
    }
    return nullptr;
}

} // namespace

QWidgetList sheetChain(QWidget* main)
{
    QWidgetList chain;
    if (!main)
        return chain;
    const RootView* root = main->findChild<RootView*>();
    QWidget* next = root ? static_cast<QWidget*>(root->attachedSheet()) : hungOn(main);
    while (next && !chain.contains(next)) {
        chain << next;
        next = hungOn(next);
    }
    return chain;
}

QWidgetList windowList()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    const QWindowList order = QGuiApplication::topLevelWindows();
    auto rank = [&order](const QWidget* w) {
        const qsizetype at = w->windowHandle() ? order.indexOf(w->windowHandle()) : -1;
        return at < 0 ? order.size() : at;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&rank](const QWidget* a, const QWidget* b) { return rank(a) < rank(b); });
    return windows;
}

bool start(const HarnessEnv& env, MixerModel& model, FeedbackCore* fb, AIAssistant* ai, AppEnvironment* app,
           const std::function<void(int)>& exit)
{
    if (env.empty())
        return false;
    const bool harnessRun = env.has("DORVEL_SNAPSHOT") || env.has("DORVEL_RACKAUDIT");
    // A value that can only give nothing or harm stops the run before it
    // costs anything.
    if (harnessRun) {
        if (const std::optional<QString> refused = env.refusal()) {
            printLine(*refused);
            exit(HarnessExit::refused);
            return true;
        }
    }
    HarnessFiles::reset(printLine);
    // The account screenshot run, when asked for, takes the process before
    // anything else.
    if (AccountSnapshot::runIfAsked(env, model, app, exit))
        return true;
    if (env.has("DORVEL_RACKAUDIT")) {
        if (RackArtAudit::run(env, model) == 0) {
            printLine(QStringLiteral("SNAPSHOT-NOTHING-WRITTEN ") + env.text("DORVEL_RACKAUDIT"));
            exit(HarnessExit::nothingWritten);
            return true;
        }
        exit(0);
        return true;
    }
    if (!env.has("DORVEL_SNAPSHOT"))
        return false;

    HarnessTask::Context context(model);
    context.feedback = fb;
    context.assistant = ai;
    context.app = app;
    context.env = env;
    context.folder = env.text("DORVEL_SNAPSHOT");
    context.size = env.contentSize();
    QDir().mkpath(context.folder);
    // The controls keep their look in the run's private store.
    if (env.has("DORVEL_CAP"))
        ControlDefaults::shared().setCapStyleRaw(env.text("DORVEL_CAP"));
    // Clean settings for every run: the remembered FX values live in the
    // screenshot domain, read once when first used (after this).
    if (const std::unique_ptr<QSettings> domain = FXRecall::openDefaults()) {
        domain->clear();
        domain->sync();
    }

    if (env.has("DORVEL_OFFLINE")) {
        const QString path = env.text("DORVEL_OFFLINE");
        QString why;
        if (!OfflineSession::shared().open(path, model, false, &why)) {
            printLine(L10n::text(QStringLiteral("오프라인 파일을 못 엶: {0} ({1})"), path, why));
            exit(4);
            return true;
        }
    } else if (const QString host = env.text("DORVEL_HOST");
               env.has("DORVEL_HOST") && host.startsWith(QLatin1String("127.0.0.1:"))) {
        model.connectTo(host, true);
    } else {
        // Tagged as every run that ends for want of a console.
        printLine(QStringLiteral("SNAPSHOT-NO-CONSOLE DORVEL_HOST=127.0.0.1:<포트> (가짜 믹서) 필요")); // not translated
        exit(3);
        return true;
    }

    auto task = std::make_shared<HarnessTask>(std::move(context));
    startTask(task->run(), [task, exit](int code) {
        // A finished run with no file to show for it did not succeed.
        if (code == 0 && HarnessFiles::written() == 0) {
            printLine(QStringLiteral("SNAPSHOT-NOTHING-WRITTEN ") + task->folder());
            code = HarnessExit::nothingWritten;
        }
        exit(code);
    });
    return true;
}

void startIfAsked(MixerModel& model, FeedbackCore* fb, AIAssistant* ai, AppEnvironment* app)
{
    start(HarnessEnv::process(), model, fb, ai, app, exitLater);
}

} // namespace Snapshot
