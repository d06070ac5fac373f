// Message rows: which batch a proposal line names, replies shown from
// Markdown with tildes kept as tildes and copied exactly as received,
// links opened only for the web, and any other role drawn as a reply.
#include "Dorvel/assistant/AssistantFixture.h"
#include "Dorvel/controls/ControlsSupport.h"

#include "assistant/panel/MessageRow.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Turns single chat messages into rows and checks what each row holds. A row is built from a role
// and a text on the fixture's assistant and mixer model: proposal text is parsed as a batch number
// that decides whether there is a card, replies go through Markdown, and tool notices and user
// words stay plain. The link rule is a static check that needs no row. The last test stacks three
// rows in a shown window and keeps one picture per language.
class MessageRowTest : public AssistantFixture {
protected:
    // The message is a local that is gone once this returns, while the tests go on using the row,
    // so the row must not depend on it afterwards.
    std::unique_ptr<MessageRow> row(const QString& role, const QString& text)
    {
        AIMessage msg;
        msg.role = role;
        msg.text = text;
        return std::make_unique<MessageRow>(msg, *ai, *m);
    }
};

} // namespace

TEST_F(MessageRowTest, ProposalLinesNameTheirBatchExactly)
{
    AIProposal p;
    p.path = QStringLiteral("/ch/01/mix/fader");
    p.batch = 12;
    p.before = QStringLiteral("0.0 dB");
    p.after = QStringLiteral("-5.0 dB");
    ai->setPending({ p });
    // The whole text must be one int: a sign is accepted, but a space on either side is not, and
    // 99999999999 is refused because it is above the int maximum of 2147483647.
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "12", 12 }, { "+12", 12 }, { "12 ", std::nullopt }, { " 12", std::nullopt }, { "abc", std::nullopt },
        { "", std::nullopt }, { "-3", -3 }, { "99999999999", std::nullopt },
    };
    for (const auto& [text, batch] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageRow::batchNumber(QString::fromLatin1(text)), batch);
        const auto r = row(QStringLiteral("proposal"), QString::fromLatin1(text));
        // The card depends on the parse alone. "-3" gets a card numbered -3 although batch 12 is
        // the one pending.
        EXPECT_EQ(r->card() != nullptr, batch.has_value());
        // EXPECT does not stop the test, so a row without a card must not be dereferenced here.
        if (r->card()) {
            EXPECT_EQ(r->card()->batch(), *batch);
        }
        EXPECT_FALSE(r->reply());
    }
}

TEST_F(MessageRowTest, RepliesKeepTildesAndCopyAsReceived)
{
    struct Case {
        QString text;
        QString shown;
    };
    // Tildes and HTML tags come out as typed, while the bold and code markers disappear from the
    // shown text.
    const Case cases[] = {
        { "약 ~3 dB 낮춤", "약 ~3 dB 낮춤" },
        { "~~취소선~~ 아님", "~~취소선~~ 아님" },
        { "**굵게** 와 `code`", "굵게 와 code" },
        { "<b>html</b> stays", "<b>html</b> stays" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto r = row(QStringLiteral("assistant"), c.text);
        // ASSERT, because the lines below dereference the reply.
        ASSERT_TRUE(r->reply());
        EXPECT_EQ(r->reply()->shownText().trimmed().toStdString(), c.shown.toStdString());
        // No strikethrough anywhere.
        for (QTextBlock b = r->reply()->document().begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                EXPECT_FALSE(it.fragment().charFormat().fontStrikeOut());
        // Copying takes the source and not the rendering: the third case shows "굵게 와 code" but the
        // clipboard must still hold the asterisks and backticks.
        r->reply()->copy();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.text.toStdString());
    }
    // Any unexpected role is a reply; tool notices and the user's words are plain text.
    EXPECT_TRUE(row(QStringLiteral("system"), QStringLiteral("*x*"))->reply());
    const auto tool = row(QStringLiteral("tool"), QStringLiteral("<b>get_state</b>"));
    EXPECT_FALSE(tool->reply());
    for (QLabel* label : tool->findChildren<QLabel*>())
        EXPECT_NE(label->textFormat(), Qt::RichText);
    EXPECT_FALSE(row(QStringLiteral("user"), QStringLiteral("**hi**"))->reply());
}

TEST_F(MessageRowTest, LinksOpenOnlyForTheWeb)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://example.com/a", true }, { "http://example.com", true }, { "HTTPS://example.com", true },
        { "file:///etc/passwd", false }, { "javascript:alert(1)", false }, { "mailto:a@b.c", false },
        { "relative/path", false }, { "https://", false },
    };
    for (const auto& [href, opens] : cases) {
        SCOPED_TRACE(href);
        EXPECT_EQ(MarkdownReply::opens(QString::fromLatin1(href)), opens);
    }
}

TEST_F(MessageRowTest, PicturesOfAReply)
{
    Theme::installFonts();
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        // Set before the rows are built, so that they are created in the language of the picture.
        L10n::setLanguage(language);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Theme::panel);
        window.setPalette(palette);
        auto* column = new QVBoxLayout(&window);
        AIMessage user { QUuid::createUuid(), QStringLiteral("user"), QStringLiteral("보컬이 잘 안 들려요") };
        AIMessage tool { QUuid::createUuid(), QStringLiteral("tool"), QStringLiteral("get_channel_state ch1") };
        AIMessage reply { QUuid::createUuid(), QStringLiteral("assistant"),
                          QStringLiteral("**보컬(ch1)** 페이더를 ~3 dB 올리고, `EQ 2` 를 살짝 올리는 안을 제안합니다.\n\n"
                                         "- 게인은 그대로\n- 자세한 설명: [안내](https://example.com)") };
        // The window owns the rows and deletes them at the end of each pass, before the fixture's
        // assistant and model go.
        column->addWidget(new MessageRow(user, *ai, *m, &window));
        column->addWidget(new MessageRow(tool, *ai, *m, &window));
        column->addWidget(new MessageRow(reply, *ai, *m, &window));
        column->addStretch();
        window.resize(380, 260);
        window.show();
        controls_test::settle(5);
        controls_test::keepShot(window.grab(), QStringLiteral("reply-%1.png").arg(language == AppLanguage::korean ? "ko" : "en"));
    }
    // The language is shared by the whole process, so it is put back for the tests that run next.
    L10n::setLanguage(AppLanguage::korean);
}
