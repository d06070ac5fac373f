// The offline start sheet: the model it opens on, a blank start that closes
// it only when the session runs, the open option that closes it first, and
// Escape.
#include "OfflineFixture.h"

#include "state/OfflineStartSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

// Calls the sheet's actions directly on the fixture's model and session, then checks its
// visibility and result alongside the session and the recorded dialogs. The sheet is a widget and
// needs a QApplication, so the tests are skipped under a plain core application. A blank start
// closes the sheet only on success, while opening a file closes it first and shows the panel from
// a later turn of the event loop.
class OfflineStartSheetTest : public OfflineFixture {
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp, leaving the model and session null. TearDown
        // copes, as it only resets them.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a widget application";
        OfflineFixture::SetUp();
    }
};

TEST_F(OfflineStartSheetTest, ThePickerOpensOnTheCurrentProfilesModelWhenItIsOffered)
{
    EXPECT_EQ(OfflineStartSheet::initialModel(QStringLiteral("M32R")), QStringLiteral("M32R"));
    EXPECT_EQ(OfflineStartSheet::initialModel(QStringLiteral("XR12")), QStringLiteral("XR12"));
    // A model that is not on offer falls back to XR18.
    EXPECT_EQ(OfflineStartSheet::initialModel(QStringLiteral("M32X")), QStringLiteral("XR18"));
    OfflineStartSheet sheet(*m, *session);
    EXPECT_EQ(sheet.chosenModel(), QStringLiteral("XR18"));
    EXPECT_EQ(sheet.findChild<QComboBox*>(QStringLiteral("model"))->count(), 14);
}

TEST_F(OfflineStartSheetTest, ANewBlankMixClosesTheSheetOnlyWhenItStarts)
{
    OfflineStartSheet sheet(*m, *session);
    sheet.chooseModel(QStringLiteral("X32C"));
    sheet.show();
    sheet.startBlank();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_TRUE(session->running());
    EXPECT_EQ(session->simulator()->model(), QStringLiteral("X32C"));
    ASSERT_TRUE(synced());
    ASSERT_TRUE(m->set(QStringLiteral("/ch/01/mix/fader"), 0.5));

    // An unsaved change: "취소" in the discard question keeps the document and the sheet.
    OfflineStartSheet again(*m, *session);
    // The first document has been synced, so the model's profile is now X32C and the new sheet
    // opens on it.
    EXPECT_EQ(again.chosenModel(), QStringLiteral("X32C"));
    again.chooseModel(QStringLiteral("MR12"));
    again.show();
    // No discard answer is scripted, so the fake replies cancel and the start fails.
    again.startBlank();
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("discard") });
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.chosenModel(), QStringLiteral("MR12"));
    EXPECT_EQ(session->simulator()->model(), QStringLiteral("X32C"));
}

TEST_F(OfflineStartSheetTest, OpeningAFileClosesTheSheetBeforeThePanelShows)
{
    OfflineStartSheet sheet(*m, *session);
    sheet.show();
    sheet.openFile();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(dialogs.shown.empty()) << "the panel waits for the next turn";
    // waitFor lets the event loop run, which the postponed panel needs. The fake has no open path,
    // so it acts as a cancelled panel.
    ASSERT_TRUE(waitFor([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ(dialogs.kinds(), QStringList { QStringLiteral("open") });
    EXPECT_FALSE(session->running()) << "a cancelled panel changes nothing";
}

TEST_F(OfflineStartSheetTest, EscapeClosesTheSheetAndDoesNothingElse)
{
    OfflineStartSheet sheet(*m, *session);
    sheet.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the sheet can be checked at once.
    QApplication::sendEvent(&sheet, &escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_FALSE(session->running());
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
