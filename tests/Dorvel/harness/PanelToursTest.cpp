// The feedback and AI panel tours inside a harness run against a connected
// XR18 over a fake link, their waits driven by a manual clock: what each
// shot shows the panel staged, when it is taken, and what the tours write
// and leave behind.
#include "Dorvel/assistant/AssistantFixture.h"

#include "harness/HarnessTask.h"
#include "assistant/panel/AICardStyle.h"

#include "feedback/FeedbackCore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include <functional>

namespace {

// A main window that notes, each time it is drawn (a shot), when and what
// the run had staged then.
class NotingWindow : public QWidget {
public:
    std::function<QString()> note;
    std::vector<double> at;
    QStringList seen;
    const ManualClock* clock = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        at.push_back(clock->now());
        seen << (note ? note() : QString());
    }
};

class PanelToursTest : public AssistantFixture {
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        window.clock = &clock;
        window.resize(1300, 800);
        // What the console holds before the tours.
        for (const char* address : { "/lr/eq/2/g", "/lr/eq/3/g", "/lr/eq/6/q", "/lr/eq/6/f", "/lr/eq/6/g" })
            hear(QLatin1String(address), OSC::Arg::f(0.5f));
        hear(QStringLiteral("/lr/eq/on"), OSC::Arg::i(0));
        hear(QStringLiteral("/lr/eq/mode"), OSC::Arg::i(0));
        hear(QStringLiteral("/-stat/rta/source"), OSC::Arg::i(0));
        log = FakeLinkPort::Log {};
    }
    // A run with the page tour on Sends only, then the chain.
    void run(QHash<QString, QString> vars, double seconds)
    {
        HarnessTask::Context context(*m);
        vars.insert(QStringLiteral("DORVEL_SNAPSHOT"), out.path());
        vars.insert(QStringLiteral("DORVEL_PAGES"), QStringLiteral("Sends"));
        context.env = HarnessEnv(vars);
        context.folder = out.path();
        context.size = QSizeF(1200, 700);
        context.token = TaskToken(timer);
        context.feedback = &feedback;
        context.assistant = ai.get();
        context.windows = [this] { return QWidgetList { &window }; };
        context.print = [this](const QString& line) { printed << line; };
        task = std::make_unique<HarnessTask>(std::move(context));
        code.reset();
        startTask(task->run(), [this](int c) { code = c; });
        for (double t = 0; t < seconds && !code; t += 0.05)
            timer.advance(0.05);
    }
    // Seconds from the page shot to each later shot.
    std::vector<double> sinceFirst() const
    {
        std::vector<double> out;
        for (size_t i = 1; i < window.at.size(); ++i)
            out.push_back(window.at[i] - window.at.front());
        return out;
    }
    QStringList shots() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir out;
    ManualTaskTimer timer { clock };
    FeedbackCore feedback { &clock };
    NotingWindow window;
    std::unique_ptr<HarnessTask> task;
    QStringList printed;
    std::optional<int> code;
};

TEST_F(PanelToursTest, FeedbackTourShootsItsEightStatesOnTimeWithTheHold)
{
    const std::vector<double> plain { 0.6, 2.0, 4.5, 9.8, 11.3, 11.8, 12.4, 13.3 };
    const struct {
        std::optional<QString> hold;
        bool printed;
        double extra;
    } cases[] = {
        { std::nullopt, false, 0 },
        { QStringLiteral("2.5"), true, 2.5 },
        { QString(), false, 0 },
        { QStringLiteral("abc"), false, 0 },
        { QStringLiteral("inf"), false, 0 }, // not finite: no hold
        { QStringLiteral("-1"), true, 0 },   // negative: no wait
    };
    window.note = [this] { return QString::number(feedback.visible()) + QString::number(feedback.enabled()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold ? c.hold->toStdString() : "absent");
        QHash<QString, QString> vars { { QStringLiteral("DORVEL_FB"), QString() } };
        if (c.hold)
            vars.insert(QStringLiteral("DORVEL_FB_HOLD"), *c.hold);
        window.at.clear();
        window.seen.clear();
        printed.clear();
        run(vars, 30);
        ASSERT_EQ(code, 0);

        EXPECT_EQ(shots().join(u' ').toStdString(),
                  "FB-0-leftover.png FB-1-detect.png FB-2-notched.png FB-2b-geq.png FB-3-suspect.png "
                  "FB-3b-peq.png FB-4-cleared.png FB-5-rta-other.png Sends.png");
        const std::vector<double> at = sinceFirst();
        ASSERT_EQ(at.size(), plain.size());
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i], plain[i] + (i >= 4 ? c.extra : 0), 1e-6) << i;
        // The panel shown in every shot; detection on from the second to
        // the fifth; hidden after the tour.
        EXPECT_EQ(window.seen.mid(1).join(u' ').toStdString(), "10 11 11 11 11 10 10 10");
        EXPECT_FALSE(feedback.visible());
        EXPECT_EQ(printed.contains(QStringLiteral("FB_HOLD")), c.printed);

        // On a fresh console (the first case): Main LR's leftover notch,
        // the EQ mode GEQ, PEQ, GEQ, and the RTA on bus 1 last.
        if (&c == &cases[0]) {
            QStringList writes;
            for (const auto& [address, value] : log.sets) {
                if (address.startsWith(QLatin1String("/lr/eq")) || address == QLatin1String("/-stat/rta/source"))
                    writes << address + QLatin1Char('=')
                                  + (value.isInt() ? QString::number(value.intValue()) : QString::number(value.floatValue()));
            }
            EXPECT_EQ(writes.join(u' ').toStdString(),
                      "/lr/eq/on=1 /lr/eq/2/g=0.416667 /lr/eq/3/g=0.55 /lr/eq/6/q=0 /lr/eq/6/f=0.5 /lr/eq/6/g=0.3 "
                      "/lr/eq/mode=1 /lr/eq/mode=0 /lr/eq/mode=1 /-stat/rta/source=22");
        }
        for (const QString& name : shots())
            QFile::remove(out.filePath(name));
    }
}

TEST_F(PanelToursTest, AIPanelTourShootsEveryStagedStateAndBothCardStyles)
{
    // The console's values, so that both batches are accepted whole.
    for (int n = 1; n <= 16; ++n) {
        const QString channel = QStringLiteral("/ch/%1").arg(n, 2, 10, QLatin1Char('0'));
        hear(channel + QStringLiteral("/config/name"), OSC::Arg::s(QString()));
        hear(channel + QStringLiteral("/eq/2/g"), OSC::Arg::f(0.5f));
    }
    for (const char* address : { "/ch/01/eq/3/g", "/ch/01/eq/3/f", "/ch/01/preamp/hpf" })
        hear(QLatin1String(address), OSC::Arg::f(0.2f));
    ai->setProvider(AIProvider::chatgpt);
    AICardStyle::of(settings.get()).setValue(2);
    ai->setVisible(true);
    window.note = [this] {
        const AIAccount account = ai->currentEngine().account();
        QString text = AIProviders::rawValue(ai->provider()) + QLatin1Char(' ') + QString::number(int(account.state));
        text += (account.email ? QLatin1Char(' ') + *account.email : QString())
                + (account.plan ? QLatin1Char(' ') + *account.plan : QString())
                + (account.note ? QStringLiteral(" note") : QString())
                + (account.loginURL ? QStringLiteral(" url") : QString());
        text += QStringLiteral(" style ") + QString::number(AICardStyle::of(settings.get()).value());
        if (!ai->messages().empty())
            text += QLatin1Char(' ') + roles().join(u',') + QLatin1Char(' ') + QString::number(ai->pending().size());
        return text;
    };
    run({ { QStringLiteral("DORVEL_AI"), QString() } }, 20);
    ASSERT_EQ(code, 0);

    // State numbers: 1 no tool, 2 signed out, 3 signing in, 4 signed in.
    // The cards: one request, its batch, the answer, the second request,
    // its batch; 3 + 32 changes.
    const QStringList expected {
        "chatgpt 2 style 2",
        "chatgpt 3 note url style 2",
        "chatgpt 4 me@example.com plus style 2",
        "chatgpt 1 note style 2",
        "claude 4 me@example.com max style 2",
        "gemini 2 style 2",
        "gemini 3 note style 2", // no sign-in address
        "gemini 4 style 2",      // neither e-mail nor plan
        "gemini 1 note style 2",
        "claude 4 me@example.com max style 1 user,proposal,assistant,user,proposal 35",
        "claude 4 me@example.com max style 2 user,proposal,assistant,user,proposal 35",
    };
    EXPECT_EQ(window.seen.mid(1).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(shots().join(u' ').toStdString(),
              "AI-cards-2.png AI-cards.png AI-chatgpt-nocli.png AI-chatgpt-signedin.png AI-chatgpt-signedout.png "
              "AI-chatgpt-signingin.png AI-claude-signedin.png AI-gemini-nocli.png AI-gemini-signedin.png "
              "AI-gemini-signedout.png AI-gemini-signingin.png Sends.png");
    // Left behind: the panel hidden, the provider put back (another one,
    // which also ends the staged conversation), style 1 stored.
    EXPECT_FALSE(ai->visible());
    EXPECT_EQ(ai->provider(), AIProvider::chatgpt);
    EXPECT_EQ(settings->value(QStringLiteral("aiCardStyle")).toInt(), 1);
}

} // namespace
