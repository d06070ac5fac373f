// The graphic EQ card of the EQ page on a recording XR18: its titles by EQ
// mode and name, the bands the feedback controller cut on its strip, and
// the two-click reset with its 2.5 s disarm on a driven timer.
#include "../../controls/ControlEvents.h"
#include "../../controls/ControlsSupport.h"
#include "Dorvel/model/RecordingModel.h"

#include "controls/geq/GEQFaceEditor.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/eq/EQControls.h"
#include "pages/eq/MasterGEQ.h"
#include "xair/XR18Choices.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ControlEvents;

class MasterGEQTest : public RecordingModel {
protected:
    std::unique_ptr<MasterGEQ> card(const Strip& s)
    {
        auto c = std::make_unique<MasterGEQ>(*m, fb, s);
        c->setScheduler([this](double seconds, std::function<void()> work) {
            scheduled.emplace_back(seconds, std::move(work));
        });
        c->resize(900, 300);
        c->show();
        settle();
        return c;
    }
    std::vector<QString> geqWrites() const
    {
        std::vector<QString> out;
        for (const auto& [address, value] : rec.sets)
            if (address.contains(QStringLiteral("/geq/")) && value == OSC::Arg::f(0.5f))
                out.push_back(address);
        return out;
    }
    FeedbackCore fb;
    std::vector<std::pair<double, std::function<void()>>> scheduled;
};

TEST_F(MasterGEQTest, TitlesFollowTheModeAndTheName)
{
    hear(QStringLiteral("/bus/2/config/name"), OSC::Arg::s(QStringLiteral("Mon a")));
    struct Case {
        Strip strip;
        std::optional<int> mode;
        QString title;
        QColor accent;
    };
    const QColor blue = QColor::fromRgbF(0.55f, 0.85f, 1.0f);
    const QColor orange = QColor::fromRgbF(1.0f, 0.7f, 0.35f);
    for (const Case& c : {
             Case { Strip::bus(1), std::nullopt, QStringLiteral("GRAPHIC EQ · ") + m->profile().label(Strip::bus(1)).toUpper(), blue },
             Case { Strip::bus(1), 2, QStringLiteral("TRUEQ · ") + m->profile().label(Strip::bus(1)).toUpper(), orange },
             Case { Strip::bus(2), 1, QStringLiteral("GRAPHIC EQ · MON A"), blue },
             Case { Strip::bus(2), 0, QStringLiteral("GRAPHIC EQ · MON A"), blue },
             Case { Strip::lr(), 2, QStringLiteral("TRUEQ · ") + m->profile().label(Strip::lr()).toUpper(), orange },
         }) {
        const QString mode = c.strip.base() + QStringLiteral("/eq/mode");
        if (c.mode)
            hear(mode, OSC::Arg::i(*c.mode));
        else
            m->box(mode).forget();
        const auto g = card(c.strip);
        const GEQFace::Fields& face = g->editor()->face()->fields();
        EXPECT_EQ(face.title, c.title);
        EXPECT_EQ(face.accent, c.accent) << c.title.toStdString();
        EXPECT_EQ(g->pendingNote()->isVisibleTo(g.get()), !c.mode) << "the note while the mode is unread";
        EXPECT_EQ(face.meter, GEQFaceMeter::strip(c.strip));
        EXPECT_EQ(face.banks, 1);
    }
}

TEST_F(MasterGEQTest, TheControllersCutsOnThisStripAreHighlighted)
{
    hear(QStringLiteral("/lr/eq/mode"), OSC::Arg::i(1));
    hear(QStringLiteral("/lr/eq/on"), OSC::Arg::i(1));
    for (int band = 0; band < 31; ++band)
        hear(XR18::geq(Strip::lr(), band), OSC::Arg::f(0.5f));
    fb.setHost(&m->feedbackHost());
    fb.setTarget(Strip::lr());
    const auto lr = card(Strip::lr());
    const auto bus = card(Strip::bus(1));
    ASSERT_TRUE(fb.act(XR18::geqHz[12]));
    ASSERT_TRUE(fb.act(XR18::geqHz[20]));
    ASSERT_EQ(fb.geqCuts().size(), 2u);
    settle();
    EXPECT_EQ(lr->editor()->face()->fields().highlight, (QSet<int> { 12, 20 }));
    EXPECT_TRUE(bus->editor()->face()->fields().highlight.isEmpty());
    fb.setTarget(Strip::bus(1));
    settle();
    EXPECT_TRUE(lr->editor()->face()->fields().highlight.isEmpty()) << "the controller watches another strip";
}

TEST_F(MasterGEQTest, ResetTakesTwoClicksWithinTheArming)
{
    for (int band = 0; band < 31; ++band)
        hear(XR18::geq(Strip::bus(3), band), OSC::Arg::f(0.3f));
    const auto g = card(Strip::bus(3));
    const QString idle = L10n::text(QStringLiteral("모두 0"));
    const QString again = L10n::text(QStringLiteral("한 번 더"));
    EXPECT_EQ(g->resetKey()->text(), idle);

    // One click, then the disarm: nothing written.
    click(g->resetKey(), QPointF(10, 10));
    EXPECT_TRUE(g->armed());
    EXPECT_EQ(g->resetKey()->text(), again);
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, 2.5);
    scheduled[0].second();
    EXPECT_FALSE(g->armed());
    EXPECT_EQ(g->resetKey()->text(), idle);
    EXPECT_TRUE(geqWrites().empty());

    // Two clicks: 31 writes of 0 dB, band 0 to band 30, as hand edits.
    click(g->resetKey(), QPointF(10, 10));
    click(g->resetKey(), QPointF(10, 10));
    EXPECT_FALSE(g->armed());
    std::vector<QString> expected;
    for (int band = 0; band < 31; ++band)
        expected.push_back(XR18::geq(Strip::bus(3), band));
    EXPECT_EQ(geqWrites(), expected);
    EXPECT_TRUE(m->manualEdits().entry().has_value() || m->manualEdits().collecting());

    // Arm again: the first arming's disarm (still pending) ends it early.
    click(g->resetKey(), QPointF(10, 10));
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_TRUE(g->armed());
    scheduled[1].second();
    EXPECT_FALSE(g->armed()) << "the earlier arming's disarm is never cancelled";
    scheduled[2].second();
    EXPECT_FALSE(g->armed());
}

// Pictures for a person to look at: the card in GEQ and in TEQ mode with
// two feedback cuts, in Korean and English.
TEST_F(MasterGEQTest, Pictures)
{
    if (qEnvironmentVariableIsEmpty("DORVEL_TEST_SHOTS"))
        GTEST_SKIP() << "DORVEL_TEST_SHOTS names no folder";
    hear(QStringLiteral("/lr/eq/on"), OSC::Arg::i(1));
    for (int band = 0; band < 31; ++band)
        hear(XR18::geq(Strip::lr(), band), OSC::Arg::f(float(0.5 + 0.2 * std::sin(band / 3.0))));
    fb.setHost(&m->feedbackHost());
    fb.setTarget(Strip::lr());
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        LanguageSettings::shared().setLanguage(language);
        for (int mode : { 1, 2 }) {
            hear(QStringLiteral("/lr/eq/mode"), OSC::Arg::i(mode));
            const auto g = card(Strip::lr());
            g->resize(1000, 300);
            settle();
            controls_test::keepShot(controls_test::sharp(*g, Theme::bg),
                                    QStringLiteral("master-geq-%1-%2.png")
                                        .arg(mode == 2 ? QStringLiteral("teq") : QStringLiteral("geq"))
                                        .arg(controls_test::languageTag(language)));
        }
    }
    LanguageSettings::shared().setLanguage(AppLanguage::korean);
}

} // namespace
