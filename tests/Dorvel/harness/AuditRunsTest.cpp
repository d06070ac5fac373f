// The UI audits as the harness starts them in the built program, against
// the demo of each console family.
#include "ProgramRun.h"
#include "ParamNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#if defined(DORVEL_PROGRAM_PATH) && defined(DORVEL_FAKE_CONSOLE_PATH)

namespace {

// Each test starts a simulated console, runs the built program once against it with one audit's
// variable set, then checks the exit code and the exact set of files written, plus the report or
// the console's own values. audit() does the starting and running and leaves the console's port in
// `port`, so a test can query that console only after calling it. The parameter names the console
// family, and x32() picks the expectations where the two families differ.
class AuditFamilyRun : public HarnessRunTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Runs the audit `variable` asks for against the family's demo.
    Ended audit(const char* variable)
    {
        port = startConsole(QLatin1String(GetParam()));
        // With no console to talk to, the program is not started and a default Ended goes back.
        if (port.isEmpty())
            return {};
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DORVEL_SNAPSHOT"), out());
        env.insert(QStringLiteral("DORVEL_HOST"), QStringLiteral("127.0.0.1:") + port);
        env.insert(QLatin1String(variable), QString()); // present, empty
        return runDorvel(env);
    }
    bool x32() const { return QLatin1String(GetParam()) == QLatin1String("X32"); }
    QJsonObject report(const QString& file) const
    {
        // A report that is absent or does not parse becomes an empty object, so the checks that
        // follow fail on missing values instead of crashing.
        QFile in(QDir(out()).filePath(file));
        return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
    }

    QString port;
};

TEST_P(AuditFamilyRun, LanguageMenuSwitchesBothWaysOnTheSameConsole)
{
    const Ended ended = audit("DORVEL_LANGUAGE_MENU_AUDIT");
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList { "en-display-settings.png", "en-menu-selected.png",
                                                         "ko-menu-selected.png", "language-menu.json" }));
    const QJsonObject r = report(QStringLiteral("language-menu.json"));
    // QJsonObject keeps its keys sorted by character code, which puts the capitals of "MIDI"
    // before "build". Comparing the whole list also catches a key that was added.
    EXPECT_EQ(r.keys(), (QStringList { "MIDI", "build", "localizationResource", "loopbackOnly", "menu", "ok", "selections" }));
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("menu")).toString(), QStringLiteral("Language"));
    const QJsonArray selections = r.value(QStringLiteral("selections")).toArray();
    // Must stop the test on a mismatch, since the next line indexes entry 1.
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections[1].toObject().value(QStringLiteral("selected")).toString(), QStringLiteral("en"));
}

TEST_P(AuditFamilyRun, StripRowPagesAtEverySize)
{
    const Ended ended = audit("DORVEL_MIXER_INTERACTION_AUDIT");
    EXPECT_EQ(ended.code, 0) << ended;
    // Names in the order the audit reports them, without suffix: two for each size on the XR18, 6
    // in total; three for each size plus the two "wide-all" shots on the X32, 11 in total.
    QStringList shots;
    for (const char* size : { "small", "laptop", "wide" }) {
        shots << QLatin1String(size) + QStringLiteral("-mixer");
        if (x32())
            shots << QLatin1String(size) + QStringLiteral("-mixer-next");
        shots << QLatin1String(size) + QStringLiteral("-channel-full");
    }
    if (x32())
        shots << QStringLiteral("wide-all") << QStringLiteral("wide-all-end");
    const QJsonObject r = report(QStringLiteral("interaction.json"));
    // Compared unsorted, so the order in which the shots were taken counts here; the directory
    // listing at the end of the test can only show which files exist.
    EXPECT_EQ(r.value(QStringLiteral("screenshots")).toVariant().toStringList(), shots);
    EXPECT_EQ(r.value(QStringLiteral("failures")).toArray(), QJsonArray());
    EXPECT_TRUE(r.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(r.value(QStringLiteral("model")).toString(), QLatin1String(GetParam()));
    const QJsonArray measured = r.value(QStringLiteral("bankRenderMeasurements")).toArray();
    QStringList banks;
    for (const QJsonValue& m : measured) {
        banks << m.toObject().value(QStringLiteral("bank")).toString();
        EXPECT_GT(m.toObject().value(QStringLiteral("scrollCatchers")).toInt(), 0);
    }
    // "All" stands at index 2 and again at index 5, reached from different banks, which is what
    // the comparison below relies on. The XR18 is expected to report no measurements.
    const QStringList x32Banks { "AuxFX", "BusMtx", "All", "1-32", "17-32DCA", "All" };
    EXPECT_EQ(banks, x32() ? x32Banks : QStringList());
    // The same bank at the same place counts the same controls whatever bank
    // came before it: nothing of an earlier bank is left behind.
    if (x32() && measured.size() == 6) {
        // The size is tested first because the bank check above does not end the test, and
        // indexing a shorter array would go out of range.
        EXPECT_EQ(measured[2].toObject().value(QStringLiteral("scrollCatchers")).toInt(),
                  measured[5].toObject().value(QStringLiteral("scrollCatchers")).toInt());
    }
    QStringList pictures;
    for (const QString& shot : shots)
        pictures << shot + QStringLiteral(".png");
    // Sorted by file name to match the listing, because the report's order puts "small" before
    // "laptop".
    pictures.sort();
    EXPECT_EQ(files(QStringLiteral("*.png")), pictures);
}

TEST_P(AuditFamilyRun, ChannelDisplayGoesThroughTheEditorOnX32Only)
{
    const Ended ended = audit("DORVEL_CHANNEL_DISPLAY_AUDIT");
    // The XR18 run must be turned away with exit code 5 and leave the output directory empty,
    // without even a report.
    if (!x32()) {
        EXPECT_EQ(ended.code, 5);
        EXPECT_TRUE(files(QStringLiteral("*")).isEmpty());
        return;
    }
    EXPECT_EQ(ended.code, 0) << ended;
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList { "editor-en.png", "editor-ko.png", "mixer-en.png",
                                                         "mixer-end-en.png", "mixer-end-ko.png", "mixer-ko.png" }));
    // The console keeps what the editor wrote.
    EXPECT_EQ(consoleValue(port, QStringLiteral("/ch/01/config/name")), OSC::Arg::s(QStringLiteral("LEAD VOX")));
    // Asked of the console after the program has ended, so the values come from the console's
    // state and not from the program's model.
    EXPECT_EQ(consoleValue(port, QStringLiteral("/ch/01/config/color")), OSC::Arg::i(5));
    EXPECT_EQ(consoleValue(port, QStringLiteral("/ch/01/config/icon")), OSC::Arg::i(47));
}

// Runs each test above once for each family; the string serves as the argument to startConsole and
// as the model name expected in the report.
INSTANTIATE_TEST_SUITE_P(Demos, AuditFamilyRun, ::testing::Values("XR18", "X32"), test_names::model);

} // namespace

#endif
