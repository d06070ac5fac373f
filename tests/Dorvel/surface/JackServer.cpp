#include "JackServer.h"

#include "JackRegistry.h"
#include "Patience.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <RtMidi.h>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString uniqueJackName()
{
    return QStringLiteral("dorvel-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// Where jackd keeps its socket and semaphores on Linux.
const QString jackShmFolder = QStringLiteral("/dev/shm");

bool processGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace

bool JackServer::required() { return qEnvironmentVariableIsSet("DORVEL_REQUIRE_JACK"); }

JackServer::JackServer()
    : name_(uniqueJackName()),
      server_("JACK_DEFAULT_SERVER", name_.toUtf8()),
      noStart_("JACK_NO_START_SERVER", QByteArray("1")),
      process_(std::make_unique<QProcess>())
{
    start();
}

JackServer::~JackServer() { stop(); }

bool JackServer::start()
{
    const patience::Deadline deadline;
    while (!launch()) {
        // Eight servers of other runs hold every place: wait for one to end,
        // at most until the test's time runs out.
        if (!printed_.contains(QLatin1String("Too many servers")) || deadline.over())
            return false;
        QThread::msleep(500);
    }
    return true;
}

bool JackServer::launch()
{
    sweepAbandoned();
    failure_.clear();
    printed_.clear();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    const pid_t parent = getpid();
    process_->setChildProcessModifier([parent] {
        // The server goes with the test process, however that ends, and
        // cleans up after itself as it does on any SIGTERM.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
    });
    // Synchronous mode waits for every client at each cycle (up to the
    // timeout), so a busy machine delays MIDI instead of dropping a cycle
    // of it as an xrun.
    process_->start(QStringLiteral("jackd"),
                    {QStringLiteral("-n"), name_, QStringLiteral("--no-realtime"), QStringLiteral("--sync"),
                     QStringLiteral("--timeout"), QStringLiteral("5000"), QStringLiteral("-d"),
                     QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000")});
    if (!process_->waitForStarted(remainingMs())) {
        failure_ = QStringLiteral("jackd did not start: ") + process_->errorString();
        return false;
    }
    // A busy machine starts jackd slowly: it is waited for until shortly
    // before ctest would end the test.
    const patience::Deadline deadline;
    while (!deadline.over()) {
        if (process_->state() != QProcess::Running) {
            printed_ += QString::fromLocal8Bit(process_->readAll());
            failure_ = QStringLiteral("jackd ended at once: ") + printed_;
            removeLeftovers();
            return false;
        }
        // Asking before the socket exists makes the JACK library complain.
        const bool socket = !files(name_).isEmpty();
        if ((socket || deadline.waited() > 2) && answers())
            return true;
        QThread::msleep(20);
    }
    failure_ = QStringLiteral("jackd did not answer within %1 s: ").arg(deadline.waited(), 0, 'f', 1) + output();
    stop(Ending::killed);
    return false;
}

void JackServer::stop(Ending ending)
{
    if (process_->state() != QProcess::NotRunning) {
        if (ending == Ending::killed)
            process_->kill();
        else
            process_->terminate();
        if (!process_->waitForFinished(remainingMs())) {
            process_->kill();
            process_->waitForFinished(-1);
        }
    }
    printed_ += QString::fromLocal8Bit(process_->readAll());
    // A server that ended by SIGTERM left nothing behind; one that was
    // killed left its files and its registry place.
    removeLeftovers();
    sweepAbandoned();
}

QString JackServer::output()
{
    printed_ += QString::fromLocal8Bit(process_->readAll());
    return printed_;
}

bool JackServer::answers() const
{
    bool missing = false;
    try {
        RtMidiIn probe(RtMidi::UNIX_JACK, "dorvel-test-probe");
        probe.setErrorCallback(
            [](RtMidiError::Type, const std::string&, void* flag) { *static_cast<bool*>(flag) = true; }, &missing);
        probe.getPortCount();
    } catch (const RtMidiError&) {
        return false;
    }
    return !missing;
}

QStringList JackServer::files(const QString& name)
{
    return QDir(jackShmFolder)
        .entryList({QStringLiteral("jack_") + name + QStringLiteral("_*"),
                    QStringLiteral("jack_sem.*_") + name + QStringLiteral("_*")},
                   QDir::Files | QDir::System);
}

bool JackServer::registered(const QString& name)
{
    bool found = false;
    JackRegistry::visit([&](const JackRegistry::Place& place) {
        found = found || place.server == name;
        return false;
    });
    return found;
}

void JackServer::removeLeftovers() const
{
    if (process_->state() != QProcess::NotRunning)
        return;
    QDir shm(jackShmFolder);
    for (const QString& file : files(name_))
        shm.remove(file);
}

void JackServer::sweepAbandoned()
{
    // Test servers that did not end by themselves keep their registry
    // place; any whose process is gone is cleared (JACK itself reclaims a
    // place only for a server of the same name).
    static const QRegularExpression testServer(QStringLiteral("^dorvel-test-\\d+-[0-9a-f]+$"));
    JackRegistry::visit([](const JackRegistry::Place& place) {
        return testServer.match(place.server).hasMatch() && processGone(place.pid);
    });

    // Clients of a test process that was killed leave their semaphores
    // behind; the server's name tells which process that was.
    static const QRegularExpression ours(QStringLiteral("^jack_(?:.*_)?dorvel-test-(\\d+)-[0-9a-f]+_"));
    QDir shm(jackShmFolder);
    for (const QString& file : shm.entryList({QStringLiteral("jack_*dorvel-test-*")}, QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = ours.match(file);
        if (!m.hasMatch())
            continue;
        const pid_t owner = pid_t(m.captured(1).toLongLong());
        if (owner > 0 && processGone(owner))
            shm.remove(file);
    }
}
