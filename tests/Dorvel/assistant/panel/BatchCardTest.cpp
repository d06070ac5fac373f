// The batch card over a connected XR18 with a fake link: which layout a
// batch gets, its header, the apply footer's note and buttons (a hold from
// 21), the include boxes, the applied footer's status, notices and restore
// button, and the card vanishing with its batch. Pictures of the card in
// both languages go to DORVEL_TEST_SHOTS.
#include "Dorvel/assistant/AssistantFixture.h"
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlsSupport.h"

#include "assistant/panel/AICardStyle.h"
#include "assistant/panel/BatchCard.h"
#include "assistant/panel/BatchRules.h"
#include "controls/HoldButton.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/GuiTask.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Feeds hand-made proposals to the assistant and reads back what the card makes of them. In most
// tests `faders` builds the changes, the test or `markApplied` alters them, and `show` puts them
// in the pending list as batch 1 and refreshes the card. The last three tests call `propose`
// instead, so that refusals and corrected names come from the assistant's own rules, and build a
// card for the batch number it gave. The card style in the settings and the screen language are
// shared state that decides what a card shows, so tests set them before they compare. Texts are
// compared as std::string.
std::string str(const QString& s)
{
    return s.toStdString();
}

class BatchCardTest : public AssistantFixture {
protected:
    // The card holds references to the assistant and the model, so it goes before the base fixture
    // takes those down.
    void TearDown() override
    {
        card.reset();
        AssistantFixture::TearDown();
    }

    // n fader changes on channels 1.. of batch 1; `fx` of them (from the
    // end) are EQ gains instead, so kinds differ.
    std::vector<AIProposal> faders(int n, int eqs = 0, int batch = 1)
    {
        std::vector<AIProposal> out;
        for (int i = 0; i < n; ++i) {
            AIProposal p;
            // Channels wrap after 16: i = 0 gives 01, i = 15 gives 16 and i = 16 gives 01 again.
            const QString ch = QStringLiteral("/ch/%1").arg(i % 16 + 1, 2, 10, QLatin1Char('0'));
            // The last `eqs` changes are the gains: with n = 12 and eqs = 4 these are i = 8 to 11.
            const bool eq = i >= n - eqs;
            // From the seventeenth change on a channel comes round again, so it gets a pan instead
            // of a second fader, which keeps every path in the batch different. An EQ gain takes
            // precedence over both.
            p.path = ch + (eq ? QStringLiteral("/eq/1/g") : i >= 16 ? QStringLiteral("/mix/pan") : QStringLiteral("/mix/fader"));
            p.before = i % 3 == 0 ? QStringLiteral("-10.0 dB") : QStringLiteral("0.0 dB");
            // Faders and pans all end at the same text, so nine faders form one same-value block.
            // The gains run from +0.0 to +3.0 dB and differ from their neighbours.
            p.after = eq ? QStringLiteral("+%1.0 dB").arg(i % 4) : QStringLiteral("-5.0 dB");
            p.arg = OSC::Arg::f(0.6f);
            // The earlier value is what makes an applied change restorable. A test that wants no
            // restore clears it.
            p.beforeArg = OSC::Arg::f(0.75f);
            p.batch = batch;
            p.reason = QStringLiteral("보컬이 묻힘");
            out.push_back(p);
        }
        return out;
    }
    // Replaces the whole pending list. The card is made on the first call and kept for later ones,
    // so a test that loops over cases also checks that one card changes correctly from each state
    // to the next. The reason belongs to batch 1, the batch this card is bound to.
    void show(std::vector<AIProposal> items, const QString& reason = QStringLiteral("보컬을 살림"))
    {
        ai->setPending(std::move(items));
        ai->setBatchReason({ { 1, reason } });
        // Made after the list is filled, so the new card finds its batch there.
        if (!card) {
            card = std::make_unique<BatchCard>(1, *ai, *m, BatchCard::Options { settings.get(), &clock, &timer });
            card->resize(380, 300);
            card->show();
        }
        card->refresh();
        card->adjustSize();
        controls_test::settle(1);
    }
    // Changes the caller's vector alone; the card sees nothing until `show` is called with it. The
    // session and sync generation are the model's present ones, as for a write made on this
    // connection.
    void markApplied(std::vector<AIProposal>& items, AICheck check)
    {
        for (AIProposal& p : items) {
            p.applied = true;
            p.check = check;
            p.session = m->session();
            p.syncGen = m->syncGen();
        }
    }

    // Runs on the fixture's driven clock and is handed to each card together with it.
    ManualTaskTimer timer { clock };
    std::unique_ptr<BatchCard> card;
};

} // namespace

TEST_F(BatchCardTest, LayoutAndHeaderFollowTheSizeOfTheBatch)
{
    struct Case {
        int changes;
        int style;
        BatchCard::Layout layout;
        QString count;
    };
    // Eight changes get rows whatever the style. From nine on the style decides: 2 gives lines, 1
    // gives kinds, and 7, which is neither, falls back to kinds. The count of places is the number
    // of channels touched: 20 changes touch 16, as the last four return to channels 1 to 4.
    const Case cases[] = {
        { 8, 1, BatchCard::Layout::rows, L10n::text(QStringLiteral("{0}개"), 8) },
        { 8, 2, BatchCard::Layout::rows, L10n::text(QStringLiteral("{0}개"), 8) },
        { 9, 1, BatchCard::Layout::kinds, L10n::text(QStringLiteral("{0}개 · {1}곳"), 9, 9) },
        { 9, 2, BatchCard::Layout::lines, L10n::text(QStringLiteral("{0}개 · {1}곳"), 9, 9) },
        { 20, 7, BatchCard::Layout::kinds, L10n::text(QStringLiteral("{0}개 · {1}곳"), 20, 16) },
        { 20, 2, BatchCard::Layout::lines, L10n::text(QStringLiteral("{0}개 · {1}곳"), 20, 16) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.changes) + " style " + std::to_string(c.style));
        AICardStyle::of(settings.get()).setValue(c.style);
        // With 20 changes the four gains are i = 16 to 19, so channels 1 to 4 hold a fader and a
        // gain each. Nine changes stay plain faders on nine channels.
        show(faders(c.changes, c.changes > 9 ? 4 : 0));
        EXPECT_EQ(card->layout(), c.layout);
        EXPECT_EQ(str(card->countText()), str(c.count));
        if (c.layout == BatchCard::Layout::rows) {
            EXPECT_EQ(card->rows().size(), size_t(c.changes));
        }
        if (c.layout == BatchCard::Layout::lines) {
            // An assertion rather than an expectation, as the checks below take the first line and
            // need one to exist.
            ASSERT_EQ(card->channelLines().size(), c.changes > 16 ? 16u : size_t(c.changes));
            // Channels in order of their first change; channel 1 holds both of its changes.
            EXPECT_EQ(str(card->channelLines().front()->look().num), "01");
            EXPECT_EQ(card->channelLines().front()->look().items.size(), c.changes > 16 ? 2u : 1u);
        }
    }
    // A batch without a reason still needs a title, so the card falls back to a general one.
    for (const QString& reason : { QString(), QStringLiteral("보컬을 살림") }) {
        show(faders(3), reason);
        EXPECT_EQ(str(card->titleText()), str(reason.isEmpty() ? L10n::text("바꿀 값") : reason));
    }
}

TEST_F(BatchCardTest, AShownCardFollowsANewCardStyle)
{
    // Kept as found in the user defaults; a later card sees the last choice.
    settings->setValue(QStringLiteral("aiCardStyle"), 2);
    // The style was written under its raw key before any card existed, so this card has to read it
    // from the settings. Twelve changes are past the eight that get rows in either style, so the
    // style shows in the layout.
    show(faders(12, 4));
    EXPECT_EQ(card->layout(), BatchCard::Layout::lines);

    // No refresh asked for: the card heard the setting change.
    AICardStyle::of(settings.get()).setValue(1);
    // The event loop gets a turn before the layout is read, and that turn is all the card needs.
    controls_test::settle(1);
    EXPECT_EQ(card->layout(), BatchCard::Layout::kinds);
    // A choice made through AICardStyle lands under the same key that was written by hand above.
    EXPECT_EQ(settings->value(QStringLiteral("aiCardStyle")).toInt(), 1);
    AICardStyle::of(settings.get()).setValue(2);
    controls_test::settle(1);
    EXPECT_EQ(card->layout(), BatchCard::Layout::lines);

    // Neither shown nor refreshed: the constructor alone must pick the layout. As a local it is
    // gone before TearDown takes down the assistant it refers to.
    BatchCard second(1, *ai, *m, BatchCard::Options { settings.get(), &clock, &timer });
    EXPECT_EQ(second.layout(), BatchCard::Layout::lines);
}

TEST_F(BatchCardTest, ApplyFooterNoteButtonAndHold)
{
    struct Case {
        int changes;
        int excluded;
        QString note;    // empty: none
        QString button;  // the plain button's title; empty: the hold button shows
        bool enabled;
    };
    // The plain button serves up to 20 changes and the hold starts at 21; 22 less one still asks
    // for a hold. The plain title carries a number once something is excluded: 5 less 1 reads 4,
    // while 5 less 0 has no number. With all five excluded the button stays visible, reads 0 and
    // is disabled.
    const Case cases[] = {
        { 5, 1, L10n::text(QStringLiteral("{0}개 제외"), 1), L10n::text(QStringLiteral("{0}개 적용"), 4), true },
        { 5, 0, QString(), L10n::text("적용"), true },
        { 5, 5, L10n::text(QStringLiteral("{0}개 제외"), 5), L10n::text(QStringLiteral("{0}개 적용"), 0), false },
        { 20, 0, QString(), L10n::text("적용"), true },
        { 22, 1, L10n::text(QStringLiteral("{0}개 제외"), 1), QString(), true },
        { 21, 0, QString(), QString(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.changes) + " less " + std::to_string(c.excluded));
        std::vector<AIProposal> items = faders(c.changes);
        // Exclusions are taken from the front of the batch.
        for (int i = 0; i < c.excluded; ++i)
            items[size_t(i)].included = false;
        show(items);
        EXPECT_EQ(str(card->excludedNote()), str(c.note));
        if (c.button.isEmpty()) {
            EXPECT_TRUE(card->applyHold()->isVisibleTo(card.get()));
            EXPECT_FALSE(card->applyButton()->isVisibleTo(card.get()));
            // The hold's title counts what would be written, not the size of the batch: 22 less 1
            // gives 21.
            EXPECT_EQ(str(card->applyHold()->title()),
                      str(L10n::text(QStringLiteral("{0}개 적용"), c.changes - c.excluded)));
            EXPECT_EQ(card->applyHold()->isEnabled(), c.enabled);
        } else {
            EXPECT_FALSE(card->applyHold()->isVisibleTo(card.get()));
            EXPECT_EQ(str(card->applyButton()->text()), str(c.button));
            EXPECT_EQ(card->applyButton()->isEnabled(), c.enabled);
        }
    }
    // Neither apply control is offered while the console cannot take it,
    // and applying then keeps the excluded changes.
    std::vector<AIProposal> items = faders(22);
    // One change is left out so that the last check can tell a kept batch from one that dropped
    // its excluded changes.
    items[0].included = false;
    show(items);
    // The lost link is reported straight to the model, and the refresh then lets the card read it.
    m->handleStatus(MixerModel::Status::lost, std::nullopt);
    card->refresh();
    EXPECT_FALSE(card->applyHold()->isEnabled());
    // Goes past the disabled control to the assistant itself, which must hold back on its own: all
    // 22 changes stay pending, the excluded one with them.
    ai->applyBatch(1);
    EXPECT_EQ(ai->pending().size(), 22u);
}

TEST_F(BatchCardTest, IncludeBoxesAndCancel)
{
    // Style 1 gives nine changes the kinds layout, the one with blocks, headers and chips.
    AICardStyle::of(settings.get()).setValue(1);
    std::vector<AIProposal> items = faders(9); // one same-value block of faders
    // Two of nine are left out, so the header's box starts in its mixed state.
    items[1].included = false;
    items[2].included = false;
    show(items);
    ASSERT_EQ(card->kindBlocks().size(), 1u);
    QWidget* header = card->kindBlocks().front()->header();
    ASSERT_TRUE(header);
    // Aims at the box near the right edge of the header, four pixels in and at half height.
    const QPointF box(header->width() - 4, header->height() / 2.0);
    // Counts in the assistant's list and not on the card, so a click passes when it has reached
    // the proposals themselves.
    const auto included = [&] {
        int n = 0;
        for (const AIProposal& p : ai->pending())
            n += p.included ? 1 : 0;
        return n;
    };
    // From the mixed state 7 of 9 become 9 of 9; the next click, from a full block, gives 0 of 9.
    // The header is fetched once for both clicks, so the block has to keep that widget while it
    // updates.
    ControlEvents::click(header, box);
    EXPECT_EQ(included(), 9) << "some in: the box puts all in";
    controls_test::settle(1);
    ControlEvents::click(header, box);
    EXPECT_EQ(included(), 0) << "all in: the box takes all out";
    controls_test::settle(1);
    // A chip toggles its own change.
    BatchViews::Chip* chip = card->kindBlocks().front()->chips()[3];
    // The click before left every change out, so this one puts the fourth back in. The chips
    // follow the order of the changes, which makes chip 3 pending change 3.
    ControlEvents::click(chip, QRectF(chip->rect()).center());
    EXPECT_TRUE(ai->pending()[3].included);

    // The pending list is empty as soon as the click returns, while the card gets a turn of the
    // event loop to hide.
    ControlEvents::click(card->cancelButton(), QRectF(card->cancelButton()->rect()).center());
    EXPECT_TRUE(ai->pending().empty());
    controls_test::settle(1);
    EXPECT_TRUE(card->isHidden()) << "a discarded batch leaves no card";
}

TEST_F(BatchCardTest, AppliedFooterFollowsConfirmationAndRestore)
{
    struct Case {
        const char* what;
        // Applied on top of a batch already marked as sent and waiting, so a case sets just what
        // differs from that.
        std::function<void(std::vector<AIProposal>&)> state;
        QString status;
        QStringList notices;
        bool restore;
        QString restoreTitle;
    };
    // Makes a state function that gives each change the same check. `check` is captured by value
    // because the function is called later, from the table.
    const auto all = [](AICheck check) {
        return [check](std::vector<AIProposal>& items) {
            for (AIProposal& p : items)
                p.check = check;
        };
    };
    // The status counts confirmed writes until every change is restored: with one of three lost it
    // reads 2/3, and with two of three restored it still reports the apply. A lost change still
    // counts among the three to restore. The restore title shows how many are left, without a
    // number once some are done, and asks to restore again after an unconfirmed one. The hold
    // disappears while a restore is under way and when nothing is left to restore.
    const Case cases[] = {
        { "sent, waiting", all(AICheck::waiting), L10n::text("전송됨"), {}, true, L10n::text(QStringLiteral("{0}개 복원"), 3) },
        { "confirmed", all(AICheck::ok), L10n::text("적용 확인"), {}, true, L10n::text(QStringLiteral("{0}개 복원"), 3) },
        { "one lost",
          [](std::vector<AIProposal>& items) {
              for (AIProposal& p : items)
                  p.check = AICheck::ok;
              items[1].check = AICheck::lost;
          },
          L10n::text(QStringLiteral("적용 확인 {0}/{1}"), 2, 3),
          { L10n::text(QStringLiteral("적용 실패 {0} — 재전송 후에도 기존 값 유지"), 1) }, true,
          L10n::text(QStringLiteral("{0}개 복원"), 3) },
        { "two of three restored",
          [](std::vector<AIProposal>& items) {
              for (AIProposal& p : items)
                  p.check = AICheck::ok;
              items[0].undo = AIUndoState::done;
              items[1].undo = AIUndoState::done;
          },
          L10n::text("적용 확인"), { L10n::text(QStringLiteral("복원 {0}개"), 2) }, true, L10n::text("복원") },
        { "restoring",
          [](std::vector<AIProposal>& items) {
              for (AIProposal& p : items) {
                  p.check = AICheck::ok;
                  p.undo = AIUndoState::sending;
              }
          },
          L10n::text("적용 확인"), {}, false, QString() },
        { "restore unconfirmed",
          [](std::vector<AIProposal>& items) {
              for (AIProposal& p : items)
                  p.check = AICheck::ok;
              items[2].undo = AIUndoState::unconfirmed;
          },
          L10n::text("적용 확인"), { L10n::text(QStringLiteral("복원 미확인 {0} — 믹서 응답 없음 또는 다른 값"), 1) }, true,
          L10n::text(QStringLiteral("{0}개 다시 복원"), 3) },
        { "all restored",
          [](std::vector<AIProposal>& items) {
              for (AIProposal& p : items) {
                  p.check = AICheck::ok;
                  p.undo = AIUndoState::done;
              }
          },
          L10n::text("복원 확인"), {}, false, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AIProposal> items = faders(3);
        // Marked first and then adjusted by the case; the other order would overwrite the checks
        // the case sets.
        markApplied(items, AICheck::waiting);
        c.state(items);
        show(items);
        EXPECT_EQ(str(card->statusText()), str(c.status));
        // The whole list is compared, so an extra notice fails as well as a missing one.
        EXPECT_EQ(card->notices(), c.notices);
        EXPECT_EQ(card->restoreHold()->isVisibleTo(card.get()), c.restore);
        if (c.restore) {
            EXPECT_EQ(str(card->restoreHold()->title()), str(c.restoreTitle));
        }
        EXPECT_FALSE(card->applyButton()->isVisibleTo(card.get()));
        // Three changes are below the limit for rows in any style, so row i stands for change i.
        for (size_t i = 0; i < items.size(); ++i) {
            const BatchViews::ItemLook& look = card->rows()[i]->look();
            EXPECT_EQ(look.undone, items[i].undo == AIUndoState::done) << "restored values are struck through";
            // The expected mark comes from the rule applied to this one change, so the row must
            // agree with BatchRules and the test fixes no symbol of its own.
            EXPECT_EQ(str(look.mark.symbol), str(BatchRules::statusMark({ items[i] }).symbol));
        }
    }
    // Nothing can be restored: no hold, the first reason instead.
    std::vector<AIProposal> items = faders(2);
    // Both writes are confirmed, but without the earlier value there is nothing to write back.
    markApplied(items, AICheck::ok);
    for (AIProposal& p : items)
        p.beforeArg.reset();
    show(items);
    EXPECT_FALSE(card->restoreHold()->isVisibleTo(card.get()));
    EXPECT_EQ(str(card->reasonLine()), str(L10n::display(L10n::text("제안 전 값을 모름"))));
}

TEST_F(BatchCardTest, Pictures)
{
    // The fonts go in before the first picture is taken.
    Theme::installFonts();
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        // The model hears two channel names before the card is built, while the other channels get
        // none here.
        hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s("Vocal"));
        hear(QStringLiteral("/ch/02/config/name"), OSC::Arg::s("Guitar"));
        const auto shoot = [&](const QString& name) {
            // The width is fixed, so the height is worked out for it, or taken from the size hint
            // when the card has no height for width. The picture then holds the whole card.
            card->resize(380, card->hasHeightForWidth() ? card->heightForWidth(380) : card->sizeHint().height());
            controls_test::settle(5);
            controls_test::keepShot(card->grab(), QStringLiteral("batch-%1-%2.png").arg(name, tag));
        };
        std::vector<AIProposal> five = faders(5);
        five[3].included = false;
        show(five);
        shoot(QStringLiteral("five"));

        AICardStyle::of(settings.get()).setValue(1);
        std::vector<AIProposal> twelve = faders(12, 4);
        twelve[2].included = false;
        // The same twelve changes are drawn in both styles, so the two pictures can be compared
        // side by side.
        show(twelve);
        shoot(QStringLiteral("kinds"));
        AICardStyle::of(settings.get()).setValue(2);
        show(twelve);
        shoot(QStringLiteral("lines"));
        AICardStyle::of(settings.get()).setValue(1);

        std::vector<AIProposal> lost = faders(3);
        markApplied(lost, AICheck::ok);
        lost[1].check = AICheck::lost;
        // This is the real time of day, not the driven clock.
        lost[0].appliedAt = QDateTime::currentDateTime();
        show(lost);
        shoot(QStringLiteral("lost"));

        std::vector<AIProposal> restored = faders(3);
        markApplied(restored, AICheck::ok);
        for (AIProposal& p : restored)
            p.undo = AIUndoState::done;
        show(restored);
        shoot(QStringLiteral("restored"));
        // The one check on a picture here is that the card could be drawn at all; the look is left
        // to the eye.
        EXPECT_FALSE(card->grab().isNull());
        // `show` makes a card when there is none, so the next language starts with a card built in
        // that language.
        card.reset();
    }
    // The language is set for the whole program and would carry over into later tests.
    L10n::setLanguage(AppLanguage::korean);
}

// Refusals of different kinds are not explained by the first one's reason:
// each reason gets its line and its count.
TEST_F(BatchCardTest, RefusalsAreGroupedByTheirReason)
{
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    hear(fader, OSC::Arg::f(0.75f));
    // Each path the batch names is heard with a value before it is proposed.
    for (const char* path : { "/ch/01/eq/1/g", "/ch/01/eq/2/g", "/ch/01/eq/3/g", "/ch/01/eq/3/f" })
        hear(QString::fromLatin1(path), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/-snap/05/name"), OSC::Arg::s(QString()));
    L10n::setLanguage(AppLanguage::korean);
    ai->setPending({});
    // With a scene save whose name came with a direction override: the
    // card draws its label, then the name left to right.
    const QJsonObject scene { { "slot", 5 }, { "name", QStringLiteral("\u202E\u05E9\u05DC\u05D5\u05DD Mix\nB") } };
    // One of the five changes passes, the fader. 30, 40 and -20 lie outside -15 to 15 dB and share
    // a reason; "1,500 Hz" has a reason of its own.
    ai->propose({ change(fader, QStringLiteral("-10 dB")), change(QStringLiteral("/ch/01/eq/1/g"), 30),
                  change(QStringLiteral("/ch/01/eq/2/g"), 40), change(QStringLiteral("/ch/01/eq/3/f"), QStringLiteral("1,500 Hz")),
                  change(QStringLiteral("/ch/01/eq/3/g"), -20) },
                QStringLiteral("이유"), scene);
    // The accepted fader and the scene save are left, with the scene save in front.
    ASSERT_EQ(ai->pending().size(), 2u);
    // The direction override is dropped and the line break becomes a space, while the Hebrew
    // letters stay as they were.
    EXPECT_EQ(ai->pending().front().arg, OSC::Arg::s(QStringLiteral("\u05E9\u05DC\u05D5\u05DD Mix B")));
    // The assistant numbered this batch itself, so the card takes its number from the first
    // pending change and does not go through `show`, which is bound to batch 1.
    card = std::make_unique<BatchCard>(ai->pending().front().batch, *ai, *m,
                                       BatchCard::Options { settings.get(), &clock, &timer });
    Theme::installFonts();
    const auto shoot = [&](const char* tag) {
        card->resize(380, card->hasHeightForWidth() ? card->heightForWidth(380) : card->sizeHint().height());
        card->show();
        controls_test::settle(5);
        controls_test::keepShot(card->grab(), QStringLiteral("batch-refusal-groups-%1.png").arg(QLatin1String(tag)));
    };
    card->refresh();
    shoot("ko");
    // The first line gives the total, then comes a line for each reason with its own count. -20
    // stands after the comma case in the batch and still joins the group that 30 opened: 3 + 1 =
    // 4.
    EXPECT_EQ(str(card->refusedLine()),
              str(QStringLiteral("거부된 변경 4개\n· 범위 밖 (-15.0 ~ 15.0 dB) (3개)\n"
                                 "· '1,500 Hz' 의 쉼표가 천 단위 구분인지 소수점인지 알 수 없음: 쉼표 없이 써 주세요 "
                                 "(예: 1000, 1.5) (20.0 ~ 20000 Hz) (1개)")));
    // Nothing is proposed again: the refusals already kept must give their text in the new
    // language after a refresh.
    L10n::setLanguage(AppLanguage::english);
    card->refresh();
    EXPECT_EQ(str(card->refusedLine()),
              str(QStringLiteral("4 changes refused\n· Out of range (-15.0 ~ 15.0 dB) (3)\n"
                                 "· '1,500 Hz': the comma could be a thousands separator or a decimal point; write it "
                                 "without a comma (e.g. 1000, 1.5) (20.0 ~ 20000 Hz) (1)")));
    shoot("en");
    L10n::setLanguage(AppLanguage::korean);

    AIRefusal many;
    // Nine different reasons, with the last given once more below, make ten refusals.
    for (int i = 0; i < 9; ++i)
        many.add(QStringLiteral("이유 ") + QString::number(i));
    many.add(QStringLiteral("이유 8"));
    const QStringList lines = BatchCard::refusedText(many).split(QLatin1Char('\n'));
    // Eight lines are the total, six reasons and one closing line for the rest. The six shown
    // stand for one refusal each, so 10 - 6 = 4 remain. The repeated reason is among those four,
    // so it was not moved up for its higher count.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.front(), QStringLiteral("거부된 변경 10개"));
    EXPECT_EQ(lines.back(), QStringLiteral("· 다른 이유로 4개"));
}

// A name the name rule changed says on its card what was taken out, and
// why, whether it waits for the user or was written at once: the row shows
// only the name written. In the screen's language, at a switch too.
TEST_F(BatchCardTest, ANameTheRuleChangedSaysWhatWasTakenOut)
{
    const QString name = QStringLiteral("/ch/01/config/name");
    hear(name, OSC::Arg::s(QStringLiteral("Kick")));
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.75f));
    hear(QStringLiteral("/-snap/07/name"), OSC::Arg::s(QString()));
    Theme::installFonts();
    // The first pass leaves the batch waiting, the second has it written as it is proposed; the
    // text must be the same in both.
    for (const bool applied : { false, true }) {
        SCOPED_TRACE(applied ? "written at once" : "waiting for the user");
        L10n::setLanguage(AppLanguage::korean);
        ai->setPending({});
        ai->setAutoApply(applied);
        // The hex escape ends before the I, which is not a hex digit, so the name is Kick, the ESC
        // character and In. The fader is an ordinary change that must add no line to the note.
        ai->propose({ change(name, QStringLiteral("Kick\x1bIn")), change(QStringLiteral("/ch/01/mix/fader"), QStringLiteral("-10 dB")) },
                    QStringLiteral("이유"), QJsonObject { { "slot", 7 }, { "name", QStringLiteral("Intro\u202E\x07") } });
        // Automatic apply is needed just for the `propose` above and goes off again at once, so
        // nothing later in the pass is written by itself.
        ai->setAutoApply(false);
        ASSERT_EQ(ai->pending().size(), 3u);
        // The scene save stands in front, so this checks that it too was written or held back with
        // the batch.
        EXPECT_EQ(ai->pending().front().applied, applied);
        card = std::make_unique<BatchCard>(ai->pending().front().batch, *ai, *m,
                                           BatchCard::Options { settings.get(), &clock, &timer });
        card->resize(380, 300);
        card->show();
        card->refresh();
        // Taken while the screen reads Korean. The English comparison below asks for the label
        // again instead of using this one.
        const QString channel = BatchRules::label(name, *m);
        // One line for each corrected name, the scene first. Control characters are listed before
        // direction characters, although the override stands before BEL in the name.
        EXPECT_EQ(str(card->renamedLine()),
                  str(QStringLiteral("씬 저장 · 7번: 이름에 쓸 수 없는 글자를 고침 (제어 문자 BEL 뺌; 글자 방향 제어 문자 U+202E 뺌)\n")
                      + channel + QStringLiteral(": 이름에 쓸 수 없는 글자를 고침 (제어 문자 ESC 뺌)")));
        const auto shoot = [&](const char* tag) {
            card->resize(380, card->hasHeightForWidth() ? card->heightForWidth(380) : card->sizeHint().height());
            controls_test::settle(5);
            controls_test::keepShot(card->grab(), QStringLiteral("batch-renamed-%1-%2.png").arg(applied ? "applied" : "waiting", tag));
        };
        shoot("ko");
        L10n::setLanguage(AppLanguage::english);
        // No refresh is called here: the card has to follow the language switch by itself once the
        // event loop runs.
        controls_test::settle(1);
        EXPECT_EQ(str(card->renamedLine()),
                  str(QStringLiteral("Scene save · 7: changed characters a name cannot hold (control characters BEL taken out; text "
                                     "direction characters U+202E taken out)\n")
                      + BatchRules::label(name, *m) + QStringLiteral(": changed characters a name cannot hold (control characters ESC taken out)")));
        shoot("en");
        L10n::setLanguage(AppLanguage::korean);
        // Each pass proposes a new batch, and a card is bound to one batch number.
        card.reset();
    }
}

TEST_F(BatchCardTest, ARefusedValueReadsInTheScreensLanguage)
{
    struct Case {
        QString path;
        QJsonValue value;
        // What the console holds before the proposal, in the type the path uses: a float for the
        // EQ values and an integer for the mute mask.
        OSC::Arg current;
        QString english;
        QString korean;
    };
    // Four ways to be refused: a text that is no number, a number out of range, a unit of the
    // wrong kind and a mask too large. Four groups make four bits, so the mask ends at 15 and 64
    // is outside it.
    const std::vector<Case> cases {
        { QStringLiteral("/ch/01/eq/3/f"), QStringLiteral("3k21x Hz"), OSC::Arg::f(0.5f),
          QStringLiteral("1 change refused — Cannot read '3k21x Hz' as a frequency (20.0 ~ 20000 Hz)"),
          QStringLiteral("거부된 변경 1개 — '3k21x Hz' 을(를) 주파수로 읽을 수 없음 (20.0 ~ 20000 Hz)") },
        { QStringLiteral("/ch/01/eq/3/g"), 30, OSC::Arg::f(0.5f),
          QStringLiteral("1 change refused — Out of range (-15.0 ~ 15.0 dB)"),
          QStringLiteral("거부된 변경 1개 — 범위 밖 (-15.0 ~ 15.0 dB)") },
        { QStringLiteral("/ch/01/eq/3/g"), QStringLiteral("3 Hz"), OSC::Arg::f(0.5f),
          QStringLiteral("1 change refused — '3 Hz' is not a level: this value takes dB (-15.0 ~ 15.0 dB)"),
          QStringLiteral("거부된 변경 1개 — '3 Hz' 은(는) 레벨이 아님: 이 값의 단위는 dB (-15.0 ~ 15.0 dB)") },
        { QStringLiteral("/ch/01/grp/mute"), 64, OSC::Arg::i(0),
          QStringLiteral("1 change refused — The Mute groups mask is a whole number 0~15 (4 groups), or a list "
                         "such as \"1,3\" of numbers 1~4"),
          QStringLiteral("거부된 변경 1개 — 뮤트 그룹 마스크는 정수 0~15 (그룹 4개) 또는 번호 1~4 목록 \"1,3\"") },
    };
    Theme::installFonts();
    const QString fader = QStringLiteral("/ch/01/mix/fader");
    hear(fader, OSC::Arg::f(0.75f));
    // Numbers the pictures, as two of the cases use the same path and would otherwise overwrite
    // each other.
    int shots = 0;
    const auto shoot = [&](const char* tag) {
        card->resize(380, card->hasHeightForWidth() ? card->heightForWidth(380) : card->sizeHint().height());
        controls_test::settle(5);
        controls_test::keepShot(card->grab(), QStringLiteral("batch-refused-%1-%2.png").arg(shots).arg(QLatin1String(tag)));
    };
    for (const Case& c : cases) {
        ++shots;
        SCOPED_TRACE(str(c.path));
        hear(c.path, c.current);
        // Proposed while the screen reads Korean, read on an English one.
        L10n::setLanguage(AppLanguage::korean);
        ai->setPending({});
        // The fader change is there to be accepted. Without it the refused change would leave
        // nothing pending, and there would be no batch to take a card number from. The results
        // follow the order of the changes, so index 1 is the refused one.
        const QJsonArray results = ai->propose(
            { change(fader, QStringLiteral("-10 dB")), change(c.path, c.value) }, QStringLiteral("이유"), std::nullopt);
        ASSERT_EQ(results.at(1).toObject().value(QStringLiteral("status")).toString(), QStringLiteral("rejected"));
        ASSERT_EQ(ai->pending().size(), 1u);
        card = std::make_unique<BatchCard>(ai->pending().front().batch, *ai, *m,
                                           BatchCard::Options { settings.get(), &clock, &timer });
        card->resize(380, 300);
        card->show();
        // Switched after the refusal was made, so its text cannot simply be the one composed at
        // that time; the switch back below checks the other direction on the same card.
        L10n::setLanguage(AppLanguage::english);
        card->refresh();
        EXPECT_EQ(str(card->refusedLine()), str(c.english));
        shoot("en");
        L10n::setLanguage(AppLanguage::korean);
        card->refresh();
        EXPECT_EQ(str(card->refusedLine()), str(c.korean));
        shoot("ko");
        // The next case clears the pending list and proposes a batch of its own, which needs a new
        // card.
        card.reset();
    }
}
