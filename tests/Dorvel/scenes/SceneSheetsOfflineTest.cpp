// The scenes and library sheets' offline notice against real sessions: an
// offline document and the demo run on the built-in simulator and show it;
// a console reached over the network does not, though it is simulated too.
#include "Dorvel/state/OfflineFixture.h"

#include "l10n/L10n.h"
#include "scenes/LibrarySheet.h"
#include "scenes/SceneDialogs.h"
#include "scenes/ScenesSheet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

class NoQuestions : public SceneDialogs {
public:
    bool confirm(const QString&, const QString&, bool) override { return false; }
};

class SceneSheetsOffline : public OfflineFixture {
protected:
    void SetUp() override
    {
        OfflineFixture::SetUp();
        L10n::setLanguage(AppLanguage::korean);
    }

    // Both sheets over the model as it is now, each refreshed once.
    void expectNotices(bool shown)
    {
        ScenesSheet scenes(*m, dialogs_);
        LibrarySheet library(*m, dialogs_);
        scenes.refresh();
        library.refresh();
        EXPECT_EQ(scenes.subtitleLabel()->text() == scenesNotice, shown) << scenes.subtitleLabel()->text().toStdString();
        EXPECT_EQ(library.hintLabel()->text().endsWith(libraryNotice), shown)
            << library.hintLabel()->text().toStdString();
        if (!shown) {
            EXPECT_TRUE(scenes.subtitleLabel()->text().startsWith(
                L10n::text(QStringLiteral("믹서 내장 {0}슬롯"), scenes.slotCount())));
        }
    }

    const QString scenesNotice = L10n::text(QStringLiteral("오프라인 — 씬은 믹서 안에 저장되므로 실물에 연결해야 사용 가능"));
    const QString libraryNotice = L10n::text(QStringLiteral("오프라인 — 프리셋은 믹서 안에 있어 실물에 연결해야 사용 가능"));
    std::shared_ptr<NoQuestions> dialogs_ = std::make_shared<NoQuestions>();
};

TEST_F(SceneSheetsOffline, TheDemoShowsTheOfflineNotice)
{
    session->startDemo(*m, QStringLiteral("X32"));
    ASSERT_TRUE(synced());
    ASSERT_EQ(m->status(), MixerModel::Status::connected);
    expectNotices(true);
}

TEST_F(SceneSheetsOffline, AnOfflineDocumentShowsTheOfflineNotice)
{
    const QJsonObject doc {
        { QStringLiteral("format"), QStringLiteral("dorvel-state") },
        { QStringLiteral("version"), 1 },
        { QStringLiteral("mixer"), QJsonObject { { QStringLiteral("model"), QStringLiteral("X32") } } },
        { QStringLiteral("values"),
          QJsonObject { { QStringLiteral("/ch/01/mix/fader"),
                          QJsonObject { { QStringLiteral("t"), QStringLiteral("f") }, { QStringLiteral("v"), 0.5 } } } } },
    };
    ASSERT_TRUE(session->open(file(QStringLiteral("show.dorvel"), QJsonDocument(doc).toJson()), *m, false));
    // From the start, while its console is still being read.
    expectNotices(true);

    // Closing the document takes the notice away with it.
    m->disconnectConsole();
    ASSERT_FALSE(session->running());
    expectNotices(false);
}

TEST_F(SceneSheetsOffline, AConnectedConsoleShowsNoOfflineNotice)
{
    FakeXAir::Options options;
    options.model = QStringLiteral("X32");
    options.meters = false;
    FakeXAir::Created console = FakeXAir::create(options);
    ASSERT_TRUE(console.server) << console.errorText.toStdString();
    ASSERT_TRUE(m->connectTo(QStringLiteral("127.0.0.1:") + QString::number(console.server->port()), false));
    ASSERT_TRUE(synced());
    ASSERT_EQ(m->status(), MixerModel::Status::connected);
    expectNotices(false);
}

} // namespace
