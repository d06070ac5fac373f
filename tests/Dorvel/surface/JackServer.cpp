#include "JackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <RtMidi.h>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString uniqueName()
{
    return QStringLiteral("dorvel-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// Where jackd keeps its socket and semaphores on Linux.
const QString shmFolder = QStringLiteral("/dev/shm");

} // namespace

bool JackServer::required() { return qEnvironmentVariableIsSet("DORVEL_REQUIRE_JACK"); }

JackServer::JackServer()
    : name_(uniqueName()),
      server_("JACK_DEFAULT_SERVER", name_.toUtf8()),
      noStart_("JACK_NO_START_SERVER", QByteArray("1")),
      process_(std::make_unique<QProcess>())
{
    sweepAbandoned();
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
    if (!process_->waitForStarted(5000)) {
        failure_ = QStringLiteral("jackd did not start: ") + process_->errorString();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (process_->state() != QProcess::Running) {
            failure_ = QStringLiteral("jackd ended at once: ") + QString::fromLocal8Bit(process_->readAll());
            return;
        }
        // Asking before the socket exists makes the JACK library complain.
        const bool socket = !QDir(shmFolder)
                                 .entryList({QStringLiteral("jack_") + name_ + QStringLiteral("_*")},
                                            QDir::Files | QDir::System)
                                 .isEmpty();
        if ((socket || waited.elapsed() > 2000) && answers())
            return;
        QThread::msleep(20);
    }
    failure_ = QStringLiteral("jackd did not answer within 10 s: ") + QString::fromLocal8Bit(process_->readAll());
}

JackServer::~JackServer()
{
    if (process_->state() == QProcess::NotRunning)
        return;
    process_->terminate();
    if (process_->waitForFinished(5000))
        return;
    process_->kill();
    process_->waitForFinished(5000);
    removeLeftovers();
}

QString JackServer::output() { return QString::fromLocal8Bit(process_->readAll()); }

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

void JackServer::removeLeftovers() const
{
    // A server killed outright leaves its socket and semaphores behind.
    QDir shm(shmFolder);
    const QStringList leftovers = shm.entryList({QStringLiteral("jack_") + name_ + QStringLiteral("_*"),
                                                 QStringLiteral("jack_sem.*_") + name_ + QStringLiteral("_*")},
                                                QDir::Files | QDir::System);
    for (const QString& file : leftovers)
        shm.remove(file);
}

void JackServer::sweepAbandoned()
{
    // Clients of a test process that was killed leave their semaphores
    // behind; the server's name tells which process that was.
    static const QRegularExpression ours(QStringLiteral("^jack_(?:.*_)?dorvel-test-(\\d+)-[0-9a-f]+_"));
    QDir shm(shmFolder);
    for (const QString& file : shm.entryList({QStringLiteral("jack_*dorvel-test-*")}, QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = ours.match(file);
        if (!m.hasMatch())
            continue;
        const pid_t owner = pid_t(m.captured(1).toLongLong());
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH)
            shm.remove(file);
    }
}
