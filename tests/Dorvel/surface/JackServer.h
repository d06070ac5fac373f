#pragma once

#include "ScopedEnv.h"

#include <QProcess>
#include <QString>

#include <memory>

// A JACK server of this test alone: `jackd --no-realtime -d dummy -r 48000`
// under a name no other run uses, so parallel runs never meet. JACK clients
// of this process find it (JACK_DEFAULT_SERVER) and never start a server of
// their own (JACK_NO_START_SERVER). The server ends with the object, and with
// the test process should that die first.
//
// The machine's JACK registry (/dev/shm/jack-shm-registry) has room for
// eight servers, and a server that does not end by itself keeps its place:
// every stop gives the place back, and places of test servers that are gone
// are cleared before each start.
class JackServer {
public:
    enum class Ending { clean, killed };

    JackServer();
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Starts the server (again, after `stop`) under the same name.
    bool start();
    // Stops it: asked to end and waited for; one that does not end, or is
    // `killed` on purpose, is killed and its files and registry place cleared.
    void stop(Ending ending = Ending::clean);

    bool running() const { return failure_.isEmpty() && process_->state() == QProcess::Running; }
    // Why the server could not be started.
    const QString& failure() const { return failure_; }
    const QString& name() const { return name_; }
    // What the server printed so far (for a failing test's report).
    QString output();

    // The JACK registry holds a place for a server of this name.
    static bool registered(const QString& name);
    // Files of a server of this name in /dev/shm.
    static QStringList files(const QString& name);

    // CI sets DORVEL_REQUIRE_JACK: there a server that cannot start is a
    // failure, not a reason to skip.
    static bool required();

private:
    bool launch();
    bool answers() const;
    void removeLeftovers() const;
    static void sweepAbandoned();

    QString name_;
    ScopedEnv server_;
    ScopedEnv noStart_;
    std::unique_ptr<QProcess> process_;
    QString failure_;
    QString printed_;
};
