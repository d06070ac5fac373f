#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGINT (Ctrl+C in the terminal), SIGTERM (a logout, `kill`) and SIGHUP
// (the terminal closed) end the program through its own quit, as the Quit
// command does: the handler only writes the signal's number into a pipe and
// hands the signals back to the system, and the event loop reads the pipe
// and runs `quit`. A second signal while that quit runs (its question about
// unsaved changes open, say) therefore ends the process at once.
//
// `quit` returns whether the program is on its way out. When it is not (the
// user kept it running), the signals are taken again: the program is as
// before, and the next signal asks again.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(std::function<bool(int signal)> quit, QObject* parent = nullptr);
    // The signals get back what they did before, before the pipe closes.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the pipe could not be made: the signals then end the
    // process as they would without this object.
    bool installed() const { return notifier_ != nullptr; }

    // Held while a question about quitting is open, whatever opened it (the
    // Quit command, the last window closing): a signal then ends the
    // process at once instead of opening a second question on top. The
    // signals are taken again when it goes, unless they were the system's
    // already (a quit a signal started).
    class Asking {
    public:
        Asking();
        ~Asking();
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;

    private:
        bool gaveBack_ = false;
    };

private:
    void received();

    std::function<bool(int)> quit_;
    QSocketNotifier* notifier_ = nullptr;
    bool quitting_ = false;
};
