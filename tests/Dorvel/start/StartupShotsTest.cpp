// The start screen drawn offscreen in Korean and English: the choice, demo
// and idle cards, the connection card listing a simulated console, and the
// same card with its network hints. Every text must fit where it is drawn.
// With DORVEL_START_SHOTS naming a folder the pictures are written there
// for a look.
#include "StartupFixture.h"

#include "sim/FakeXAir.h"
#include "l10n/L10n.h"
#include "shell/DorvelApp.h"
#include "start/StartCard.h"
#include "start/StartupCard.h"
#include "start/StartupOption.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

void save(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_START_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name));
}

// Each label shows its whole text: one line fits its width, a wrapping one
// gets the height it needs.
void expectLabelsFit(QWidget* root, const char* shot)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty())
            continue;
        const QFontMetrics fm(label->font());
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << shot << ": " << label->text().toStdString();
        } else {
            EXPECT_GE(label->width(), fm.horizontalAdvance(label->text()))
                << shot << ": " << label->text().toStdString();
        }
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(root) && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << shot << ": " << button->text().toStdString();
        }
    }
}

class StartupShotsTest : public StartupFixture {
protected:
    // The program's own colours for Qt's controls, as at launch.
    void SetUp() override
    {
        StartupFixture::SetUp();
        QApplication::setPalette(DorvelApp::darkPalette());
    }
    const QPalette original = QApplication::palette();
    // Nested layouts settle over a few turns of the event loop.
    static void settle()
    {
        for (int k = 0; k < 4; ++k)
            QApplication::processEvents();
    }
    void TearDown() override
    {
        QApplication::setPalette(original);
        L10n::setLanguage(AppLanguage::korean);
        StartupFixture::TearDown();
    }
};

TEST_F(StartupShotsTest, CardsInKoreanAndEnglish)
{
    FakeXAir::Options options;
    options.meters = false;
    FakeXAir::Created sim = FakeXAir::create(options);
    ASSERT_TRUE(sim.server);

    for (AppLanguage language : allAppLanguages) {
        L10n::setLanguage(language);
        const QString suffix = language == AppLanguage::korean ? QStringLiteral("-ko.png") : QStringLiteral("-en.png");
        m->handleStatus(MixerModel::Status::off, std::nullopt);
        m->discover();
        m->setStartupRoute(StartupRoute::choices);
        show();

        expectLabelsFit(workspace, "choices");
        for (StartupOption* option : shown<StartupCard>()->options())
            EXPECT_LE(option->contentHeight(), StartupOption::tileHeight) << option->title().toStdString();
        save(window.get(), QStringLiteral("startup-choices") + suffix);

        m->setStartupRoute(StartupRoute::demo);
        settle();
        expectLabelsFit(workspace, "demo");
        for (StartupOption* option : shown<StartupCard>()->options())
            EXPECT_LE(option->contentHeight(), StartupOption::tileHeight) << option->title().toStdString();
        save(window.get(), QStringLiteral("startup-demo") + suffix);

        m->setStartupRoute(StartupRoute::idle);
        settle();
        expectLabelsFit(workspace, "idle");
        save(window.get(), QStringLiteral("startup-idle") + suffix);

        // The simulated console as discovery would list it, with the
        // address of a console last used elsewhere.
        m->setHost(QStringLiteral("192.168.1.40"));
        m->recordFound(MixerInfo { QStringLiteral("127.0.0.1"), sim.server->port(), sim.server->name(),
                                   sim.server->model(), QStringLiteral("1.22") });
        m->setStartupRoute(StartupRoute::connection);
        settle();
        auto* card = shown<StartCard>();
        ASSERT_TRUE(card);
        card->setWallClock([] { return int64_t(1); });
        card->setInterfaces(
            [] {
                return std::vector<UDPSocket::NamedAddress> {
                    { QStringLiteral("wlp2s0"), QStringLiteral("192.168.0.23") },
                    { QStringLiteral("enp3s0"), QStringLiteral("10.0.0.5") },
                };
            },
            [] {
                return std::vector<UDPSocket::AddressMask> {
                    { QStringLiteral("192.168.0.23"), QStringLiteral("255.255.255.0") },
                    { QStringLiteral("10.0.0.5"), QStringLiteral("255.255.255.0") },
                };
            });
        settle();
        ASSERT_EQ(card->foundRows().size(), 1u);
        expectLabelsFit(card, "connection");
        save(window.get(), QStringLiteral("startcard-found") + suffix);

        // Still trying the last console after four seconds: the hints.
        m->handleStatus(MixerModel::Status::connecting, std::nullopt);
        clock.advance(5);
        card->tick();
        settle();
        ASSERT_TRUE(card->hints()->isVisible());
        expectLabelsFit(card, "hints");
        EXPECT_LE(card->sizeHint().height(), window->height());
        save(window.get(), QStringLiteral("startcard-hints") + suffix);
        window.reset();
    }
}

} // namespace
