// The audits' pieces that need no console: who they admit, the menu
// search, the wheel catchers and the report's form.
#include "harness/audits/AuditRun.h"
#include "harness/audits/ChannelDisplayAudit.h"
#include "harness/audits/LanguageMenuAudit.h"
#include "harness/audits/MixerInteractionAudit.h"

#include "ScopedEnv.h"
#include "controls/FaderView.h"
#include "controls/Knob.h"
#include "model/MixerModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <memory>

namespace {

// Exercises the audits inside the test process, with no console and no program run. modelAt()
// builds a MixerModel without link or timers and feeds it a status by hand, so a test decides
// exactly what the audits' admission checks see. The first two tests use it for who is admitted
// and what a refused run leaves behind. The others build small widget trees or a JSON object and
// check the helpers for menu search, wheel counting and report text directly.
std::unique_ptr<MixerModel> modelAt(MixerModel::Status status, const QString& ip, const QString& console)
{
    MixerModel::Options o;
    // With neither link nor timers nothing runs in the background to alter the status handed to
    // handleStatus below.
    o.createLink = false;
    o.timers = false;
    auto model = std::make_unique<MixerModel>(std::move(o));
    model->setHost(ip + QStringLiteral(":10023"));
    MixerInfo info;
    info.ip = ip;
    info.port = 10023;
    info.name = QStringLiteral("FAKE-") + console;
    info.model = console;
    model->handleStatus(status, info);
    return model;
}

TEST(AuditPreconditions, LoopbackConsoleFamilyAndTestMode)
{
    using Status = MixerModel::Status;
    // Each row states what is admitted for one combination. The XR18 loses the display audit
    // alone; an address outside loopback or a status still connecting loses all three; without
    // test mode the interaction column alone stays true.
    const struct {
        Status status;
        const char* ip;
        const char* console;
        bool testMode;
        bool display, language, interaction;
    } cases[] = {
        { Status::connected, "127.0.0.1", "X32", true, true, true, true },
        { Status::connected, "127.0.0.1", "XR18", true, false, true, true },
        { Status::connected, "192.168.1.20", "X32", true, false, false, false },
        { Status::connected, "127.0.0.1", "X32", false, false, false, true },
        { Status::connecting, "127.0.0.1", "X32", true, false, false, false },
    };
    for (const auto& c : cases) {
        // Set for each row before the model is built, together with the two variables below, so
        // that values in the environment the tests were started from cannot sway the result.
        ScopedEnv mode("DORVEL_TEST_MODE", c.testMode ? std::optional<QByteArray>("1") : std::nullopt);
        ScopedEnv host("DORVEL_TEST_HOST", std::nullopt);
        ScopedEnv snapshot("DORVEL_SNAPSHOT", std::nullopt);
        const auto model = modelAt(c.status, QLatin1String(c.ip), QLatin1String(c.console));
        SCOPED_TRACE(std::string(c.ip) + " " + c.console + (c.testMode ? " test" : ""));
        EXPECT_EQ(ChannelDisplayAudit::admits(*model), c.display);
        EXPECT_EQ(LanguageMenuAudit::admits(*model), c.language);
        // The interaction column is held against the loopback check, which does not ask for test
        // mode: the fourth row expects true here and false in the other two columns.
        EXPECT_EQ(AuditRun::onLoopback(*model), c.interaction);
    }
}

TEST(AuditPreconditions, ARefusedRunWritesNothing)
{
    QTemporaryDir dir;
    const auto model = modelAt(MixerModel::Status::connected, QStringLiteral("192.168.1.20"), QStringLiteral("X32"));
    QWidget window;
    // Starts empty so that a callback that never came differs from a refusal: an empty optional
    // does not compare equal to false.
    std::optional<bool> language;
    std::optional<bool> interaction;
    startTask(LanguageMenuAudit::run(*model, &window, dir.path()), [&](bool ok) { language = ok; });
    startTask(MixerInteractionAudit::run(*model, &window, dir.path()), [&](bool ok) { interaction = ok; });
    // No event loop runs between the start and this check, so a refusal has to finish within
    // startTask itself.
    EXPECT_EQ(language, false);
    EXPECT_EQ(interaction, false);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(LanguageMenuAudit, FindsTheCommandNestedUnderAnItemOfTheSameTitle)
{
    QMainWindow window;
    // The ampersand marks the keyboard mnemonic and is part of the title, so the search has to
    // find the menu in spite of it.
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Language"));
    // A submenu is itself an item of its parent and carries the same text as the command inside
    // it. A search that took the first match would return the item that opens the submenu, not the
    // one that switches the language.
    QMenu* nested = menu->addMenu(QStringLiteral("한국어"));
    QAction* korean = nested->addAction(QStringLiteral("한국어"));
    QAction* english = menu->addAction(QStringLiteral("English"));
    EXPECT_EQ(LanguageMenuAudit::languageMenu(&window), menu);
    EXPECT_EQ(LanguageMenuAudit::menuOption(QStringLiteral("한국어"), menu), korean);
    EXPECT_EQ(LanguageMenuAudit::menuOption(QStringLiteral("English"), menu), english);
    // A language that is not in the menu gives null, as do the windows below: one whose menu bar
    // holds another menu, and a plain widget that is no main window.
    EXPECT_EQ(LanguageMenuAudit::menuOption(QStringLiteral("Deutsch"), menu), nullptr);

    QMainWindow other;
    other.menuBar()->addMenu(QStringLiteral("Window"));
    EXPECT_EQ(LanguageMenuAudit::languageMenu(&other), nullptr);
    QWidget plain;
    EXPECT_EQ(LanguageMenuAudit::languageMenu(&plain), nullptr);
}

TEST(MixerInteractionAudit, CountsTheControlsThatTakeTheWheel)
{
    MixerModel::Options o;
    o.createLink = false;
    o.timers = false;
    MixerModel model(std::move(o));
    // Declared after the model so that it is destroyed first, taking along the child controls that
    // were built on that model.
    QWidget root;
    new FaderView(model, &root);
    auto* row = new QWidget(&root);
    new Knob(model, QStringLiteral("/ch/01/mix/pan"), Knob::Options {}, row);
    // Sits one level deeper, inside an unnamed plain widget, so a count of direct children would
    // miss it.
    new FaderView(model, new QWidget(row));
    new QWidget(row);
    // The fader directly under the root, the knob in the row and the nested fader make 3. Counting
    // from the row leaves out the first and gives 2; the plain widgets add nothing, and null
    // counts as 0.
    EXPECT_EQ(MixerInteractionAudit::catchers(&root), 3);
    EXPECT_EQ(MixerInteractionAudit::catchers(row), 2);
    EXPECT_EQ(MixerInteractionAudit::catchers(nullptr), 0);
}

TEST(AuditRun, ReportsSortTheKeysOfEveryObject)
{
    // Given out of order at both levels: "ok" comes first outside and "selected" before "language"
    // inside the array.
    const QJsonObject report {
        { QStringLiteral("ok"), true },
        { QStringLiteral("selections"), QJsonArray { QJsonObject { { QStringLiteral("selected"), QStringLiteral("ko") },
                                                                   { QStringLiteral("language"), QStringLiteral("ko") } } } },
        { QStringLiteral("MIDI"), false },
        { QStringLiteral("build"), QStringLiteral("1") },
    };
    // Fixes the text byte for byte: indents of four spaces, a newline at the end, and keys by
    // character code, so "MIDI" precedes "build".
    EXPECT_EQ(AuditRun::reportJson(report), "{\n"
                                            "    \"MIDI\": false,\n"
                                            "    \"build\": \"1\",\n"
                                            "    \"ok\": true,\n"
                                            "    \"selections\": [\n"
                                            "        {\n"
                                            "            \"language\": \"ko\",\n"
                                            "            \"selected\": \"ko\"\n"
                                            "        }\n"
                                            "    ]\n"
                                            "}\n");
}

} // namespace
