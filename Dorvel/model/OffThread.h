#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Blocking work (an executable search, a short tool command, reading a
// preset pack, writing a long log line) done on a pool thread, so the
// window never waits for it.
namespace OffThread {

// Runs `work` and hands its result to `done` on the GUI thread, unless
// `context` is gone by then.
template<class Work, class Done>
void run(QObject* context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work&>;
    QPointer<QObject> guard(context);
    auto finish = std::make_shared<Done>(std::move(done));
    QThreadPool::globalInstance()->start([guard, finish, work = std::move(work)]() mutable {
        auto result = std::make_shared<Result>(work());
        QObject* app = QCoreApplication::instance();
        if (!app)
            return;
        // The application object outlives every pool task; the context is
        // checked on its own thread, where it could be deleted.
        QMetaObject::invokeMethod(
            app,
            [guard, finish, result] {
                if (guard)
                    (*finish)(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

// Runs `work` whose end nobody waits for. It must hold everything it uses
// by value: the caller may be gone before it runs.
template<class Work>
void start(Work work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

} // namespace OffThread
