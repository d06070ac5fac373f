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
class JackServer {
public:
    JackServer();
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return failure_.isEmpty(); }
    // Why the server could not be started.
    const QString& failure() const { return failure_; }
    const QString& name() const { return name_; }
    // What the server printed so far (for a failing test's report).
    QString output();

    // CI sets DORVEL_REQUIRE_JACK: there a server that cannot start is a
    // failure, not a reason to skip.
    static bool required();

private:
    bool answers() const;
    void removeLeftovers() const;
    static void sweepAbandoned();

    QString name_;
    ScopedEnv server_;
    ScopedEnv noStart_;
    std::unique_ptr<QProcess> process_;
    QString failure_;
};
