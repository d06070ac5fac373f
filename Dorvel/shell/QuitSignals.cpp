#include "shell/QuitSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> quitSignals { SIGINT, SIGTERM, SIGHUP };

// The pipe's ends; -1 while no handler is installed. Read by the handler,
// so plain values written before the handlers are installed.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
// What the signals did before, given back when the object goes.
std::array<struct sigaction, quitSignals.size()> before {};
// How many quit questions are open, and whether a signal answered them
// (GUI thread only).
int questionsOpen = 0;
bool answeredBySignal = false;

void restoreDefaults()
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (const int s : quitSignals)
        sigaction(s, &plain, nullptr);
}

// Only async-signal-safe calls: the event loop does the rest. The signals
// go back to the system's own action on the way, so the next one, whether
// it comes while the quit runs or while the window thread is too busy to
// read the pipe at all, ends the process at once by that signal (its
// parent sees which); the handler is never entered twice for one quit.
void onSignal(int signal)
{
    const int saved = errno;
    restoreDefaults();
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    }
    errno = saved;
}

// Takes the signals; what they did before is kept in `before` only the
// first time.
void takeSignals(bool first)
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : quitSignals)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (size_t k = 0; k < quitSignals.size(); ++k)
        sigaction(quitSignals[k], &action, first ? &before[k] : nullptr);
}

} // namespace

QuitSignals::QuitSignals(std::function<bool(int)> quit, QObject* parent) : QObject(parent), quit_(std::move(quit))
{
    int ends[2];
    if (writeEnd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(qintptr(readEnd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::received);
    takeSignals(true);
}

QuitSignals::~QuitSignals()
{
    if (!notifier_)
        return;
    for (size_t k = 0; k < quitSignals.size(); ++k)
        sigaction(quitSignals[k], &before[k], nullptr);
    const int w = writeEnd;
    writeEnd = -1;
    ::close(w);
    ::close(readEnd);
    readEnd = -1;
}

void QuitSignals::received()
{
    unsigned char number = 0;
    int signal = 0;
    while (::read(readEnd, &number, 1) == 1)
        signal = number;
    if (signal == 0 || quitting_)
        return;
    if (questionsOpen > 0) {
        // The question is answered: it closes (its box, and any box opened
        // from it, such as the file dialog of a save) and the one asking
        // quits. The handler gave the signals back: the next one ends the
        // process, as during any quit a signal started.
        quitting_ = true;
        answeredBySignal = true;
        closeQuestions();
        return;
    }
    quitting_ = true;
    if (!quit_ || quit_(signal))
        return;
    // Kept running: as before the first signal. Nothing can be waiting in
    // the pipe: a signal while the quit ran ended the process.
    quitting_ = false;
    takeSignals(false);
}

void QuitSignals::closeQuestions()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The newest box first: its own loop runs inside the one that opened it.
    for (int guard = 0; guard < 16; ++guard) {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            break;
        box->reject();
    }
}

QuitSignals::Asking::Asking()
{
    if (questionsOpen++ == 0)
        answeredBySignal = false;
}

QuitSignals::Asking::~Asking()
{
    --questionsOpen;
}

bool QuitSignals::Asking::signalled() const
{
    return answeredBySignal;
}
