// The request bubble of a failed request, in the conversation's lazily
// built rows, judged by geometry: the bubble is as tall as its text at its
// width, nothing of the rows hangs below their column (where the failure
// line stands), the list's move to the end shows the bubble and its failure
// line together, and a scroll across the list by its bar leaves every built
// row whole. The rows are built as the app builds them, from what the
// assistant's transcript says; frames come when the test says.
#include "Dorvel/assistant/AssistantFixture.h"
#include "LongChat.h"

#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIChatRows.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/MessageRow.h"
#include "l10n/L10n.h"
#include "look/ThemeFonts.h"
#include "model/GuiTask.h"
#include "runtime/Clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

class AIChatBubble : public AssistantFixture {
protected:
    void SetUp() override
    {
        Theme::installFonts();
        AssistantFixture::SetUp();
        ai->setProvider(AIProvider::claude);
        ai->setShowVenueSetup(false);
        AIPanel::Options options;
        options.motion.clock = &frameClock;
        options.motion.timer = &frames;
        panel = std::make_unique<AIPanel>(*ai, *m, options);
    }
    void TearDown() override
    {
        panel.reset();
        AssistantFixture::TearDown();
        L10n::setLanguage(AppLanguage::korean);
    }

    // Lets the views catch up: posted work, then a frame (the list moves to
    // its newest line at most once a frame), then what that frame posted.
    void pump()
    {
        for (int k = 0; k < 3; ++k) {
            QApplication::processEvents();
            settle();
            frames.advance(AIPanelMotion::frameSeconds);
        }
        QApplication::processEvents();
    }

    // Types a request as the user does: the text first, Return after the
    // field has grown to it.
    void type(const QString& text)
    {
        panel->setText(text);
        pump();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(panel->input()->field(), &enter);
        pump();
    }

    // Sends `text`; while the turn runs, `during` happens; then the turn
    // fails.
    void fail(const QString& text, const std::function<void()>& during)
    {
        type(text);
        ASSERT_TRUE(ai->running());
        during();
        pump();
        ai->setRunning(false);
        ai->turnFailed(QStringLiteral("서비스 오류 (HTTP 500)"));
        pump();
    }

    void longChat()
    {
        appendLongChat(*ai);
        pump();
    }

    AIChatList* chat() const { return panel->chat(); }

    // The rect of `w` in the list's viewport.
    QRect inViewport(const QWidget* w) const { return QRect(w->mapTo(chat()->viewport(), QPoint()), w->size()); }

    // What of the built rows is not drawn whole, one fault a line: a
    // wrapped text shorter than a fresh label of the same text and font
    // needs at its width, or a row reaching below the rows' column.
    std::string cutRows() const
    {
        std::string out;
        AIChatRows* rows = chat()->rowColumn();
        if (rows->count() > 0 && rows->height() != rows->span(rows->count() - 1).second) {
            out += "the column is " + std::to_string(rows->height()) + " tall, its places end at "
                + std::to_string(rows->span(rows->count() - 1).second) + "\n";
        }
        for (MessageRow* row : chat()->rows()) {
            const std::string name = row->message().role.toStdString() + " \"" + row->message().text.left(16).toStdString() + "\"";
            const QRect place(row->mapTo(rows, QPoint()), row->size());
            if (place.bottom() >= rows->height())
                out += name + " reaches below the column\n";
            for (const QLabel* label : row->findChildren<QLabel*>()) {
                if (!label->wordWrap() || !label->isVisibleTo(row))
                    continue;
                QLabel fresh(label->text());
                fresh.setTextFormat(Qt::PlainText);
                fresh.setWordWrap(true);
                fresh.setTextInteractionFlags(label->textInteractionFlags());
                fresh.setFont(label->font());
                fresh.ensurePolished();
                const int need = fresh.heightForWidth(label->width());
                if (label->height() < need)
                    out += name + " is " + std::to_string(label->height()) + " tall for " + std::to_string(need) + "\n";
            }
        }
        return out;
    }

    // Scrolls across the whole list by its bar, a third of a screen at a
    // time, and reports the first place where a built row is not whole.
    std::string cutWhileScrolling()
    {
        QScrollBar* bar = chat()->verticalScrollBar();
        const int step = std::max(1, chat()->viewport()->height() / 3);
        for (int value = bar->maximum();; value = std::max(0, value - step)) {
            bar->setValue(value);
            pump();
            if (const std::string cut = cutRows(); !cut.empty())
                return "at " + std::to_string(value) + ": " + cut;
            if (value == 0)
                break;
        }
        bar->setValue(bar->maximum());
        pump();
        return cutRows();
    }

    ManualClock frameClock { 100.0 };
    ManualTaskTimer frames { frameClock };
    std::unique_ptr<AIPanel> panel;
};

} // namespace

// A failed request, short or long, in either language, alone or after a
// long chat, or after a line far above changed while its row was not built
// (a reply that streamed on, a fragment marked unfinished): the bubble is
// whole above its failure line and the list shows both.
TEST_F(AIChatBubble, AFailedRequestsBubbleStaysWholeAboveItsFailureLine)
{
    const QString requests[] = {
        QStringLiteral("보컬 올려줘"),
        QStringLiteral("1번부터 8번 채널까지 게인을 모두 확인하고 클리핑이 나는 채널은 3 dB 씩 내려 주세요. 그리고 모니터 믹스 1 번에 "
                       "보컬을 더 넣어 주세요."),
        QStringLiteral("Please bring the lead vocal up a little and take some of the hall reverb off the drums too"),
        QStringLiteral("첫 줄\n둘째 줄\n셋째 줄"),
    };
    enum class Before { nothing, longChat, lineAboveChanged };
    for (const Before before : { Before::nothing, Before::longChat, Before::lineAboveChanged }) {
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            for (const QString& request : requests) {
                SCOPED_TRACE(request.toStdString() + " / before: " + std::to_string(int(before)) + " / language "
                             + std::to_string(int(language)));
                L10n::setLanguage(language);
                ai->newConversation();
                ai->setShowVenueSetup(false);
                panel->resize(AIPanel::panelWidth, 560);
                panel->show();
                pump();
                if (before != Before::nothing)
                    longChat();
                fail(request, [&] {
                    if (before != Before::lineAboveChanged)
                        return;
                    // A reply far above the screen, whose row is not built,
                    // goes on for a few lines more as the turn runs (a
                    // tool's late words for an earlier line).
                    const AIMessage first = ai->messages()[1];
                    ASSERT_EQ(chat()->row(first.id), nullptr) << "the line is built";
                    ai->setMessageText(first.id, first.text + QStringLiteral(" 보컬 채널의 컴프레서도 조금 더 세게 걸고, 리버브 센드는 "
                                                                             "3 dB 줄이고, 모니터 믹스 1 번에는 보컬을 더 넣는 것을 "
                                                                             "함께 제안합니다."));
                });

                ASSERT_TRUE(ai->lastError());
                MessageRow* bubble = chat()->row(ai->messages().back().id);
                ASSERT_NE(bubble, nullptr);
                EXPECT_EQ(bubble->message().text, request);
                EXPECT_EQ(cutRows(), "");
                const QRect viewport = chat()->viewport()->rect();
                EXPECT_TRUE(viewport.contains(inViewport(bubble))) << "the bubble is not in view";
                EXPECT_TRUE(viewport.contains(inViewport(chat()->errorLine()))) << "the failure line is not in view";
                EXPECT_LT(inViewport(bubble).bottom(), inViewport(chat()->errorLine()).top()) << "the failure line covers the bubble";
                EXPECT_EQ(cutWhileScrolling(), "");
            }
        }
    }
}
