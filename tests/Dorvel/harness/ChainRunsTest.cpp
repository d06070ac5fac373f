// Runs of the built program through the chain of optional tours, on both
// demo families. The run with every tour is long: its own ctest entry
// (tests/CMakeLists.txt) runs it with DORVEL_TEST_LONG_RUNS set.
#include "ProgramRun.h"

#include "console/Strip.h"
#include "xair/XR18Choices.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

namespace {

// Runs the built program with variables that switch on its optional tours, then checks which
// pictures were written and, after the full chain, which values ended up on the console.
// consoleRun() starts the console and returns an environment that already points at it; each test
// adds its tour variables and launches the program itself. number() reads a value back through the
// port that consoleRun() stored, so it can be used only after that call.
class ChainRun : public HarnessRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool x32() const { return QLatin1String(GetParam()) == QLatin1String("X32"); }
    QProcessEnvironment consoleRun()
    {
        port = startConsole(QLatin1String(GetParam()));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
        return env;
    }
    // Empty when the console gives no value as well as when the value has no float form, so
    // callers check it before dereferencing.
    std::optional<float> number(const QString& address)
    {
        const std::optional<OSC::Arg> value = consoleValue(port, address);
        return value ? value->asFloat() : std::nullopt;
    }
    QString port;
};

TEST_P(ChainRun, APageSelectionAloneEndsAfterThePageTour)
{
    QProcessEnvironment env = consoleRun();
    // No other tour variable is added, so exactly one picture may appear; a second one would mean
    // that the chain went on after the page tour.
    env.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("Sends"));
    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(files(QStringLiteral("*")), QStringList { QStringLiteral("Sends.png") });
}

TEST_P(ChainRun, EveryTourRunsInTheChainsOrder)
{
    // Tests only that the variable is set; its value does not matter, and an empty one also lets
    // the long run go ahead.
    if (!qEnvironmentVariableIsSet("DORVEL_TEST_LONG_RUNS"))
        GTEST_SKIP() << "a long run: its own ctest entry runs it";
    QProcessEnvironment env = consoleRun();
    env.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("Main"));
    // Present but empty, which is enough to ask for these tours. DORVEL_PAGES and DORVEL_EQLC
    // carry a value instead.
    for (const char* name : { "DORVEL_SHORTCUTS", "DORVEL_SHEETS", "DORVEL_C_EXTRA", "DORVEL_B_EXTRA", "DORVEL_AI",
                              "DORVEL_FB", "DORVEL_GEQ", "DORVEL_BANKS" })
        env.insert(QLatin1String(name), QString());
    // The low cut frequency in Hz, found again on the console as the hpf value checked below.
    env.insert(QStringLiteral("DORVEL_EQLC"), QStringLiteral("120"));
    const Ended ended = runDorvel(env);
    EXPECT_EQ(ended.code, 0) << ended;

    // Grouped by tour for reading. The list is sorted before it is compared, so a new shot may go
    // anywhere in it. The X32 is expected to leave 69 pictures and the XR18 39.
    QStringList shots { "Main" };
    if (x32()) {
        shots << "Bank-1-32" << "Bank-1-16DCA" << "Bank-17-32DCA" << "Bank-AuxFX" << "Bank-BusMtx" << "Bank-All"
              << "Bank-DCA1" << "Bank-DCA2" << "Bank-1-32-end" << "Bank-MC" << "Bank-Fx1-DCA1" << "Bank-BusMtx-Channel";
    } else {
        shots << "Main-DCA" << "Mixer-DCA";
    }
    shots << "EQ-LC" << "Channel-LC" << "EQ-Spec" << "EQ-Main-Spec" << "GEQ-dual" << "GEQ-single" << "TEQ-dual";
    shots << (x32() ? "GEQ-x32-58" : "GEQ-main-lr");
    shots << "FB-0-leftover" << "FB-1-detect" << "FB-2-notched" << "FB-2b-geq" << "FB-3-suspect" << "FB-3b-peq"
          << "FB-4-cleared" << "FB-5-rta-other";
    shots << "AI-chatgpt-signedout" << "AI-chatgpt-signingin" << "AI-chatgpt-signedin" << "AI-chatgpt-nocli"
          << "AI-claude-signedin" << "AI-gemini-signedout" << "AI-gemini-signingin" << "AI-gemini-signedin"
          << "AI-gemini-nocli" << "AI-cards" << "AI-cards-2";
    if (x32()) {
        shots << "Input-bus1" << "Input-auxin1" << "Sends-bus7" << "Main-lr" << "Comp-bus1" << "EQ-bus1"
              << "Channel-bus7" << "FX-58";
        shots << "C-FX14" << "C-FX58" << "C-FX-detail" << "C-Meter-channel" << "C-Meter-bus" << "C-Bank-User1"
              << "C-UserEditor" << "C-Channel" << "C-inOut-Input" << "C-inOut-OutDelay" << "C-inOut-iQSetup"
              << "C-inOut-UserIn" << "C-inOut-UserOut" << "C-setup-monitor" << "C-scenes" << "C-library";
    } else {
        shots << "Input-bus1" << "Main-lr" << "Comp-bus1" << "EQ-bus1";
    }
    shots << "sheet-scenes" << "sheet-setup" << "sheet-inOut" << "sheet-utility" << "shortcuts";
    QStringList expected;
    for (const QString& shot : shots)
        expected << shot + QStringLiteral(".png");
    expected.sort();
    // Both lists are joined into one string so that a failure prints them whole.
    EXPECT_EQ(files(QStringLiteral("*")).join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(QImage(QDir(out()).filePath(QStringLiteral("shortcuts.png"))).size(), QSize(600, 660));

    // Channel 1's low cut on at 120 Hz; the last graphic EQ with its sine
    // curve in slot 4 (X32: 8); on X Air Main LR's own graphic EQ with the
    // cosine.
    EXPECT_EQ(number(QStringLiteral("/ch/01/preamp/hpon")), 1.0f);
    // Stops the test if there is no value, because the next check dereferences it.
    ASSERT_TRUE(number(QStringLiteral("/ch/01/preamp/hpf")));
    // (The console keeps values on its own steps: within half a step.)
    EXPECT_NEAR(*number(QStringLiteral("/ch/01/preamp/hpf")), 0.5981, 0.005);
    // The slot goes into the addresses below as text; the effect type expected in it differs
    // between the families too.
    const QString slot = x32() ? QStringLiteral("8") : QStringLiteral("4");
    EXPECT_EQ(number(QStringLiteral("/fx/") + slot + QStringLiteral("/type")), x32() ? 2.0f : 29.0f);
    // The curve's first three points, checked against parameters 01 to 03.
    const double sine[] = { 0.5, 0.674, 0.813 };
    for (int k = 0; k < 3; ++k) {
        // The parameter number starts at 1 and is padded to two digits: k = 0 with slot 4 asks for
        // "/fx/4/par/01".
        const std::optional<float> v = number(QStringLiteral("/fx/%1/par/%2").arg(slot).arg(k + 1, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(v) << k;
        EXPECT_NEAR(*v, sine[k], 2e-3) << k;
    }
    if (!x32()) {
        EXPECT_EQ(number(QStringLiteral("/lr/eq/mode")), 1.0f);
        // Pairs of band index and expected value. The indexes start at 0 and are handed to
        // XR18::geq as they are, so the three samples take the lowest band, one in between and
        // band 30.
        const std::pair<int, double> cosine[] = { { 0, 0.2 }, { 10, 0.797 }, { 30, 0.773 } };
        for (const auto& [band, value] : cosine) {
            const std::optional<float> v = number(XR18::geq(Strip::lr(), band));
            ASSERT_TRUE(v) << band;
            // One step is 0.5 / 30 = 1/60 of the range, so the tolerance of 1/120 is half a step,
            // the most that rounding to the nearest step can move a value.
            EXPECT_NEAR(*v, value, 1.0 / 120) << band; // 0.5 dB steps of 30 dB
        }
    }
}

// The long test is thus started, or skipped, once for each family.
INSTANTIATE_TEST_SUITE_P(Demos, ChainRun, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace

#endif
