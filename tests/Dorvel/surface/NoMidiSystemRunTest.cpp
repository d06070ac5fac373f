// The built program on a machine with no MIDI system: no ALSA sequencer and
// no JACK server. The X-Touch's look for a server goes on every second, yet
// the output says once that there is no MIDI and nothing more about it:
// neither ALSA's nor JACK's own complaints reach the terminal, also where
// JACK's folder cannot be written (a minimal system, a container).
#include "ProgramEnvironment.h"
#include "TestPaths.h"
#include "WaitFor.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#ifdef DORVEL_PROGRAM_PATH
namespace {

enum class JackFolder { usable, readOnly };
std::string nameOf(JackFolder f)
{
    return f == JackFolder::usable ? "Usable" : "ReadOnly";
}
void PrintTo(JackFolder f, std::ostream* os)
{
    *os << nameOf(f);
}

class NoMidiSystemRun : public ::testing::TestWithParam<JackFolder> {};

// Whether this user may make a mount namespace of its own.
bool ownMountsPossible()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("true")});
    return probe.waitForFinished(remainingMs()) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

TEST_P(NoMidiSystemRun, SaysOnceThatThereIsNoMidiAndThenStaysQuiet)
{
    if (QFileInfo::exists(QStringLiteral("/dev/snd/seq")))
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    const bool readOnly = GetParam() == JackFolder::readOnly;
    if (readOnly && !ownMountsPossible())
        GTEST_SKIP() << "no mount namespace for this user (unshare -r -m): JACK's folder cannot be made read-only";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = programEnvironment(dir);
    // A server name nobody runs; JACK never starts one of its own.
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"),
               QStringLiteral("dorvel-none-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    QProcess dorvel;
    dorvel.setProcessEnvironment(env);
    dorvel.setProcessChannelMode(QProcess::MergedChannels);
    if (readOnly) {
        dorvel.start(QStringLiteral("unshare"),
                     {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o ro none /dev/shm && exec \"$0\" --demo"), DORVEL_PROGRAM_PATH});
    } else {
        dorvel.start(DORVEL_PROGRAM_PATH, {QStringLiteral("--demo")});
    }
    ASSERT_TRUE(dorvel.waitForStarted(remainingMs()));

    QString said;
    const QString noMidi = QStringLiteral("no MIDI system");
    const auto read = [&] {
        said += QString::fromLocal8Bit(dorvel.readAll());
        return said;
    };
    ASSERT_TRUE(waitFor([&] { return read().contains(noMidi); })) << read().toStdString();
    // A few more looks for a JACK server, with the output read as it comes.
    watchFor(3500, [&] {
        read();
        return false;
    });
    ::kill(pid_t(dorvel.processId()), SIGTERM);
    ASSERT_TRUE(dorvel.waitForFinished(remainingMs())) << read().toStdString();
    read();

    int told = 0;
    QStringList noise;
    for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.contains(noMidi))
            ++told;
        else if (line.contains(QLatin1String("ALSA")) || line.contains(QLatin1String("Midi"))
                 || line.contains(QLatin1String("jack"), Qt::CaseInsensitive) || line.contains(QLatin1String("__db"))
                 || line.contains(QLatin1String("/dev/shm")))
            noise << line;
    }
    EXPECT_EQ(told, 1) << said.toStdString();
    EXPECT_TRUE(noise.isEmpty()) << noise.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(JackFolders, NoMidiSystemRun, ::testing::Values(JackFolder::usable, JackFolder::readOnly),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
#endif
