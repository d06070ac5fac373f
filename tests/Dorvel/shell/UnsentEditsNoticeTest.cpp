// The notice of edits a lost link kept from the console: hidden until the
// re-read finds some, each named by strip, parameter and value beside the
// console's, with a key to write them again and one to leave them.
#include "Dorvel/model/ModelFixture.h"

#include "l10n/L10n.h"
#include "shell/UnsentEditsNotice.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const MixerInfo noticeDesk { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                       QStringLiteral("1.0") };

class UnsentEditsNoticeTest : public ModelFixture {
protected:
    void turn() { QApplication::processEvents(); }
    // Edits of these addresses in flight when the link is lost; the re-read
    // hears each address's `console` value.
    void loseWith(const std::vector<std::tuple<QString, OSC::Arg, OSC::Arg>>& edits)
    {
        for (const auto& [address, before, after] : edits)
            seed(address, before);
        advance(1);
        for (const auto& [address, before, after] : edits)
            ASSERT_TRUE(m->put(address, after));
        m->handleStatus(MixerModel::Status::lost, noticeDesk);
        advance(10);
        m->handleStatus(MixerModel::Status::syncing, noticeDesk);
        for (const auto& [address, before, after] : edits)
            hear(address, before);
        advance(1);
        m->handleStatus(MixerModel::Status::connected, noticeDesk);
    }
};

TEST_F(UnsentEditsNoticeTest, NamesEachEditAndWritesThemAgainOnOneClick)
{
    QWidget host;
    UnsentEditsNotice& notice = *new UnsentEditsNotice(*m, &host);
    host.show();
    turn();
    EXPECT_FALSE(notice.isVisible());

    hear(QStringLiteral("/ch/02/config/name"), OSC::Arg::s(QStringLiteral("Kick")));
    loseWith({ { QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.0f), OSC::Arg::f(1.0f) },
               { QStringLiteral("/ch/02/config/name"), OSC::Arg::s(QStringLiteral("Kick")),
                 OSC::Arg::s(QStringLiteral("리드 보컬")) } });
    turn();
    ASSERT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.titleText(), L10n::text(QStringLiteral("연결이 끊겨 믹서에 닿지 않은 변경 {0}개"), 2));
    const QStringList lines = notice.lineTexts();
    ASSERT_EQ(lines.size(), 2);
    // Strip, parameter, the value set and the console's.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("+10")) && lines[0].contains(QStringLiteral("-∞"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Kick")) && lines[1].contains(QStringLiteral("리드 보컬")))
        << lines[1].toStdString();
    // Tab reaches the keys; a click or the program never hands them the keyboard.
    EXPECT_EQ(notice.rewriteKey()->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(notice.keepKey()->focusPolicy(), Qt::TabFocus);

    log = FakeLinkPort::Log {};
    notice.rewriteKey()->click();
    turn();
    EXPECT_FALSE(notice.isVisible());
    ASSERT_EQ(log.sets.size(), 2u);
    EXPECT_EQ(log.sets[0], std::make_pair(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(1.0f)));
    EXPECT_EQ(log.sets[1], std::make_pair(QStringLiteral("/ch/02/config/name"), OSC::Arg::s(QStringLiteral("리드 보컬"))));
}

TEST_F(UnsentEditsNoticeTest, TwelveEditsCanAllBeReadAndKeepingWritesNothing)
{
    QWidget host;
    host.resize(900, 300);
    UnsentEditsNotice& notice = *new UnsentEditsNotice(*m, &host);
    notice.setGeometry(0, 0, 900, 200);
    host.show();
    std::vector<std::tuple<QString, OSC::Arg, OSC::Arg>> edits;
    for (int n = 1; n <= 11; ++n)
        edits.emplace_back(QStringLiteral("/ch/%1/mix/fader").arg(n, 2, 10, QLatin1Char('0')), OSC::Arg::f(0.0f),
                           OSC::Arg::f(1.0f));
    // The twelfth: a name the console holds empty reads as empty in words.
    edits.emplace_back(QStringLiteral("/ch/12/config/name"), OSC::Arg::s(QString()), OSC::Arg::s(QStringLiteral("Lead")));
    loseWith(edits);
    turn();
    const QStringList lines = notice.lineTexts();
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines[11].contains(QStringLiteral("Lead")) && lines[11].contains(L10n::text(QStringLiteral("빈 이름"))))
        << lines[11].toStdString();
    // Four lines show at once; the list scrolls down to the last one.
    QScrollArea* list = notice.list();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // A line as tall as it is drawn (Hangul stands taller than the font's
    // line spacing says): four of them whole, not a fifth.
    const int lineHeight = list->widget()->sizeHint().height() / 12;
    EXPECT_GE(list->viewport()->height(), lineHeight * 4);
    EXPECT_LT(list->viewport()->height(), lineHeight * 5);
    bar->setValue(bar->maximum());
    turn();
    const QRect last(0, lineHeight * 11, list->widget()->width(), lineHeight);
    EXPECT_TRUE(list->viewport()->rect().contains(last.translated(list->widget()->pos())))
        << "the last line stands at " << last.translated(list->widget()->pos()).y();

    log = FakeLinkPort::Log {};
    notice.keepKey()->click();
    turn();
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(log.sets.empty());
}

} // namespace
