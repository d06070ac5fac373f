// The four preference tabs drawn offscreen before and after the console's
// values arrive, on both families, in Korean and English, with an open
// question. With DORVEL_CONTROL_SHOTS naming a folder the pictures are
// written there for a look.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "console/ToolAddresses.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "setup/AudioMidiTab.h"
#include "setup/GUIPrefsTab.h"
#include "setup/MonitorTab.h"
#include "setup/PrefAsk.h"
#include "setup/X32MixerTab.h"
#include "x32/X32Tools.h"
#include "xair/SoloConfig.h"
#include "xair/XR18Prefs.h"

#include <QDir>
#include <QMessageBox>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using namespace ControlEvents;

// Without the variable, or with an empty one, no file is written, while the layout checks in
// shoot() still run.
void saveSetupShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_CONTROL_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

// Each picture starts with shoot(), which puts a new tab on a page. receiveAll() then feeds values
// to that same tab, and the test grabs the page again for the state after reading.
class SetupTabShots : public ControlFixture {
protected:
    void TearDown() override
    {
        // The page goes first, so no tab is alive when the language is set back to Korean for the
        // tests that follow.
        page.reset();
        L10n::setLanguage(AppLanguage::korean);
    }
    // The tab on the sheet's background at the size the sheet gives it.
    QImage shoot(QWidget* tab, QSize size)
    {
        // Assigning a new page deletes the previous one together with its tab.
        page = std::make_unique<QWidget>();
        page->setAutoFillBackground(true);
        QPalette bg = page->palette();
        bg.setColor(QPalette::Window, Theme::bg);
        page->setPalette(bg);
        auto* column = new QVBoxLayout(page.get());
        // With 16 pixels on each side, a page of 1080 x 640 leaves the tab 1048 x 608. The minimum
        // sizes checked below include these margins.
        column->setContentsMargins(16, 16, 16, 16);
        // The layout makes the page the tab's parent. The page therefore owns the bare pointer the
        // tests pass in, and page.reset() deletes the tab.
        column->addWidget(tab);
        page->resize(size);
        page->show();
        settle();
        // Nothing is squeezed below what it needs.
        EXPECT_LE(page->minimumSizeHint().width(), size.width()) << tab->objectName().toStdString();
        EXPECT_LE(page->minimumSizeHint().height(), size.height()) << tab->objectName().toStdString();
        return page->grab().toImage();
    }
    void receiveAll(const QStringList& addresses)
    {
        // The address decides the type of the argument: names with level, trim or dimatt get the
        // float 0.62, the others an integer. The MIDI mask gets 9 = 8 + 1, so bits 0 and 3 are on,
        // and the rest get 1.
        for (const QString& a : addresses)
            hear(a, a.contains(QLatin1String("level")) || a.contains(QLatin1String("trim"))
                            || a.contains(QLatin1String("dimatt"))
                        ? OSC::Arg::f(0.62f)
                        : OSC::Arg::i(a.endsWith(QLatin1String("midiconfig")) ? 9 : 1));
        settle();
    }
    std::unique_ptr<QWidget> page;
};

TEST_F(SetupTabShots, EveryTabInBothLanguages)
{
    Icons::install();
    const QSize size(1080, 640);
    for (AppLanguage language : allAppLanguages) {
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        // Set before the tabs are built, so their texts are made in the language named by the
        // file's tag.
        L10n::setLanguage(language);

        build(QStringLiteral("XR18"));
        saveSetupShot(shoot(new AudioMidiTab(*m), size), QStringLiteral("setup-audio-unread-%1.png").arg(tag));
        QStringList xair = XR18Prefs::setupAddresses();
        for (const QString& p : m->profile().chLinkPairs())
            xair << QStringLiteral("/config/chlink/") + p;
        for (const QString& p : m->profile().busLinkPairs())
            xair << QStringLiteral("/config/buslink/") + p;
        receiveAll(xair);
        saveSetupShot(page->grab().toImage(), QStringLiteral("setup-audio-read-%1.png").arg(tag));
        // The tab was built on *m, so it is deleted before the next tab or the next build() takes
        // its place.
        page.reset();
        saveSetupShot(shoot(new MonitorTab(*m), size), QStringLiteral("setup-monitor-unread-%1.png").arg(tag));
        receiveAll(SoloConfig::addresses());
        saveSetupShot(page->grab().toImage(), QStringLiteral("setup-monitor-read-%1.png").arg(tag));
        page.reset();
        saveSetupShot(shoot(new GUIPrefsTab, size), QStringLiteral("setup-gui-%1.png").arg(tag));
        page.reset();

        build(QStringLiteral("X32"));
        saveSetupShot(shoot(new X32MixerTab(*m), size), QStringLiteral("setup-x32-unread-%1.png").arg(tag));
        receiveAll(X32::toolAddresses() + X32::Prefs::all());
        QStringList links;
        // pairs(32) gives sixteen pairs for every prefix, 80 addresses in all. That is more than
        // the console has outside the channels, so some of these values have no switch.
        for (const char* prefix : { "chlink", "auxlink", "fxlink", "buslink", "mtxlink" })
            for (const QString& p : X32MixerTab::pairs(32))
                links << QStringLiteral("/config/%1/").arg(QLatin1String(prefix)) + p;
        receiveAll(links);
        saveSetupShot(page->grab().toImage(), QStringLiteral("setup-x32-read-%1.png").arg(tag));
        page.reset();

        // The box has no parent, so the pointer owns it. It is opened with show(), which returns
        // at once, where exec() would wait for an answer.
        std::unique_ptr<QMessageBox> box(PrefAsk::box(nullptr, AudioMidiTab::clockQuestion(1)));
        box->show();
        settle();
        saveSetupShot(box->grab().toImage(), QStringLiteral("setup-question-%1.png").arg(tag));
        EXPECT_TRUE(box->text().contains(QStringLiteral("44.1 kHz")));
    }
}

} // namespace
