// Signing in from the Presets sheet: its account button opens the account
// views, which link this computer on a fake vendor server (code shown,
// approved, signed in); the sheet then saves a channel into the account.
// With DORVEL_VIEW_SHOTS naming a folder the account sheet is written there
// over the Presets sheet in each state, in Korean and English.
#include "Dorvel/model/RecordingModel.h"
#include "FakeVendorServer.h"
#include "ProgramLook.h"
#include "WaitFor.h"

#include "account/AccountLinkCode.h"
#include "account/OmbrettAccount.h"
#include "account/OmbrettAccountSection.h"
#include "account/OmbrettAccountSheet.h"
#include "clipboard/CopySection.h"
#include "l10n/L10n.h"
#include "look/ThemeFonts.h"
#include "presets/AccountPresetStore.h"
#include "presets/NetworkAccountTransport.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSaveSheet.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "Dorvel/controls/ControlsSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class QuietDialogs : public PresetDialogs {
public:
    QStringList alerts;
    void alert(Style, const QString& message, const QString&) override { alerts << message; }
    QStringList openPacks() override { return {}; }
    std::optional<QString> savePack(const QString&) override { return std::nullopt; }
};

// Visible texts that do not fit the room their label has.
QStringList clipped(QWidget* root)
{
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                           : label->sizeHint().width() > label->width() + 1;
        if (cut)
            out << label->text() + QStringLiteral(" (%1x%2 wants %3x%4)").arg(label->width()).arg(label->height()).arg(label->sizeHint().width()).arg(label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height());
    }
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->isVisible() && b->sizeHint().width() > b->width() + 1)
            out << b->text();
    }
    return out;
}

// Lets posted work run: observed redraws, then the layouts they change.
class PresetAccountSignIn : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        Theme::installFonts();
        ASSERT_TRUE(folder.isValid());
        server.approveAfterPolls = 2; // the first poll waits: the code stays up
        server.packs = QJsonArray { QJsonObject { { "packId", "p1" }, { "name", "Church" }, { "maker", "Ombrett" },
                                                  { "version", "1.0" }, { "description", "" }, { "presetCount", 4 },
                                                  { "mixers", QJsonArray { "XR18" } }, { "purchasedAt", 7.5e8 } } };
        OmbrettAccount::Config c;
        c.base = server.base();
        c.store = std::make_shared<MemoryTokenStore>();
        c.session = std::make_shared<NetworkAccountTransport>();
        c.deviceName = QStringLiteral("stage-left");
        c.pollInterval = 1;
        c.openURL = [this](const QUrl& url) { opened.push_back(url); };
        c.timer = &timer;
        c.clock = &clock;
        account = std::make_unique<OmbrettAccount>(std::move(c));
        library = std::make_unique<PresetLibrary>(folder.path(), &account->presets());
        hear(QStringLiteral("/ch/03/eq/on"), OSC::Arg::i(1));
        hear(QStringLiteral("/ch/03/eq/1/g"), OSC::Arg::f(0.75f));
        m->setSelected(Strip::ch(3));
    }
    void TearDown() override
    {
        sheet.reset();
        library.reset();
        account.reset();
        L10n::setLanguage(AppLanguage::korean);
        RecordingModel::TearDown();
    }

    // The account sheet drawn where it lies over the Presets sheet.
    void shoot(const QString& name) const
    {
        const QString out = qEnvironmentVariable("DORVEL_VIEW_SHOTS");
        OmbrettAccountSheet* over = sheet->accountSheet();
        if (out.isEmpty() || !over)
            return;
        QImage image = sheet->grab().toImage();
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0, 0, 0, 90));
        p.drawImage(sheet->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))), over->grab().toImage());
        p.end();
        QDir().mkpath(out);
        image.save(QDir(out).filePath(name + (L10n::language() == AppLanguage::english ? "-en" : "-ko") + ".png"));
    }

    FakeVendorServer server { "/acct/" };
    ManualClock clock;
    ManualTaskTimer timer { clock };
    QTemporaryDir folder;
    std::vector<QUrl> opened;
    std::unique_ptr<OmbrettAccount> account;
    std::unique_ptr<PresetLibrary> library;
    PresetUI ui;
    std::shared_ptr<QuietDialogs> dialogs = std::make_shared<QuietDialogs>();
    std::unique_ptr<PresetSheet> sheet;
};

TEST_F(PresetAccountSignIn, TheAccountButtonLinksThisComputerAndTheSheetSavesToTheAccount)
{
    ProgramLook look;
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(language == AppLanguage::korean ? "ko" : "en");
        L10n::setLanguage(language);
        if (account->signedIn()) {
            bool out = false;
            startTask(account->signOut(), [&] { out = true; });
            ASSERT_TRUE(waitFor([&] { return out; }));
            server.polls = 0;
        }
        sheet = std::make_unique<PresetSheet>(*m, *library, ui, *account, dialogs);
        sheet->show();
        controls_test::settleLayouts();
        EXPECT_EQ(sheet->accountButton()->text(), L10n::text(QStringLiteral("옴브렛 로그인")));

        // Signed out: the account button opens the section's sign-in rows.
        sheet->accountButton()->click();
        controls_test::settleLayouts();
        OmbrettAccountSheet* over = sheet->accountSheet();
        ASSERT_TRUE(over && over->isVisible());
        EXPECT_EQ(over->width(), OmbrettAccountSheet::sheetWidth);
        OmbrettAccountSection* section = over->section();
        EXPECT_TRUE(section->signInRows()->isVisible());
        EXPECT_TRUE(clipped(over).isEmpty()) << clipped(over).join(" | ").toStdString();
        shoot(QStringLiteral("presets-account-signed-out"));

        // "Sign in…": the code arrives, the browser is asked to open.
        section->signInButton()->click();
        controls_test::settleLayouts();
        EXPECT_TRUE(section->linkCard()->isVisible());
        ASSERT_TRUE(waitFor([&] { return account->linkCode().has_value(); }));
        controls_test::settleLayouts();
        auto* code = section->linkCard()->findChild<QLabel*>(QStringLiteral("account-link-code"));
        ASSERT_TRUE(code && code->isVisible());
        EXPECT_EQ(code->text(), QStringLiteral("WXYZ-2345"));
        EXPECT_FALSE(opened.empty());
        // "Open the browser again" sits in the code's row, beside "Cancel".
        QPushButton* reopen = section->linkCard()->reopenButton();
        ASSERT_TRUE(reopen->isVisible());
        EXPECT_EQ(reopen->parentWidget(), section->linkCard());
        EXPECT_LT(reopen->geometry().top(), code->geometry().bottom());
        EXPECT_GT(reopen->geometry().bottom(), code->geometry().top());
        EXPECT_LT(reopen->geometry().right(), section->linkCard()->cancelButton()->geometry().left());
        EXPECT_TRUE(clipped(over).isEmpty()) << clipped(over).join(" | ").toStdString();
        shoot(QStringLiteral("presets-account-code"));

        // The polls: pending, then approved; profile and packs follow.
        ASSERT_TRUE(waitFor(
            [&] {
                if (account->signedIn() && account->packsLoadedAt() && !account->packsLoading())
                    return true;
                if (timer.pending() > 0)
                    timer.advance(1);
                return false;
            }));
        controls_test::settleLayouts();
        EXPECT_TRUE(section->accountRows()->isVisible());
        EXPECT_FALSE(section->linkCard()->isVisible());
        EXPECT_EQ(section->accountName()->text(), QStringLiteral("ana"));
        // One pack, counted as a pack.
        EXPECT_EQ(section->packsRow()->text(),
                  language == AppLanguage::english ? QStringLiteral("1 pack") : QStringLiteral("팩 1개"));
        EXPECT_EQ(sheet->accountButton()->text(), QStringLiteral("ana"));
        EXPECT_TRUE(clipped(over).isEmpty()) << clipped(over).join(" | ").toStdString();
        shoot(QStringLiteral("presets-account-signed-in"));

        // The manage-devices link opens the base address with "ko/my" appended.
        ASSERT_TRUE(section->manageLink()->isVisible());
        emit section->manageLink()->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(opened.back(), QUrl(server.base().toString() + QStringLiteral("ko/my")));

        // The check on coming on screen belongs to the section: hidden at
        // once, its profile request runs out and no pack request follows;
        // left on screen, both go out.
        const size_t mes = server.requests("api/app/me").size();
        const size_t packs = server.requests("api/app/dorvel/packs").size();
        section->hide();
        section->show();
        section->hide();
        ASSERT_TRUE(waitFor([&] { return server.requests("api/app/me").size() > mes; }));
        EXPECT_FALSE(watchFor(500, [&] { return server.requests("api/app/dorvel/packs").size() > packs; }));
        section->show();
        ASSERT_TRUE(waitFor([&] { return server.requests("api/app/dorvel/packs").size() > packs; }));
        ASSERT_TRUE(waitFor([&] { return !account->packsLoading(); }));
        controls_test::settleLayouts();
        over->closeButton()->click();
        controls_test::settleLayouts();
        EXPECT_FALSE(sheet->accountSheet() && sheet->accountSheet()->isVisible());
    }

    // Signed in, "Save my channel…" opens the save sheet, whose save lands in
    // the account's preset document.
    ASSERT_TRUE(waitFor([&] { return account->presets().ownerId() == 42 && !account->presets().busy(); }));
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    sheet->saveButton()->click();
    EXPECT_TRUE(ui.saving());
    controls_test::settleLayouts();
    PresetSaveSheet* save = sheet->saveSheet();
    ASSERT_TRUE(save);
    save->nameField()->setText(QStringLiteral("Talk"));
    save->sectionBox(CopySection::eq)->setChecked(true);
    save->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return server.presetPack.has_value() && !account->presets().busy(); }));
    const std::vector<FakeVendorServer::Request> puts = [&] {
        std::vector<FakeVendorServer::Request> out;
        for (const auto& r : server.requests("api/app/dorvel/presets"))
            if (r.method == "PUT")
                out.push_back(r);
        return out;
    }();
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].header("authorization"), QByteArray("Bearer dvl_fake-token-1"));
    const QJsonArray presets = server.presetPack->value("presets").toArray();
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets[0].toObject().value("name").toString(), QStringLiteral("Talk"));
    ASSERT_TRUE(waitFor([&] { return library->userPack().presets.size() == 1; }));
    EXPECT_EQ(library->userPack().presets[0].name, QStringLiteral("Talk"));
    EXPECT_TRUE(dialogs->alerts.isEmpty()) << dialogs->alerts.join(" | ").toStdString();
}

// The manage-devices page lies under the base address, whether or not the
// base's path ends with a slash.
TEST(OmbrettAccountSectionLink, ManageDevicesAppendsToTheBasePath)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://ombrett.example", "https://ombrett.example/ko/my" },
        { "https://ombrett.example/", "https://ombrett.example/ko/my" },
        { "https://ombrett.example/store", "https://ombrett.example/store/ko/my" },
        { "https://ombrett.example/store/", "https://ombrett.example/store/ko/my" },
        { "http://127.0.0.1:8080/a/b", "http://127.0.0.1:8080/a/b/ko/my" },
    };
    for (const auto& [base, page] : cases) {
        SCOPED_TRACE(base);
        EXPECT_EQ(OmbrettAccountSection::manageURL(QUrl(QString::fromLatin1(base))), QUrl(QString::fromLatin1(page)));
    }
}

} // namespace
