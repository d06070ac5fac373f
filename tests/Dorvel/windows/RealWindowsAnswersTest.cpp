// Keys that stay where the user aimed while the program answers, on a real
// window system: the Library sheet's name field and Recall / Save / Clear
// keys when the console answers a save or a clear, and the Presets sheet's
// Close and Apply keys when a status line comes; and the start screen's
// list of found consoles, whose rows keep their height and scroll however
// many consoles answer.
#include "RealDemo.h"
#include "RealWindow.h"
#include "RealWindowStartup.h"
#include "WaitFor.h"

#include "Dorvel/start/StartupFixture.h"

#include "model/MixerModel.h"
#include "presets/PresetFooter.h"
#include "presets/PresetLibrary.h"
#include "scenes/LibrarySheet.h"
#include "scenes/SceneDialogs.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "start/StartCard.h"
#include "start/StartCardParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

std::string placeOf(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×"
        + std::to_string(r.height());
}

// Says yes to every question, and remembers what was asked.
class YesDialogs : public SceneDialogs {
public:
    bool confirm(const QString& title, const QString&, bool) override
    {
        asked << title;
        return true;
    }
    QStringList asked;
};

// ---- The Library sheet: Save, then Clear aimed where it stood ----------------

class RealWindowLibraryAnswer : public RealWindowTestP<Look> {};

TEST_P(RealWindowLibraryAnswer, KeysStayWhereTheyStoodWhenTheConsoleAnswers)
{
    const Look look = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(QStringLiteral("X32"), look.size, look.language));
    auto dialogs = std::make_shared<YesDialogs>();
    QPointer<LibrarySheet> sheet = new LibrarySheet(demo.model(), dialogs, &demo.main());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(exposed(sheet));
    sheet->setPick(6);
    sheet->setName(QStringLiteral("Lead Vox"));
    settle(12);
    ASSERT_TRUE(sheet->saveButton()->isEnabled());

    QWidget* aimedAt[] = { sheet->findChild<QLineEdit*>(), sheet->recallButton(), sheet->saveButton(), sheet->deleteButton() };
    ASSERT_TRUE(aimedAt[0]);
    std::vector<QRect> aimed;
    for (QWidget* w : aimedAt)
        aimed.push_back(globalRect(w));
    const QString tag = QString::fromStdString(lookName(look));

    // Save by a click; the console's answer shows in its own line.
    ASSERT_TRUE(click(sheet->saveButton()));
    ASSERT_EQ(dialogs->asked.size(), 1);
    const QString saved = L10n::text(QStringLiteral("{0} 슬롯에 저장했습니다."), QStringLiteral("06"));
    ASSERT_TRUE(waitFor([&] { return sheet->answerLabel()->text() == saved; })) << sheet->answerLabel()->text().toStdString();
    settle(12);
    keep(demo.shot(), QStringLiteral("real-library-saved-%1.png").arg(tag));
    for (size_t k = 0; k < aimed.size(); ++k)
        EXPECT_EQ(globalRect(aimedAt[k]), aimed[k]) << "after the save: " << aimedAt[k]->objectName().toStdString() << " at "
                                                     << placeOf(globalRect(aimedAt[k])) << ", was " << placeOf(aimed[k]);

    // A click where Clear stood before the answer clears the slot.
    ASSERT_TRUE(waitFor([&] { return sheet->deleteButton()->isEnabled(); }));
    ASSERT_TRUE(clickAt(aimed[3].center()));
    ASSERT_EQ(dialogs->asked.size(), 2) << "the click at Clear's old place reached Clear";
    const QString deleted = L10n::text(QStringLiteral("{0} 슬롯을 지웠습니다."), QStringLiteral("06"));
    ASSERT_TRUE(waitFor([&] { return sheet->answerLabel()->text() == deleted; })) << sheet->answerLabel()->text().toStdString();
    settle(12);
    keep(demo.shot(), QStringLiteral("real-library-deleted-%1.png").arg(tag));
    for (size_t k = 0; k < aimed.size(); ++k)
        EXPECT_EQ(globalRect(aimedAt[k]), aimed[k]) << "after the clear: " << aimedAt[k]->objectName().toStdString();
    EXPECT_TRUE(sheet->rect().contains(QRect(sheet->answerLabel()->mapTo(sheet, QPoint()), sheet->answerLabel()->size())));
    sheet->close();
}

INSTANTIATE_TEST_SUITE_P(Looks, RealWindowLibraryAnswer, looks(), [](const auto& info) { return lookName(info.param); });

// ---- The Presets sheet: a status line comes, Close stays ---------------------

class RealWindowPresetsAnswer : public RealWindowTestP<Look> {};

TEST_P(RealWindowPresetsAnswer, CloseAndApplyStayWhenAStatusLineComes)
{
    const Look look = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(QStringLiteral("X32"), look.size, look.language));
    PresetLibrary::shared().setStatus(std::nullopt);
    demo.model().setSheet(MixerModel::Sheet::presets);
    settle(12);
    QPointer<QDialog> sheet = demo.main().rootView()->attachedSheet();
    ASSERT_TRUE(sheet && exposed(sheet));
    auto* footer = sheet->findChild<PresetFooter*>();
    ASSERT_TRUE(footer);
    const QRect close = globalRect(footer->close());
    const QRect apply = globalRect(footer->apply());
    // The keys at their own size at the right, not stretched over the row.
    EXPECT_LE(close.width(), footer->close()->sizeHint().width() + 1) << placeOf(close);
    EXPECT_GT(close.left(), globalRect(footer).center().x()) << placeOf(close);

    PresetLibrary::shared().setStatus(
        L10n::text(QStringLiteral("저장: {0} ({1}개 값)"), QStringLiteral("Lead Vox"), qsizetype(24)));
    settle(12);
    ASSERT_TRUE(footer->status()->isVisible());
    keep(demo.shot(), QStringLiteral("real-presets-status-%1.png").arg(QString::fromStdString(lookName(look))));
    EXPECT_EQ(globalRect(footer->close()), close) << placeOf(globalRect(footer->close()));
    EXPECT_EQ(globalRect(footer->apply()), apply) << placeOf(globalRect(footer->apply()));
    // A click where Close stood closes the sheet.
    ASSERT_TRUE(clickAt(close.center()));
    EXPECT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); })) << "the click at Close's old place closed the sheet";
    PresetLibrary::shared().setStatus(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Looks, RealWindowPresetsAnswer, looks(), [](const auto& info) { return lookName(info.param); });

// ---- The start screen's found list: 64 consoles ------------------------------

class RealWindowFoundList : public RealWindowStartup<Look> {};

TEST_P(RealWindowFoundList, RowsKeepTheirHeightAndTheListScrolls)
{
    const Look look = GetParam();
    show(look.size);
    window->move(0, 0);
    ASSERT_TRUE(exposed(window.get()));
    m->setStartupRoute(StartupRoute::connection);
    settle(12);
    auto* card = shown<StartCard>();
    ASSERT_TRUE(card);
    const QRect shownWindow = globalRect(window.get());
    for (const int count : { 1, 16, 32, 64 }) {
        SCOPED_TRACE(count);
        for (int k = int(m->found().size()); k < count; ++k)
            m->recordFound(MixerInfo { QStringLiteral("192.168.1.%1").arg(k + 1), 10024, QStringLiteral("Desk %1").arg(k + 1),
                                       QStringLiteral("XR18"), QStringLiteral("1.19") });
        settle(12);
        keep(screen(shownWindow), QStringLiteral("real-found-%1-%2.png").arg(count).arg(QString::fromStdString(lookName(look))));
        const std::vector<QWidget*> rows = card->foundRows();
        ASSERT_EQ(int(rows.size()), count);
        for (QWidget* row : rows)
            ASSERT_EQ(row->height(), StartCardParts::FoundRow::rowHeight);
        QScrollArea* list = card->foundScroll();
        ASSERT_TRUE(list && list->isVisible());
        EXPECT_TRUE(shownWindow.contains(globalRect(card))) << "the card lies in the window: " << placeOf(globalRect(card));
        const bool scrolls = count > StartCard::foundRowsShown;
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), scrolls);
        // Past a few rows the list takes the room the card keeps below the
        // address field for the hidden hints: no row's height of it stays
        // empty above the divider.
        if (scrolls) {
            QWidget* hints = card->hints();
            const QRect entry = globalRect(card->addressField());
            const int empty = hints->isVisible() ? 0 : globalRect(card->closeButton()).top() - entry.bottom();
            EXPECT_LT(empty, StartCardParts::FoundRow::rowHeight + 60)
                << "below the address field " << empty << " px stay empty";
            EXPECT_GT(list->height(), StartCard::foundRowsShown * StartCardParts::FoundRow::rowHeight)
                << "the list shows more than a few rows";
        }
        // The rows in sight do not overlap.
        for (size_t k = 1; k < rows.size(); ++k)
            ASSERT_GE(rows[k]->geometry().top(), rows[k - 1]->geometry().bottom()) << k;
        // The card keeps as wide a margin below it as above it.
        const QRect shownCard = globalRect(card);
        EXPECT_GE(shownWindow.bottom() - shownCard.bottom(), shownCard.top() - shownWindow.top() - 1)
            << "the card's margins: " << placeOf(shownCard);
    }
    // The last console is reached by scrolling and connects by a click; the
    // list keeps its height and the chosen row in sight, also once the
    // search has gone on past its grace while the console does not answer.
    QWidget* last = card->foundRows().back();
    card->foundScroll()->ensureWidgetVisible(last);
    settle(12);
    const int listHeight = card->foundScroll()->height();
    const QRect cardBefore = globalRect(card);
    ASSERT_TRUE(click(last));
    EXPECT_EQ(card->addressField()->text(), QStringLiteral("192.168.1.64:10024"));
    for (const double wait : { 0.0, StartCard::searchGrace + 1 }) {
        SCOPED_TRACE(wait);
        advance(wait);
        card->tick();
        settle(12);
        keep(screen(shownWindow), QStringLiteral("real-found-clicked-%1-%2.png").arg(wait).arg(QString::fromStdString(lookName(look))));
        EXPECT_EQ(card->foundScroll()->height(), listHeight);
        EXPECT_EQ(globalRect(card).top(), cardBefore.top());
        QWidget* port = card->foundScroll()->viewport();
        EXPECT_TRUE(port->rect().contains(QRect(last->mapTo(port, QPoint(0, 0)), last->size())))
            << "the chosen row is out of sight";
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, RealWindowFoundList, looks(), [](const auto& info) { return lookName(info.param); });

} // namespace
