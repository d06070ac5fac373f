// The feedback panel's derived values and questions over a model on a fake
// link, its drawings' geometry, and the whole panel against a simulated XR18.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "../../model/FakeLinkPort.h"
#include "ProgramLook.h"
#include "SimSync.h"
#include "WaitFor.h"

#include "assistant/ModelAttachment.h"
#include "console/MixerProfile.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "controls/meters/MeterHub.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "controls/HoldButton.h"
#include "pages/feedback/FeedbackPEQ.h"
#include "pages/feedback/FeedbackPanel.h"
#include "pages/feedback/RTAView.h"
#include "runtime/Clock.h"
#include "sim/FakeXAir.h"
#include "xair/XR18Choices.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the feedback panel at three levels: static functions that turn model and controller state
// into values, drawing geometry, and whole panels driven by clicks. The fixture joins a MixerModel
// on a fake link to a FeedbackCore on a manual clock; console values enter through the model's
// apply and writes come out in a log. The last tests instead connect a model to a simulated XR18,
// where a change has to travel to the console and back, so they wait for results rather than
// reading them at once. A panel catches up with changed state on refresh, so tests call it before
// reading widgets.
class FeedbackPanelFixture : public ::testing::Test {
protected:
    // Gives each test a connected XR18 that has not yet reported any parameter; tests that need
    // another console, or a model that has forgotten its values, call build again.
    void SetUp() override { build(QStringLiteral("XR18")); }
    // The language is shared by the whole process, so it is put back to Korean for whichever test
    // runs next.
    void TearDown() override { L10n::setLanguage(AppLanguage::korean); }

    void build(const QString& model)
    {
        // The controller goes before the model because it holds a pointer to the model's feedback
        // host. The log is emptied once the old link is gone, so writes counted later belong to
        // the new build alone.
        fb.reset();
        m.reset();
        log = FakeLinkPort::Log {};
        // The port records into the fixture's log through this pointer, which stays readable after
        // the port itself has moved into the model.
        auto port = std::make_unique<FakeLinkPort>(&log);
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::move(port);
        // No timers run in the model, so its state moves only when a test feeds it a value or a
        // status.
        o.timers = false;
        m = std::make_unique<MixerModel>(std::move(o));
        const MixerInfo info { QStringLiteral("192.168.1.9"), 10024, QStringLiteral("Desk"), model, QStringLiteral("1.0") };
        // The statuses are replayed in the order a real connection takes. The info given with the
        // later two carries the model name, which is what separates the XR18 cases from the X32
        // ones.
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        fb = std::make_unique<FeedbackCore>(&clock);
        fb->setHost(&m->feedbackHost());
    }
    // Applies one value as if the console had reported it. It passes through the model's receiving
    // side, so it does not count as a write in the log.
    void hear(const QString& a, const OSC::Arg& v) { m->apply({ { a, v } }); }
    // A flat PEQ band n on the strip: PEQ, 1 kHz-ish, 0 dB, Q ~1.
    void flat(const Strip& s, int n)
    {
        const QString b = s.base() + QStringLiteral("/eq/") + QString::number(n);
        hear(b + "/type", OSC::Arg::i(2));
        hear(b + "/f", OSC::Arg::f(0.5f));
        hear(b + "/g", OSC::Arg::f(0.5f));
        hear(b + "/q", OSC::Arg::f(0.5f));
    }
    // A notch-like PEQ band n: Q above 8 and a cut.
    void notch(const Strip& s, int n, float g = 0.2f)
    {
        flat(s, n);
        const QString b = s.base() + QStringLiteral("/eq/") + QString::number(n);
        // Gain is stored as 0 to 1 over -15 to +15 dB, so the default 0.2 is 0.2 * 30 - 15 = -9
        // dB. Both values overwrite the ones flat has just set.
        hear(b + "/g", OSC::Arg::f(g));
        hear(b + "/q", OSC::Arg::f(0.02f));
    }
    // Returns the address once for each write made to it, so the size is the number of writes; the
    // values written are not kept.
    QStringList sentTo(const QString& address) const
    {
        QStringList out;
        for (const auto& s : log.sets)
            if (s.first == address)
                out << s.first;
        return out;
    }

    // Declaration order matters: the controller is destroyed first, then the model with its link,
    // and the log and clock they point to go last.
    ManualClock clock { 1000.0 };
    FakeLinkPort::Log log;
    std::unique_ptr<MixerModel> m;
    std::unique_ptr<FeedbackCore> fb;
};

TEST_F(FeedbackPanelFixture, FaceFollowsTheModeAndTheConsole)
{
    struct Case {
        const char* model;
        Strip target;
        // No value means that the mode is never reported, which differs from a reported 0 (PEQ).
        std::optional<int> mode;
        FeedbackPanel::Face face;
    };
    using F = FeedbackPanel::Face;
    const Case cases[] = {
        { "XR18", Strip::lr(), std::nullopt, F::geq }, // nothing received yet: the GEQ face
        { "XR18", Strip::lr(), 0, F::peq },
        { "XR18", Strip::lr(), 1, F::geq },
        { "XR18", Strip::bus(2), 2, F::geq },
        { "X32", Strip::lr(), 1, F::peq },  // X32 outputs are always parametric
        { "X32", Strip::bus(1), std::nullopt, F::peq },
        { "X32", Strip::mtx(1), 1, F::peq },
    };
    for (const Case& c : cases) {
        // A fresh model per case keeps a mode heard in one row from answering for the next, above
        // all in the rows that leave it unreported.
        build(QString::fromLatin1(c.model));
        fb->setTarget(c.target);
        if (c.mode)
            hear(c.target.base() + "/eq/mode", OSC::Arg::i(*c.mode));
        EXPECT_EQ(FeedbackPanel::face(*m, *fb), c.face) << c.model << " " << c.target.base().toStdString();
    }
}

TEST(FeedbackPanelValues, NearestBandWheelStepsAndSuspectText)
{
    // The geometric mean, about 1118 Hz, is equally far from 1000 and 1250 Hz on a logarithmic
    // scale. The tie goes to the lower band, 17, and a tenth of a percent more tips it to 18.
    // Frequencies beyond either end stay on band 0 or 30.
    const double mid = std::sqrt(1000.0 * 1250.0);
    const std::pair<double, int> nearest[] = { { 1000, 17 }, { 1100, 17 }, { mid, 17 }, { mid * 1.001, 18 },
                                               { 5, 0 },     { 30000, 30 } };
    for (const auto& [hz, band] : nearest)
        EXPECT_EQ(FeedbackPanel::nearestBand(hz), band) << hz;

    // The start value is rounded before the step is added: 12.6 becomes 13, then 14. A fraction of
    // a step still moves a whole one, so 12 with -0.2 gives 11, and results stay within 6 to 20.
    const std::tuple<float, double, float> sens[] = { { 12.6f, 1, 14 }, { 20, 3, 20 }, { 6, -1, 6 }, { 12, -0.2, 11 } };
    for (const auto& [from, steps, to] : sens)
        EXPECT_EQ(FeedbackPanel::sensitivityWheel(from, steps), to) << from << " " << steps;
    // Same rounding for the cut limit: -12.4 becomes -12, then -11. The range is -15 to -6, and a
    // negative step makes the limit deeper.
    const std::tuple<double, double, double> cut[] = { { -12, -1, -13 }, { -15, -1, -15 }, { -6, 2, -6 }, { -12.4, 1, -11 } };
    for (const auto& [from, steps, to] : cut)
        EXPECT_EQ(FeedbackPanel::maxCutWheel(from, steps), to) << from << " " << steps;

    // The unit is chosen before rounding: 999.9 is below 1000, so it stays in Hz and prints as
    // 1000 Hz, while 1000 itself switches to kHz with two decimals.
    const std::pair<double, const char*> texts[] = { { 999.9, "1000 Hz" }, { 1000, "1.00 kHz" }, { 2500, "2.50 kHz" },
                                                      { 630, "630 Hz" } };
    for (const auto& [hz, text] : texts)
        EXPECT_EQ(FeedbackPanel::suspectFrequency(hz), QString::fromUtf8(text)) << hz;
}

TEST_F(FeedbackPanelFixture, PeqBandsConvertOrStayNeutral)
{
    // The band count comes with the strip: six on the main output, four on an input channel.
    EXPECT_EQ(FeedbackPanel::peqBands(*m, Strip::lr()).size(), 6u);
    EXPECT_EQ(FeedbackPanel::peqBands(*m, Strip::ch(1)).size(), 4u);
    struct Case {
        float g;
        double dB;
    };
    // Stored 0.75 is 0.75 * 30 - 15 = 7.5 dB. Values outside 0 to 1 are held at the ends, so -0.3
    // reads as -15 dB and 1.4 as +15 dB.
    for (const Case c : { Case { 0.75f, 7.5 }, Case { 0.0f, -15 }, Case { -0.3f, -15 }, Case { 1.4f, 15 } }) {
        flat(Strip::lr(), 1);
        hear("/lr/eq/1/g", OSC::Arg::f(c.g));
        EXPECT_NEAR(FeedbackPanel::peqBands(*m, Strip::lr())[0].g, c.dB, 1e-4) << c.g;
    }
    // One cell short: the neutral band.
    hear("/lr/eq/2/type", OSC::Arg::i(1));
    hear("/lr/eq/2/f", OSC::Arg::f(0.1f));
    hear("/lr/eq/2/g", OSC::Arg::f(0.9f));
    // Band 2 never hears its Q, so the type, frequency and gain that did arrive are dropped too.
    // Mixing them with defaults would draw a band the console does not have.
    EXPECT_EQ(FeedbackPanel::peqBands(*m, Strip::lr())[1], (EQCore::Band { 2, 1000, 0, 1 }));
}

TEST_F(FeedbackPanelFixture, ModeWarningNamesBandsInUseAndMissing)
{
    hear("/lr/eq/mode", OSC::Arg::i(0));
    for (int n = 1; n <= 6; ++n)
        flat(Strip::lr(), n);
    // The expected sentences go through the same translation lookup as the panel's, so the
    // comparison does not depend on the language in use.
    const QString a = L10n::text(QStringLiteral("출력 EQ 를 {0} 로 전환합니다. "), QStringLiteral("GEQ"));
    const QString d = L10n::text(QStringLiteral("지금 PEQ 밴드는 모두 평탄합니다. "));
    const QString e = L10n::text(QStringLiteral("설정값은 유지되어 PEQ 로 전환하면 다시 적용됩니다."));
    EXPECT_EQ(FeedbackPanel::modeWarning(*m, *fb, 1), a + d + e);
    EXPECT_EQ(FeedbackPanel::modeQuestion(*fb, 1),
              L10n::text(QStringLiteral("{0} EQ 를 {1} 로 바꿀까요?"), QStringLiteral("Main LR"), QStringLiteral("GEQ")));

    // The first half reported six bands, and a model keeps what it heard. Rebuilding lets band 2
    // be one whose values never arrived.
    build(QStringLiteral("XR18"));
    hear("/lr/eq/mode", OSC::Arg::i(0));
    for (int n : { 1, 3, 4 })
        flat(Strip::lr(), n);
    // Bands 5 and 6 carry real cuts while 1, 3 and 4 are flat, so the warning must name 5 and 6 as
    // in use and list 2 separately as unknown.
    notch(Strip::lr(), 5);
    notch(Strip::lr(), 6);
    const QString w = FeedbackPanel::modeWarning(*m, *fb, 1);
    EXPECT_TRUE(w.contains(L10n::text(QStringLiteral("PEQ 밴드 {0} 의 처리(룸 EQ · 노치 · 컷 필터)가 해제됩니다. "),
                                      QStringLiteral("5 · 6"))))
        << w.toStdString();
    EXPECT_TRUE(w.contains(L10n::text(QStringLiteral("밴드 {0} 값 미수신. "), QStringLiteral("2")))) << w.toStdString();
    // The sentence saying that the bands are flat must not appear once one of them is in use.
    EXPECT_FALSE(w.contains(d));
    // With no mode being asked about there is nothing to warn of, and the text is empty.
    EXPECT_EQ(FeedbackPanel::modeWarning(*m, *fb, std::nullopt), QString());
}

TEST(FeedbackPanelValues, LogColourMatchesTheControllersWordsInEveryLanguage)
{
    const std::pair<const char*, QColor> cases[] = {
        { "발견 2.50k Hz · GEQ 2k5", Theme::mute },
        { "노치 지움: 1.00k Hz -9 dB (밴드 5)", Theme::solo },
        { "GEQ 2k5 값 미수신", Theme::solo },
        { "GEQ 컷 지움: 2k5 → 0 dB", Theme::solo },
        { "믹서 연결 중이라 지우기 불가", Theme::faint },
    };
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // The log lines stay in Korean while the interface language changes, so the colour has to
        // be recognised from the Korean words in both rounds.
        L10n::setLanguage(language);
        for (const auto& [text, colour] : cases)
            EXPECT_EQ(FeedbackPanel::logColor(QString::fromUtf8(text)), colour) << text;
    }
    // This test has no fixture to restore the language, so it does so itself.
    L10n::setLanguage(AppLanguage::korean);
    FeedbackCore::LogLine line;
    line.text = QStringLiteral("x");
    EXPECT_EQ(FeedbackPanel::logText(line), QStringLiteral("x"));
    // A repeated line is shown once with its count; the default count above adds no suffix.
    line.count = 3;
    EXPECT_EQ(FeedbackPanel::logText(line), QStringLiteral("x  ×3"));
}

TEST_F(FeedbackPanelFixture, StatusPrecedenceWithoutSuspects)
{
    using S = FeedbackPanel::State;
    // The steps below lift one obstacle at a time, and the text names what is still in the way:
    // detection off, then the RTA listening elsewhere, then no RTA data.
    EXPECT_EQ(FeedbackPanel::status(*m, *fb).state, S::idle);
    EXPECT_EQ(FeedbackPanel::status(*m, *fb).big, L10n::text(QStringLiteral("대기")));
    fb->setEnabled(true);
    FeedbackPanel::Status s = FeedbackPanel::status(*m, *fb);
    EXPECT_EQ(s.state, S::waiting);
    EXPECT_EQ(s.big, L10n::text(QStringLiteral("RTA 맞추는 중")));
    // Reports the console's RTA as listening to the main output. The source now matches, but no
    // frame has arrived, so the wait changes from matching the RTA to waiting for it.
    hear(m->profile().rtaSourceAddress(), OSC::Arg::i(m->profile().rtaSource(Strip::lr()).value_or(-1)));
    EXPECT_EQ(FeedbackPanel::status(*m, *fb).big, L10n::text(QStringLiteral("RTA 기다리는 중")));
    // A lost link outranks both RTA messages, although detection is still on and the source still
    // matches.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    EXPECT_EQ(FeedbackPanel::status(*m, *fb).big, L10n::text(QStringLiteral("믹서 연결 중")));
}

TEST_F(FeedbackPanelFixture, ChipOrderAndDimmingFollowTheFace)
{
    hear("/lr/eq/mode", OSC::Arg::i(1));
    // Gives all 31 GEQ bands a known level at 0.5 before any cut is asked for.
    for (int k = 0; k < 31; ++k)
        hear(XR18::geq(Strip::lr(), k), OSC::Arg::f(0.5f));
    for (int n = 1; n <= 4; ++n)
        flat(Strip::lr(), n);
    flat(Strip::lr(), 5);
    notch(Strip::lr(), 6);
    // The cuts are made at 2000 Hz first and 1000 Hz second, the reverse of their band order, to
    // show that chips sort by band number and not by when the cut was made.
    ASSERT_TRUE(fb->cutGEQ(2000));
    ASSERT_TRUE(fb->cutGEQ(1000));
    ASSERT_EQ(fb->geqCuts().size(), 2u);
    // One notch is live although the controller made none: band 6 was recognised from the values
    // the console reported.
    ASSERT_EQ(fb->liveNotches().size(), 1u);

    using K = FeedbackPanel::Chip::Kind;
    // Reduces a chip to what this test orders by: kind, band and opacity. Titles and help texts
    // are checked apart.
    auto row = [](const std::vector<FeedbackPanel::Chip>& chips) {
        std::vector<std::tuple<K, int, double>> out;
        for (const auto& c : chips)
            out.emplace_back(c.kind, c.key, c.opacity);
        return out;
    };
    const auto geqFace = FeedbackPanel::chips(*m, *fb, FeedbackPanel::Face::geq);
    // Chips of the EQ type in force come first at full opacity; those of the other type follow at
    // 0.55, as they do not act in this mode. 1000 Hz is GEQ band 17 and 2000 Hz is band 20.
    EXPECT_EQ(row(geqFace), (std::vector<std::tuple<K, int, double>> {
                                { K::geq, 17, 1.0 }, { K::geq, 20, 1.0 }, { K::notch, 6, 0.55 } }));
    EXPECT_TRUE(geqFace[2].help.endsWith(L10n::text(QStringLiteral(" · GEQ 모드라 지금은 안 걸림"))));
    EXPECT_TRUE(geqFace[2].help.contains(L10n::text(QStringLiteral(" — 이번에 만든 노치 아님"))));
    // Compares only up to the minus sign, leaving the depth of the cut out of the check.
    EXPECT_EQ(geqFace[0].title.left(8), QStringLiteral("GEQ 1k -"));
    EXPECT_EQ(geqFace[2].id, QStringLiteral("fb clear notch 6"));
    const auto peqFace = FeedbackPanel::chips(*m, *fb, FeedbackPanel::Face::peq);
    EXPECT_EQ(row(peqFace), (std::vector<std::tuple<K, int, double>> {
                                { K::notch, 6, 1.0 }, { K::geq, 17, 0.55 }, { K::geq, 20, 0.55 } }));

    // The panel shows the same row; a notch found on the console asks first.
    FeedbackPanel panel(*m, *fb);
    // The chips are built here from the state set above; the button is then found by its test
    // mark, which carries the band number.
    panel.refresh();
    ASSERT_EQ(panel.chipWidgets().size(), 3);
    auto* x = qobject_cast<QAbstractButton*>(TestMark::find(&panel, QStringLiteral("fb clear notch 6")));
    ASSERT_TRUE(x);
    x->click();
    ASSERT_TRUE(panel.clearBox());
    EXPECT_EQ(panel.askClear()->band, 6);
    // Dismissing has to drop the remembered band as well as the box, or a later confirm could
    // still clear it.
    panel.dismissClear();
    EXPECT_FALSE(panel.askClear());
    EXPECT_TRUE(sentTo("/lr/eq/6/g").isEmpty()) << "cancelling removes nothing";
    x->click();
    panel.confirmClear();
    EXPECT_EQ(sentTo("/lr/eq/6/g").size(), 1) << "only the gain goes back to 0 dB";
    EXPECT_TRUE(sentTo("/lr/eq/6/q").isEmpty());
}

TEST_F(FeedbackPanelFixture, ModeQuestionWritesOnlyTheStripItAskedAbout)
{
    struct Case {
        const char* name;
        // Runs between the question and the check, standing for what the user or the connection
        // does while the box is open.
        std::function<void(FeedbackPanel&)> answer;
        int writes;
    };
    const Case cases[] = {
        { "confirm", [](FeedbackPanel& p) { p.confirmMode(); }, 1 },
        { "cancel", [](FeedbackPanel& p) { p.dismissMode(); }, 0 },
        { "target changed before the confirm",
          [this](FeedbackPanel& p) {
              // The controller is reached through the fixture when the case runs, so this is the
              // one built for that case and not an earlier one.
              fb->setTarget(Strip::bus(1));
              p.confirmMode();
          },
          0 },
        { "new connection resets the target",
          [this](FeedbackPanel& p) {
              fb->connectionChanged();
              p.confirmMode();
          },
          0 },
    };
    for (const Case& c : cases) {
        build(QStringLiteral("XR18"));
        fb->setTarget(Strip::bus(2));
        // All three strips start in PEQ, so changing to GEQ would be a real write for whichever of
        // them the answer reached.
        hear("/bus/2/eq/mode", OSC::Arg::i(0));
        hear("/bus/1/eq/mode", OSC::Arg::i(0));
        hear("/lr/eq/mode", OSC::Arg::i(0));
        FeedbackPanel panel(*m, *fb);
        panel.refresh();
        // Picking a mode only opens the question; the write waits for the answer.
        panel.pickMode(1);
        ASSERT_TRUE(panel.modeBox()) << c.name;
        EXPECT_EQ(panel.modeBox()->windowTitle(), FeedbackPanel::modeQuestion(*fb, 1));
        c.answer(panel);
        EXPECT_FALSE(panel.askMode()) << c.name;
        // Adding up the three strips catches a confirm that went to the new target as well as one
        // that went to the old. The two cases that move the target must write nothing anywhere.
        const int writes = int(sentTo("/bus/2/eq/mode").size() + sentTo("/bus/1/eq/mode").size()
                               + sentTo("/lr/eq/mode").size());
        EXPECT_EQ(writes, c.writes) << c.name;
    }
}

TEST_F(FeedbackPanelFixture, HeaderToolsAndLog)
{
    FeedbackPanel panel(*m, *fb);
    panel.refresh();
    EXPECT_FALSE(panel.testMenu()->isVisibleTo(&panel)) << "a real console gets no test tones";
    EXPECT_FALSE(panel.restoreButton()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.chipRow()->isVisibleTo(&panel)) << "no cut: no row, no clear-all";
    EXPECT_FALSE(panel.clearLogButton()->isEnabled());
    // The controller's visible flag is set first so that the close button has something to switch
    // off.
    fb->setVisible(true);
    // The close button is recognised by its class name in Qt's meta-object data, so the test does
    // not need that type's declaration.
    for (QAbstractButton* b : panel.findChildren<QAbstractButton*>())
        if (b->metaObject()->className() == QByteArray("PanelClose"))
            b->click();
    EXPECT_FALSE(fb->visible());
    EXPECT_FALSE(fb->enabled()) << "closing leaves detection alone";

    fb->setSensitivity(12.6f);
    fb->setMaxCut(-12);
    panel.refresh();
    // The label drops the fraction of 12.6 and shows 12, while the wheel step below rounds the
    // stored value to 13 and lands on 14.
    EXPECT_EQ(panel.sensitivityText(), L10n::text(QStringLiteral("검출 기준 {0} dB"), 12));
    EXPECT_EQ(panel.maxCutText(), L10n::text(QStringLiteral("컷 한계 {0} dB"), -12));
    ControlEvents::wheel(panel.sensitivitySlider(), QPointF(20, 8), 1);
    EXPECT_FLOAT_EQ(fb->sensitivity(), 14.0f);
}

// ---- drawings -------------------------------------------------------------------

TEST(FeedbackDrawings, NotchLabelsStaggerAndStayInside)
{
    const double w = 352, h = 140;
    FeedbackPEQ::Value v;
    v.on = true;
    v.notches = { { 6, 1000, -9, 10, true }, { 5, 1250, -3, 10, true } };
    // Both notches now have the same depth and lie only 250 Hz apart, so their labels would
    // overlap. The second is moved down by 13 to clear the first.
    v.notches[0].db = -3;
    const auto labels = FeedbackPEQ::notchLabels(v, w, h);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, QStringLiteral("1.00k Hz -3 dB"));
    EXPECT_DOUBLE_EQ(labels[1].at.y() - labels[0].at.y(), 13.0);
    EXPECT_DOUBLE_EQ(labels[0].anchor, 0.5);
    // Near the left edge the label hangs from its start (anchor 0), near the right edge from its
    // end (anchor 1). Elsewhere it is centred at 0.5, so the text stays within the drawing.
    v.notches = { { 5, 25, -15, 10, true }, { 6, 18000, -15, 10, true } };
    const auto edge = FeedbackPEQ::notchLabels(v, w, h);
    EXPECT_DOUBLE_EQ(edge[0].anchor, 0.0);
    EXPECT_DOUBLE_EQ(edge[1].anchor, 1.0);
    // Even at -15 dB the label stays at least 26 above the bottom edge, here at 114 or higher.
    EXPECT_LE(edge[1].at.y(), h - 26);

    // Off: flat at 0 dB; on: held to ±24 dB.
    FeedbackPEQ::Value loud;
    loud.bands = { { 2, 1000, 15, 10 }, { 2, 1000, 15, 10 } };
    // A width of 352 gives 353 points, one per unit with both ends counted.
    EXPECT_EQ(FeedbackPEQ::response(loud, w), std::vector<double>(353, 0.0));
    loud.on = true;
    const auto r = FeedbackPEQ::response(loud, w);
    // Two +15 dB bands on the same frequency add up to 30 dB at 1 kHz, which is held at 24.
    EXPECT_DOUBLE_EQ(*std::max_element(r.begin(), r.end()), 24.0);
    // Zero width still gives one point, so the curve is never empty.
    EXPECT_EQ(FeedbackPEQ::response(loud, 0).size(), 1u);
}

TEST(FeedbackDrawings, SpectrumBinsPerFamily)
{
    const QSizeF size(990, 90);
    // 99 levels are one short of the 100 bins needed, so nothing is drawn.
    std::vector<float> levels(99, -45.0f);
    EXPECT_TRUE(RTAView::spectrum(levels, MixerProfile::xr18(), size).isEmpty());
    levels.assign(120, -45.0f);
    // Path element k + 1 belongs to bin k, after the starting point. Bin 1 therefore shows the
    // lower limit at element 2 and bin 99 the upper limit at element 100.
    levels[1] = -100;
    levels[99] = 5;
    const QPainterPath xair = RTAView::spectrum(levels, MixerProfile::xr18(), size);
    ASSERT_GE(xair.elementCount(), 102);
    EXPECT_DOUBLE_EQ(xair.elementAt(1).x, 0.0);
    // The height covers 90 dB, so -45 dB falls halfway down: 45 of 90.
    EXPECT_DOUBLE_EQ(xair.elementAt(1).y, 45.0);
    EXPECT_DOUBLE_EQ(xair.elementAt(2).y, 90.0);   // −90 dB and below: bottom edge
    // On this family the bins are evenly spread from edge to edge, 990 / 99 = 10 apart, so bin 50
    // is at 500.
    EXPECT_NEAR(xair.elementAt(51).x, 990.0 * 50 / 99, 1e-9);
    EXPECT_DOUBLE_EQ(xair.elementAt(100).x, 990.0);
    EXPECT_DOUBLE_EQ(xair.elementAt(100).y, 0.0);  // 0 dB and above: top edge
    const QPainterPath x32 = RTAView::spectrum(levels, MixerProfile::detect(QStringLiteral("X32")), size);
    // The X32 places its bins differently: bin 0 falls slightly left of the edge and bin 99 ends
    // at 0.990 of the width instead of reaching it.
    EXPECT_NEAR(x32.elementAt(1).x / 990, -0.0034, 0.0005);
    EXPECT_NEAR(x32.elementAt(51).x / 990, 0.498, 0.001);
    EXPECT_NEAR(x32.elementAt(100).x / 990, 0.990, 0.001);
}

// ---- against the simulated XR18 ------------------------------------------------------

void fbShot(MixerModel& m, FeedbackCore& fb, MeterHub& hub, const QString& name)
{
    // Pictures are taken only when this variable is set; an ordinary run returns before it builds
    // a panel or changes the language.
    if (qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS"))
        return;
    const ProgramLook look;
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        // A new panel for each language has its texts built in that language and leaves the
        // calling test's own panel alone, while showing the same model and controller.
        FeedbackPanel panel(m, fb, nullptr, &hub);
        panel.resize(380, 800);
        panel.show();
        controls_test::settle(400);
        controls_test::keepShot(controls_test::sharp(panel, Theme::bg),
                                QStringLiteral("feedback-") + name + QLatin1Char('-')
                                    + controls_test::languageTag(language) + QStringLiteral(".png"));
    }
    L10n::setLanguage(AppLanguage::korean);
}

// Lets the panel's posted work run to its end before its geometry is read:
// a refresh queued by the change, then the layouts it changes, each taking
// its turn after the one that resized it. A wait of some milliseconds alone
// can end between two of those turns on a loaded machine and find the chip
// row laid out at its old height.
void settleLayouts()
{
    controls_test::settle(50);
    controls_test::settleLayouts(6);
}

// The simulated XR18 demo with a model, a feedback controller whose time
// runs only as the test moves it, and the panel's meter hub.
struct FeedbackSimRig {
    // Declared first and so destroyed last: the hub, the controller and the model go while the
    // simulated console they were connected to still exists.
    std::unique_ptr<FakeXAir> sim;
    MixerModel m;
    ManualClock clock { 500.0 };
    FeedbackCore fb { &clock };
    MeterHub hub;

    bool start()
    {
        FakeXAir::Options o;
        o.model = QStringLiteral("XR18");
        o.name = QStringLiteral("FAKE");
        o.demo = true;
        // Creation can fail, and then no server is returned; start reports this so the test stops
        // before connecting.
        FakeXAir::Created made = FakeXAir::create(o);
        if (!made.server)
            return false;
        sim = std::move(made.server);
        // The hub and the controller are attached before connecting, so they see the connection
        // from its beginning.
        hub.attach(m);
        ModelAttachment::attach(m, nullptr, &fb);
        // The port is read from the running simulator rather than fixed here. The wait for the
        // sync is reached only if the connection was accepted.
        return m.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim->port()), false) && waitSynced(m);
    }
    // Reads the simulator's own value, not the model's copy, so a passing check means the write
    // reached the console. A missing or non-numeric value gives NAN, which fails both greater and
    // less comparisons, so a wait cannot end on it.
    double console(const QString& a) const
    {
        const std::optional<OSC::Arg> v = sim->appValue(a);
        return v && v->asFloat() ? double(*v->asFloat()) : NAN;
    }
    // Each poll moves the controller's clock by 0.05 s and then ticks it with the new time.
    // Detection therefore advances with the number of polls, not with real time, and 20 polls make
    // one second.
    bool run(const std::function<bool()>& done)
    {
        return waitFor([&] {
            clock.advance(0.05);
            fb.tick(clock.now());
            return done();
        });
    }
};

TEST(FeedbackPanelSim, TestToneIsCutShownAndCleared)
{
    FeedbackSimRig rig;
    ASSERT_TRUE(rig.start());
    MixerModel& m = rig.m;
    FeedbackCore& fb = rig.fb;
    MeterHub& hub = rig.hub;
    auto console = [&](const QString& a) { return rig.console(a); };
    auto run = [&](const std::function<bool()>& done) { return rig.run(done); };

    fb.setTarget(Strip::lr());
    m.setInt(QStringLiteral("/lr/eq/mode"), 0);
    // Asks for a known mode as well as 0, so a mode the console has not yet reported does not pass
    // for PEQ.
    ASSERT_TRUE(waitFor([&] { return m.known("/lr/eq/mode") && m.i("/lr/eq/mode") == 0; }));
    FeedbackPanel panel(m, fb);
    panel.resize(380, 800);
    panel.show();
    panel.refresh();
    ASSERT_TRUE(panel.testMenu()->isVisibleTo(&panel)) << "the simulated console gets the test menu";
    QStringList tones;
    for (QAction* a : panel.testMenu()->menu()->actions())
        tones << a->text();
    EXPECT_EQ(tones, (QStringList { "250 Hz", "630 Hz", "1.25k Hz", "2.50k Hz", "3.15k Hz", "5.00k Hz" }));

    fb.setEnabled(true);
    panel.refresh();
    EXPECT_EQ(panel.shownStatus().state, FeedbackPanel::State::waiting);
    fbShot(m, fb, hub, QStringLiteral("waiting"));
    // The controller gets ready only as it is ticked, so this wait uses run; the plain waitFor
    // would leave its clock standing.
    ASSERT_TRUE(run([&] { return fb.rtaReady(); }));

    // Entry 3 in the list checked above is 2.50k Hz.
    panel.testMenu()->menu()->actions()[3]->trigger();
    ASSERT_TRUE(run([&] {
        panel.refresh();
        return !fb.liveNotches().empty();
    }));
    panel.refresh();
    // Copied, because the list it comes from changes when the notch is cleared, and the band
    // number is still needed after that.
    const FeedbackCore::LiveNotch cut = fb.liveNotches().front();
    const QString gain = "/lr/eq/" + QString::number(cut.band) + "/g";
    // A stored 0.5 is 0 dB, so below 0.49 is a true cut and above it counts as restored, with a
    // little room for rounding.
    EXPECT_TRUE(waitFor([&] { return console(gain) < 0.49; })) << "the console holds the cut";
    // The detected frequency may be 6% off the tone, here 2350 to 2650 Hz, since it is estimated
    // from RTA bins.
    EXPECT_NEAR(cut.hz, 2500, 2500 * 0.06);
    ASSERT_FALSE(panel.chipWidgets().isEmpty());
    fbShot(m, fb, hub, QStringLiteral("peq-notch"));
    panel.refresh();
    controls_test::settle(50); // chips added to a shown row appear at the next turn
    auto* x = qobject_cast<QAbstractButton*>(TestMark::find(&panel, "fb clear notch " + QString::number(cut.band)));
    ASSERT_TRUE(x);
    x->click();
    EXPECT_TRUE(waitFor([&] { return console(gain) > 0.49; })) << "the chip's × restores the band";
    // The controller must also drop the notch from its own list, not just send the gain back.
    EXPECT_TRUE(waitFor([&] { return fb.liveNotches().empty(); }));

    // GEQ for Main LR from PEQ, asked and confirmed.
    panel.pickMode(1);
    ASSERT_TRUE(panel.modeBox());
    fbShot(m, fb, hub, QStringLiteral("mode-question-base"));
    if (!qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS")) {
        for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            L10n::setLanguage(language);
            // For the pictures the question is built again in each language from the same two text
            // functions; the panel's own box stays open for the confirm below.
            QMessageBox box(QMessageBox::Warning, FeedbackPanel::modeQuestion(fb, 1),
                            FeedbackPanel::modeWarning(m, fb, 1), QMessageBox::Cancel);
            box.addButton(L10n::text(QStringLiteral("{0} 로 바꾸기"), QStringLiteral("GEQ")), QMessageBox::DestructiveRole);
            box.show();
            controls_test::settle(100);
            controls_test::keepShot(controls_test::sharp(box, Theme::bg),
                                    "feedback-mode-question-" + controls_test::languageTag(language) + ".png");
        }
        L10n::setLanguage(AppLanguage::korean);
    }
    panel.confirmMode();
    EXPECT_TRUE(waitFor([&] {
        const std::optional<OSC::Arg> v = rig.sim->appValue(QStringLiteral("/lr/eq/mode"));
        return v && v->asInt() == 1;
    })) << "confirming GEQ leaves /lr/eq/mode at 1";
    // The simulator has switched, but the panel's face follows the model, so this waits for the
    // model to know it too.
    EXPECT_TRUE(waitFor([&] { return FeedbackPanel::face(m, fb) == FeedbackPanel::Face::geq; }));

    panel.refresh();
    fbShot(m, fb, hub, QStringLiteral("geq"));

    // A GEQ cut shows as a chip; holding "clear all" puts the band back.
    fb.setEnabled(false);
    ASSERT_TRUE(fb.cutGEQ(2000));
    panel.refresh();
    controls_test::settle(50);
    ASSERT_FALSE(panel.chipWidgets().isEmpty()) << "the GEQ cut's chip";
    fbShot(m, fb, hub, QStringLiteral("geq-chip"));
    auto* hold = TestMark::find(&panel, "fb clear all");
    ASSERT_TRUE(hold);
    ASSERT_TRUE(hold->isEnabled());
    const QPoint middle = hold->rect().center();
    // Pressed without a release: the key acts after being held, so the button stays down through
    // the wait and is let go only after the chips are gone.
    QTest::mousePress(hold, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(waitFor([&] {
        panel.refresh();
        return panel.chipWidgets().isEmpty();
    })) << "held for its 1.2 s, every cut is cleared";
    QTest::mouseRelease(hold, Qt::LeftButton, Qt::NoModifier, middle);
    fb.clearAll();
}

// Two notches fill the chip row: every chip stays whole beside or above the
// clear-all button, in both languages; and the RTA's label says when it
// shows another source than the watched strip.
TEST(FeedbackPanelSim, TwoNotchChipsStayWholeAndTheRTANamesItsSource)
{
    FeedbackSimRig rig;
    ASSERT_TRUE(rig.start());
    MixerModel& m = rig.m;
    FeedbackCore& fb = rig.fb;
    fb.setTarget(Strip::lr());
    m.setInt(QStringLiteral("/lr/eq/mode"), 0);
    ASSERT_TRUE(waitFor([&] { return m.known("/lr/eq/mode") && m.i("/lr/eq/mode") == 0; }));
    // Asks the controller for the notches directly, so two cuts at known frequencies exist without
    // playing or detecting a tone.
    ASSERT_TRUE(fb.act(1250));
    ASSERT_TRUE(fb.act(12500));
    ASSERT_TRUE(waitFor([&] { return fb.liveNotches().size() == 2; }));

    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(controls_test::languageTag(language).toStdString());
        L10n::setLanguage(language);
        FeedbackPanel panel(m, fb);
        panel.resize(380, 800);
        panel.show();
        panel.refresh();
        settleLayouts();
        QWidget* hold = TestMark::find(&panel, "fb clear all");
        ASSERT_TRUE(hold);
        // Both rectangles are converted to panel coordinates, since the widgets have different
        // parents and their own positions cannot be compared.
        const QRect holdRect(hold->mapTo(&panel, QPoint()), hold->size());
        for (const FeedbackCore::LiveNotch& n : fb.liveNotches()) {
            QWidget* x = TestMark::find(&panel, "fb clear notch " + QString::number(n.band));
            ASSERT_TRUE(x);
            const QRect xRect(x->mapTo(&panel, QPoint()), x->size());
            EXPECT_FALSE(xRect.intersects(holdRect)) << n.band;
            // Wholly inside what the chip row's scroll area shows.
            QWidget* viewport = x->parentWidget();
            // Climbs from the button to the scroll area's viewport, found by the object name Qt
            // gives it. A button can lie inside the content and still be scrolled out of view.
            while (viewport && viewport->objectName() != QLatin1String("qt_scrollarea_viewport"))
                viewport = viewport->parentWidget();
            ASSERT_TRUE(viewport);
            EXPECT_TRUE(QRect(viewport->mapTo(&panel, QPoint()), viewport->size()).contains(xRect)) << n.band;
        }

        // The console's RTA still listens elsewhere: the label says so.
        const std::optional<QString> source = m.rtaSourceName();
        ASSERT_TRUE(source);
        // Makes sure of the starting point: had the RTA already been on the main output, the label
        // would have no reason to name a mismatch.
        ASSERT_FALSE(fb.rtaOnTarget());
        EXPECT_EQ(panel.rtaSourceLabel()->text(), L10n::text(QStringLiteral("{0} · {1} 아님"), *source,
                                                               fb.label(Strip::lr())));
    }
    L10n::setLanguage(AppLanguage::korean);
    fbShot(m, fb, rig.hub, QStringLiteral("two-notches"));

    m.setRTASource(Strip::lr(), true);
    ASSERT_TRUE(waitFor([&] { return fb.rtaOnTarget(); }));
    FeedbackPanel panel(m, fb);
    panel.refresh();
    // With the RTA on the watched strip, the label is the bare source name without the note.
    EXPECT_EQ(panel.rtaSourceLabel()->text(), m.rtaSourceName().value_or(QString()));
    fb.clearAll();
}

// More cuts than the row holds: the chips that do not fit scroll under a
// shown bar, and each one scrolled to comes out whole.
TEST(FeedbackPanelSim, ChipsPastTheRowScrollUnderAShownBar)
{
    FeedbackSimRig rig;
    ASSERT_TRUE(rig.start());
    MixerModel& m = rig.m;
    FeedbackCore& fb = rig.fb;
    fb.setTarget(Strip::lr());
    m.setInt(QStringLiteral("/lr/eq/mode"), 1);
    ASSERT_TRUE(waitFor([&] { return FeedbackPanel::face(m, fb) == FeedbackPanel::Face::geq; }));
    L10n::setLanguage(AppLanguage::english); // the longer clear-all title
    FeedbackPanel panel(m, fb);
    panel.resize(380, 800);
    panel.show();
    QScrollArea* scroll = nullptr;
    // Compares in viewport coordinates, so the result changes as the row scrolls. It reads scroll
    // through a reference and may be called only after the loop below has set it.
    const auto whole = [&](QWidget* chip) {
        return QRect(QPoint(), scroll->viewport()->size())
            .contains(QRect(chip->mapTo(scroll->viewport(), QPoint()), chip->size()));
    };
    // After each new cut, as it arrives on the shown panel: a chip is whole,
    // or the bar says the row scrolls; the clear-all key covers none.
    for (double hz : { 630.0, 1250.0, 2500.0, 5000.0, 8000.0 }) {
        ASSERT_TRUE(fb.cutGEQ(hz)) << hz;
        panel.refresh();
        settleLayouts();
        const QList<QWidget*> shown = panel.chipWidgets();
        ASSERT_FALSE(shown.isEmpty());
        // Three steps up from a chip: the row's content widget, the viewport, then the scroll area
        // itself.
        scroll = qobject_cast<QScrollArea*>(shown.front()->parentWidget()->parentWidget()->parentWidget());
        ASSERT_TRUE(scroll);
        QWidget* hold = TestMark::find(&panel, "fb clear all");
        ASSERT_TRUE(hold);
        const QRect holdRect(hold->mapTo(&panel, QPoint()), hold->size());
        for (QWidget* chip : shown) {
            EXPECT_TRUE(whole(chip) || scroll->horizontalScrollBar()->isVisible()) << hz;
            // Only the part inside the viewport counts. A chip scrolled out to the right has a
            // position beneath the clear-all key, but is not painted there.
            const QRect seen = QRect(chip->mapTo(&panel, QPoint()), chip->size())
                                   .intersected(QRect(scroll->viewport()->mapTo(&panel, QPoint()),
                                                      scroll->viewport()->size()));
            EXPECT_FALSE(seen.intersects(holdRect)) << hz;
        }
    }
    const QList<QWidget*> chips = panel.chipWidgets();
    ASSERT_EQ(chips.size(), 5);
    // Confirms that the row really overflows; otherwise the scrolling below would prove nothing.
    ASSERT_FALSE(whole(chips.back())) << "five cuts are more than 380 points hold";
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    for (QWidget* chip : chips) {
        // With zero margins it scrolls just far enough to bring the chip in, so a chip wider than
        // the viewport would still fail the check.
        scroll->ensureWidgetVisible(chip, 0, 0);
        EXPECT_TRUE(whole(chip));
    }
    fb.clearAll();
    panel.refresh();
    controls_test::settle(50);
    EXPECT_FALSE(panel.chipRow()->isVisibleTo(&panel));
    L10n::setLanguage(AppLanguage::korean);
}

// A tone the controller may not cut (the EQ is off and another band holds
// the engineer's own setting) stays on the panel as a suspect with the
// reason, and nothing reaches the console's bands.
TEST(FeedbackPanelSim, ToneThatCannotBeCutStaysASuspect)
{
    FeedbackSimRig rig;
    ASSERT_TRUE(rig.start());
    MixerModel& m = rig.m;
    FeedbackCore& fb = rig.fb;
    fb.setTarget(Strip::lr());
    m.setInt(QStringLiteral("/lr/eq/mode"), 0);
    // The two obstacles: the EQ is off, and band 1 holds 0.6 * 30 - 15 = +3 dB. Switching the EQ
    // on to apply a notch would make that boost heard too.
    m.setInt(QStringLiteral("/lr/eq/on"), 0);
    m.set(QStringLiteral("/lr/eq/1/g"), 0.6);
    ASSERT_TRUE(waitFor([&] { return rig.console(QStringLiteral("/lr/eq/1/g")) > 0.55; }));
    // Taken after band 1's change has arrived, so the later comparison includes the engineer's
    // setting.
    std::vector<double> gains;
    for (int b = 1; b <= 6; ++b)
        gains.push_back(rig.console("/lr/eq/" + QString::number(b) + "/g"));
    FeedbackPanel panel(m, fb, nullptr, &rig.hub);
    panel.resize(380, 800);
    panel.show();
    fb.setEnabled(true);
    ASSERT_TRUE(rig.run([&] { return fb.rtaReady(); }));

    panel.testMenu()->menu()->actions()[3]->trigger();
    // Waits for the panel to show a suspect, which proves the tone was detected; the untouched
    // bands below are then a refusal and not a tone that went unheard.
    ASSERT_TRUE(rig.run([&] {
        panel.refresh();
        return panel.shownStatus().state == FeedbackPanel::State::suspect;
    }));
    ASSERT_FALSE(fb.suggestions().empty());
    EXPECT_NEAR(fb.suggestions().front().hz, 2500, 2500 * 0.06);
    EXPECT_TRUE(fb.liveNotches().empty());
    fbShot(m, fb, rig.hub, QStringLiteral("suspect"));
    for (int b = 1; b <= 6; ++b)
        EXPECT_FLOAT_EQ(rig.console("/lr/eq/" + QString::number(b) + "/g"), gains[size_t(b - 1)]) << "band " << b;
    // The controller must not switch the EQ on for its own sake either.
    EXPECT_EQ(rig.console(QStringLiteral("/lr/eq/on")), 0) << "the EQ stays off";
    fb.setEnabled(false);
}

} // namespace
