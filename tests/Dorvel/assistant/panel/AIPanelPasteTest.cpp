// A request pasted far beyond what a request can be: the field keeps what a
// request may hold and says so, and the paste, the send and the conversation
// row that shows it all finish (how long each step holds the window is
// bench_gui_ai_paste's aim, not a test's).
#include "Dorvel/assistant/AssistantFixture.h"

#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIChatRows.h"
#include "assistant/panel/AIPanel.h"
#include "assistant/panel/AIRequestInput.h"
#include "assistant/panel/AIVenueSetup.h"
#include "assistant/AIVenueBrief.h"
#include "assistant/panel/MessageRow.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class AIPanelPasteTest : public AssistantFixture {
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        ai->setProvider(AIProvider::claude);
        ai->setShowVenueSetup(false);
        engine().account_ = AIAccount { AIAccount::State::signedIn, {}, {}, {}, {} };
        panel = std::make_unique<AIPanel>(*ai, *m);
        panel->resize(AIPanel::panelWidth, 700);
        panel->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        panel.reset();
        AssistantFixture::TearDown();
    }
    FakeEngine& engine() { return static_cast<FakeEngine&>(ai->engine(AIProvider::claude)); }

    std::unique_ptr<AIPanel> panel;
};

TEST_F(AIPanelPasteTest, AMultiMegabytePasteIsCutAndTheWindowKeepsAnswering)
{
    struct Case {
        const char* name;
        QString piece;
    };
    const Case cases[] = {
        { "words", QStringLiteral("보컬 좀 올려줘 and the kick too ") },
        { "one unbroken run", QStringLiteral("보컬좀올려줘andthekicktoo") },
    };
    AIRequestInput* input = panel->input();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        text.reserve(8 * 1024 * 1024);
        while (text.size() < 8 * 1024 * 1024)
            text += c.piece;
        QApplication::clipboard()->setText(text);
        engine().prompts.clear();

        input->field()->setFocus();
        input->field()->paste();
        QApplication::processEvents();
        EXPECT_EQ(input->text(), text.left(AIAssistant::requestLimit));
        EXPECT_TRUE(input->limitNote()->isVisibleTo(panel.get())) << "the box says the text was cut";

        const QString typed = input->text().trimmed();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(input->field(), &press);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        ASSERT_EQ(engine().prompts.size(), 1u);
        EXPECT_TRUE(engine().prompts.front().contains(typed));
        EXPECT_TRUE(input->text().isEmpty());
        EXPECT_FALSE(input->limitNote()->isVisibleTo(panel.get()));
        // The conversation shows the request, laid out to a finite height.
        const AIMessage& sent = ai->messages().back();
        EXPECT_EQ(sent.text, typed);
        MessageRow* row = panel->chat()->rowColumn()->row(sent.id);
        ASSERT_TRUE(row);
        EXPECT_GT(row->height(), 0);
        engine().answer(QStringLiteral("네"));
        QApplication::processEvents();
        EXPECT_EQ(ai->messages().back().text, QStringLiteral("네"));
    }
}

// The venue notes take a paste of any size the same way: only what the
// notes may hold enters.
TEST_F(AIPanelPasteTest, AMultiMegabytePasteIntoTheVenueNotesIsCut)
{
    ai->setShowVenueSetup(true);
    QApplication::processEvents();
    AIVenueSetup* setup = panel->chat()->venueSetup();
    ASSERT_TRUE(setup);
    for (const QString& piece : { QStringLiteral("핀마이크 2개 and a monitor "), QStringLiteral("핀마이크2개andamonitor") }) {
        QString text;
        while (text.size() < 8 * 1024 * 1024)
            text += piece;
        QApplication::clipboard()->setText(text);
        setup->notes()->setFocus();
        setup->notes()->paste();
        QApplication::processEvents();
        EXPECT_EQ(setup->notes()->toPlainText(), text.left(AIVenueBrief::detailsLimit));
        EXPECT_TRUE(setup->notesLimitNote()->isVisibleTo(panel.get())) << "the notes say the text was cut";
        EXPECT_TRUE(setup->notesLimitNote()->text().contains(QStringLiteral("1200"))) << setup->notesLimitNote()->text().toStdString();
        setup->notes()->clear();
        EXPECT_FALSE(setup->notesLimitNote()->isVisibleTo(panel.get()));
    }
}

} // namespace
