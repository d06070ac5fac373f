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
// A signal while a question about quitting is open that the program opened
// itself (the Quit command, the last window closing) answers that question
// as its Discard does: the open modal boxes close, and the one asking sees
// `Asking::signalled()` and quits without keeping anything, so the surface
// is put dark and the AI tools are ended on the way out. That signal too
// hands the signals back: one more ends the process at once.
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
    // Quit command, the last window closing): a signal then closes the
    // question instead of opening a second one on top, and the holder quits
    // as the question's Discard would when `signalled()` says so afterwards.
    class Asking {
    public:
        Asking();
        ~Asking();
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;

        // A signal arrived while this question was open.
        bool signalled() const;
    };

private:
    void received();
    // Rejects the open modal boxes, newest first.
    static void closeQuestions();

    std::function<bool(int)> quit_;
    QSocketNotifier* notifier_ = nullptr;
    bool quitting_ = false;
};
