// The AI panel's motion on a driven clock: the fades that come with the
// venue questionnaire, the glide to a new message (and the changes that
// must leave the list where it is), and the rows built only as they near
// the screen (batch cards far from it catching up once near, cards reused
// for new batches), and the scroll bar repainting only what changed.
#include "Dorvel/assistant/AssistantFixture.h"
#include "Dorvel/controls/ControlsSupport.h"

#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIChatRows.h"
#include "assistant/panel/AIChatScrollBar.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/AIVenueSetup.h"
#include "assistant/panel/BatchCard.h"
#include "assistant/panel/MessageRow.h"
#include "l10n/L10n.h"
#include "model/GuiTask.h"

#include <QApplication>
#include <QScrollBar>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

class AIPanelMotionTest : public AssistantFixture {
protected:
    void TearDown() override
    {
        panel.reset();
        AssistantFixture::TearDown();
    }
    void open(bool animate, bool reduceMotion = false, int height = 600)
    {
        ai->setProvider(AIProvider::claude);
        engine().account_ = AIAccount { AIAccount::State::signedIn, {}, {}, {}, {} };
        AIPanel::Options options;
        options.motion = AIPanelMotion { animate, reduceMotion, &motionClock, &frames };
        panel = std::make_unique<AIPanel>(*ai, *m, options);
        panel->resize(AIPanel::panelWidth, height);
        panel->show();
        refresh();
    }
    void refresh()
    {
        QApplication::processEvents();
        panel->refresh();
        panel->chat()->refresh();
        QApplication::processEvents();
    }
    // Moves the motion's clock on, frame by frame.
    void play(double seconds)
    {
        frames.advance(seconds);
        QApplication::processEvents();
    }
    QScrollBar* bar() const { return panel->chat()->verticalScrollBar(); }
    void fill(int count, const QString& stem = QStringLiteral("줄"))
    {
        for (int k = 0; k < count; ++k)
            ai->appendMessage(k % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                              stem + QLatin1Char(' ') + QString::number(k));
    }
    // One batch of one fader change per address, each with its own reason,
    // more than a screenful of cards.
    void proposeMany(int count)
    {
        for (int k = 0; k < count; ++k) {
            const QString path = k < 16 ? QStringLiteral("/ch/%1/mix/fader").arg(k + 1, 2, 10, QLatin1Char('0'))
                                        : QStringLiteral("/bus/%1/mix/fader").arg(k - 15);
            hear(path, OSC::Arg::f(0.75f));
            ai->propose(QJsonArray { change(path, -10 - k % 7) }, QStringLiteral("이유 %1").arg(k), std::nullopt);
        }
    }
    // The built row of a batch's proposal line.
    MessageRow* rowOfBatch(int batch) const
    {
        for (MessageRow* row : panel->chat()->rows()) {
            if (row->card() && row->card()->batch() == batch)
                return row;
        }
        return nullptr;
    }
    // Scrolls so the row's top is at the top of the viewport.
    void scrollTo(MessageRow* row)
    {
        AIChatList* chat = panel->chat();
        bar()->setValue(row->mapTo(chat->widget(), QPoint(0, 0)).y());
        QApplication::processEvents();
    }

    // The bottom of the newest message, in the viewport's coordinates.
    int lastBottomOnScreen() const
    {
        AIChatList* chat = panel->chat();
        MessageRow* row = chat->row(ai->messages().back().id);
        return row ? row->mapTo(chat->viewport(), QPoint(0, row->height())).y() : -1;
    }

    ManualClock motionClock { 100.0 };
    ManualTaskTimer frames { motionClock };
    std::unique_ptr<AIPanel> panel;
};

} // namespace

TEST_F(AIPanelMotionTest, QuestionnaireChangesFadeOverAFifthOfASecond)
{
    struct Case {
        const char* name;
        bool animate;
        bool reduceMotion;
        bool fades;
    };
    const std::vector<Case> cases {
        { "animated", true, false, true },
        { "reduce motion", true, true, false },
        { "automated run", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.reset();
        makeAssistant();
        // An active venue description over an empty transcript.
        engine().account_ = AIAccount { AIAccount::State::signedIn, {}, {}, {}, {} };
        ai->setVenueDraft(AIVenueBrief {});
        ASSERT_TRUE(ai->submitVenue());
        engine().answer(QStringLiteral("네"));
        while (!ai->messages().empty())
            ai->removeMessage(ai->messages().back().id);
        ai->setShowVenueSetup(false);
        open(c.animate, c.reduceMotion);
        AIChatList* chat = panel->chat();
        ASSERT_TRUE(panel->venueRow()->isVisibleTo(panel.get()));
        ASSERT_TRUE(chat->greeting()->isVisibleTo(chat));

        // Opening the questionnaire: the venue row and the greeting fade
        // out, the questionnaire fades in.
        ai->setShowVenueSetup(true);
        refresh();
        EXPECT_EQ(panel->venueFade().fading(), c.fades);
        EXPECT_EQ(chat->greetingFade().fading(), c.fades);
        EXPECT_EQ(chat->venueFade().fading(), c.fades);
        EXPECT_TRUE(chat->venueSetup()->isVisibleTo(chat));
        if (c.fades) {
            play(0.09);
            refresh(); // a refresh mid-way does not cut the fade short
            EXPECT_TRUE(panel->venueRow()->isVisibleTo(panel.get())) << "still fading out";
            EXPECT_GT(panel->venueFade().opacity(), 0.0);
            EXPECT_LT(panel->venueFade().opacity(), 0.5) << "ease-out: most of the way after half the time";
            EXPECT_GT(chat->venueFade().opacity(), 0.5);
            EXPECT_LT(chat->venueFade().opacity(), 1.0);
            play(0.1);
        }
        EXPECT_FALSE(panel->venueRow()->isVisibleTo(panel.get()));
        EXPECT_FALSE(chat->greeting()->isVisibleTo(chat));
        EXPECT_FALSE(panel->venueFade().fading());
        EXPECT_DOUBLE_EQ(chat->venueFade().opacity(), 1.0);

        // Closing it brings them back the same way.
        ai->setShowVenueSetup(false);
        refresh();
        EXPECT_EQ(chat->greetingFade().fading(), c.fades);
        EXPECT_TRUE(chat->greeting()->isVisibleTo(chat));
        play(0.2);
        EXPECT_FALSE(chat->venueSetup()->isVisibleTo(chat));
        EXPECT_DOUBLE_EQ(chat->greetingFade().opacity(), 1.0);

        // The greeting leaving because a message came is not a
        // questionnaire change: it goes at once.
        ai->appendMessage(QStringLiteral("user"), QStringLiteral("안녕"));
        refresh();
        EXPECT_FALSE(chat->greetingFade().fading());
        EXPECT_FALSE(chat->greeting()->isVisibleTo(chat));
    }
}

TEST_F(AIPanelMotionTest, ANewMessageGlidesIntoViewAndNothingElseMovesTheList)
{
    open(true, true, 400); // reduce motion leaves the scroll's glide alone
    fill(30);
    refresh();
    play(0.4);
    ASSERT_EQ(bar()->value(), bar()->maximum());
    AIChatList* chat = panel->chat();

    // A new message: the list glides over 0.35 s and ends with the bottom
    // of the newest message at the bottom of the viewport.
    bar()->setValue(0);
    ai->appendMessage(QStringLiteral("assistant"), QStringLiteral("새 답변"));
    refresh();
    EXPECT_TRUE(chat->scrolling());
    play(0.17);
    const int midway = bar()->value();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, bar()->maximum());
    play(0.2);
    EXPECT_FALSE(chat->scrolling());
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(lastBottomOnScreen(), chat->viewport()->height());

    // Changes that must leave the list where the user put it, away from
    // its end.
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Step> steps {
        { "a streamed reply grows", [&] {
              ai->setMessageText(ai->messages().back().id, QStringLiteral("새 답변 ") + QString(400, QLatin1Char('x')));
          } },
        { "a message replaced, same count", [&] {
              // Within one turn: the list sees the same count.
              ai->removeMessage(ai->messages().back().id);
              ai->appendMessage(QStringLiteral("tool"), QStringLiteral("바뀐 줄"));
          } },
        { "working line", [&] { ai->setRunning(true); } },
        { "error line", [&] { ai->setLastError(QStringLiteral("실패")); } },
        { "transcript cleared", [&] { ai->newConversation(); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        refresh();
        play(0.4);
        bar()->setValue(bar()->maximum() / 3);
        const int before = bar()->value();
        const int scrolls = chat->scrolls();
        step.act();
        refresh();
        play(0.4);
        EXPECT_EQ(chat->scrolls(), scrolls);
        EXPECT_EQ(bar()->value(), std::min(before, bar()->maximum()));
    }
    ai->setRunning(false);
}

// While the list stands at its end, a status line that comes or changes
// glides into view: the working line, the tool's retry on it, an error.
TEST_F(AIPanelMotionTest, StatusLinesGlideIntoViewAtTheEnd)
{
    open(true, true, 400);
    fill(30);
    refresh();
    play(0.4);
    ASSERT_EQ(bar()->value(), bar()->maximum());
    AIChatList* chat = panel->chat();
    struct Step {
        const char* name;
        std::function<void()> act;
        QWidget* line;
    };
    const std::vector<Step> steps {
        { "working line", [&] { ai->setRunning(true); }, chat->responseLine() },
        { "a retry on it", [&] { ai->setTurnNote(QStringLiteral("다시 시도 1/10 · HTTP 500")); }, chat->responseLine() },
        { "error", [&] {
              ai->setRunning(false);
              ai->setLastError(QStringLiteral("API Error: 500 ") + QString(300, QLatin1Char('x')));
          }, chat->errorLine()->parentWidget() }, // with its keys under it
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int scrolls = chat->scrolls();
        step.act();
        refresh();
        play(0.4);
        EXPECT_EQ(chat->scrolls(), scrolls + 1);
        EXPECT_FALSE(chat->scrolling());
        const QRect line(step.line->mapTo(chat->viewport(), QPoint()), step.line->size());
        EXPECT_GE(line.top(), 0);
        EXPECT_EQ(line.bottom() + 1, chat->viewport()->height()) << "the line's bottom on the viewport's bottom";
    }
}

TEST_F(AIPanelMotionTest, TheUsersOwnScrollStopsTheGlide)
{
    open(true, false, 400);
    fill(40);
    refresh();
    play(0.4);
    bar()->setValue(0);
    ai->appendMessage(QStringLiteral("user"), QStringLiteral("하나 더"));
    refresh();
    play(0.1);
    ASSERT_TRUE(panel->chat()->scrolling());
    // A wheel turn or a drag on the bar is a slider action.
    bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QApplication::processEvents();
    const int held = bar()->value();
    play(0.4);
    EXPECT_FALSE(panel->chat()->scrolling());
    EXPECT_EQ(bar()->value(), held) << "the glide gave way to the user";
}

TEST_F(AIPanelMotionTest, RowsAreBuiltOnlyNearTheScreen)
{
    // Long replies, so the first guesses of unbuilt heights are off.
    for (int k = 0; k < 300; ++k)
        ai->appendMessage(k % 3 ? QStringLiteral("assistant") : QStringLiteral("user"),
                          QStringLiteral("메시지 %1 — 보컬 채널의 EQ 를 조금 올렸습니다. 하이패스는 100 Hz 로 두고 "
                                         "2.5 kHz 를 2 dB 올렸습니다. **확인**해 주세요.")
                              .arg(k));
    open(false, false, 600);
    AIChatList* chat = panel->chat();
    AIChatRows* column = chat->rowColumn();
    QApplication::processEvents();

    const size_t firstBuilt = chat->rows().size();
    EXPECT_GT(firstBuilt, 0u);
    EXPECT_LT(firstBuilt, 40u) << "a screenful and a little more, not all 300";

    // Scrolled to the end: the newest row is built and at the bottom.
    ai->appendMessage(QStringLiteral("assistant"), QStringLiteral("끝"));
    refresh();
    EXPECT_TRUE(chat->row(ai->messages().back().id));
    EXPECT_FALSE(chat->row(ai->messages()[150].id));
    EXPECT_EQ(lastBottomOnScreen(), chat->viewport()->height());
    EXPECT_LT(chat->rows().size(), 80u);

    // Jumping into the middle: rows measured above the screen do not push
    // what the user scrolled to out of place.
    const int index = 150;
    const int estimatedTop = column->span(index).first;
    bar()->setValue(column->y() + estimatedTop);
    QApplication::processEvents();
    MessageRow* row = chat->row(ai->messages()[size_t(index)].id);
    ASSERT_TRUE(row);
    EXPECT_NE(column->span(index).first, estimatedTop) << "the fixture's guesses are off, as they should be";
    EXPECT_EQ(row->mapTo(chat->viewport(), QPoint(0, 0)).y(), 0);

    // Far from the screen the last row is let go; back at the end it is
    // built again, and a streamed change updates it in place.
    EXPECT_FALSE(chat->row(ai->messages().back().id));
    EXPECT_LT(chat->rows().size(), 80u);
    bar()->setValue(bar()->maximum());
    QApplication::processEvents();
    MessageRow* last = chat->row(ai->messages().back().id);
    ASSERT_TRUE(last);
    ai->setMessageText(ai->messages().back().id, QStringLiteral("끝 — 더 씁니다"));
    refresh();
    EXPECT_EQ(chat->row(ai->messages().back().id), last);
    EXPECT_EQ(last->message().text, QStringLiteral("끝 — 더 씁니다"));

    // The last message replaced by another in one turn: the new one is
    // drawn where it stands, and the list does not move.
    bar()->setValue(bar()->maximum());
    QApplication::processEvents();
    const int scrolls = chat->scrolls();
    const int value = bar()->value();
    ai->removeMessage(ai->messages().back().id);
    ai->appendMessage(QStringLiteral("tool"), QStringLiteral("바뀐 줄"));
    refresh();
    EXPECT_EQ(chat->scrolls(), scrolls);
    EXPECT_EQ(bar()->value(), value);
    MessageRow* replaced = chat->row(ai->messages().back().id);
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(replaced->isVisibleTo(chat));
}

TEST_F(AIPanelMotionTest, ACardFarFromTheScreenShowsWhatChangedOnceItComesNear)
{
    open(false, false, 600);
    proposeMany(22);
    refresh();
    AIChatList* chat = panel->chat();
    // Up by a screen and the margin rows are built in: the cards that were
    // on screen are kept, but far below it.
    bar()->setValue(bar()->value() - chat->viewport()->height() - AIChatRows::reach - 40);
    QApplication::processEvents();

    // A built card beyond the part on screen and its margin.
    BatchCard* far = nullptr;
    for (MessageRow* row : chat->rows()) {
        if (row->card() && !row->card()->near() && row->isVisibleTo(chat)) {
            far = row->card();
            break;
        }
    }
    ASSERT_TRUE(far) << "the fixture has cards built but far from the screen";
    const int batch = far->batch();
    const std::vector<AIProposal> items = ai->batchProposals(batch);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(far->excludedNote().isEmpty());

    // Its only change is left out while it is far: it owes that change.
    ai->setIncluded({ items.front().id }, false);
    QApplication::processEvents();
    EXPECT_TRUE(far->stale());

    // Scrolled to, it shows it before the user sees it.
    MessageRow* row = rowOfBatch(batch);
    ASSERT_TRUE(row);
    scrollTo(row);
    row = rowOfBatch(batch);
    ASSERT_TRUE(row);
    BatchCard* card = row->card();
    EXPECT_TRUE(card->near());
    EXPECT_FALSE(card->stale());
    EXPECT_EQ(card->excludedNote(), L10n::text(QStringLiteral("{0}개 제외"), 1));
    EXPECT_FALSE(card->applyButton()->isEnabled()) << "nothing left to apply";

    // Applied while on screen: it follows at once.
    ai->setIncluded({ items.front().id }, true);
    ai->applyBatch(batch);
    QApplication::processEvents();
    EXPECT_FALSE(card->statusText().isEmpty()) << "the applied footer shows";
    EXPECT_TRUE(card->excludedNote().isEmpty());
}

TEST_F(AIPanelMotionTest, CardsReusedForNewBatchesShowTheirOwnBatch)
{
    open(false, false, 600);
    proposeMany(22);
    refresh();
    AIChatList* chat = panel->chat();

    // From the end to the top a screen at a time: every built card shows
    // the batch its line names, whichever batch it showed before.
    std::map<const BatchCard*, std::set<int>> batchesOf;
    for (int value = bar()->maximum();; value = std::max(0, value - chat->viewport()->height())) {
        bar()->setValue(value);
        QApplication::processEvents();
        for (MessageRow* row : chat->rows()) {
            BatchCard* card = row->card();
            if (!card)
                continue;
            const std::optional<int> named = MessageRow::batchNumber(row->message().text);
            ASSERT_TRUE(named);
            EXPECT_EQ(card->batch(), *named);
            EXPECT_EQ(card->titleText(), ai->batchReason().value(*named)) << "batch " << *named;
            ASSERT_EQ(card->rows().size(), 1u);
            batchesOf[card].insert(card->batch());
        }
        if (value == 0)
            break;
    }
    bool reused = false;
    for (const auto& [card, batches] : batchesOf)
        reused = reused || batches.size() > 1;
    EXPECT_TRUE(reused) << "the scroll let rows go and reused their cards";
}

TEST(AIChatScrollBar, RepaintsOnlyWhenTheHandleMoves)
{
    AIChatScrollBar bar;
    bar.resize(14, 300);
    bar.setRange(0, 20000);
    bar.setPageStep(300);
    bar.setValue(20000);
    bar.show();
    controls_test::settle(20);
    ASSERT_GE(bar.paints(), 1);

    // A longer list followed to its end in one turn: the handle, at its
    // shortest, stays at the bottom.
    int paints = bar.paints();
    bar.setRange(0, 20100);
    bar.setValue(20100);
    controls_test::settle(20);
    EXPECT_EQ(bar.paints(), paints);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "scrolled up", [&] { bar.setValue(10000); } },
        { "the list shrank to about a page", [&] { bar.setRange(0, 200); } },
        { "nothing to scroll", [&] { bar.setRange(0, 0); } },
    };
    for (const Case& c : cases) {
        paints = bar.paints();
        c.change();
        controls_test::settle(20);
        EXPECT_GT(bar.paints(), paints) << c.name;
    }
}
