// The Utility sheet drawn offscreen: the X Air solo card, the X32 panel,
// the recorder with files and the diagnostics, in Korean and English. With
// DORVEL_CONTROL_SHOTS naming a folder the pictures are written there.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "console/ToolAddresses.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "utility/UtilitySheet.h"
#include "xair/SoloConfig.h"

#include <QDir>
#include <QLayout>

#include <memory>

namespace {

using namespace ControlEvents;

// Without the variable, or with an empty one, the pictures are still drawn by the callers but not
// written. The folder has to exist already, since QImage::save() does not create it, and the
// suffix of the name selects the file format.
void saveUtilityShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_CONTROL_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

class UtilityShots : public ControlFixture {
protected:
    // The sheet goes before the language is set back, so it is not alive during that change.
    void TearDown() override
    {
        sheet.reset();
        L10n::setLanguage(AppLanguage::korean);
    }
    // Plays a console that has answered everything the sheet waits for. Call it after the unread
    // pictures are taken, because the values stay in the model until build() is called again.
    void receiveTools()
    {
        for (const QString& a : ToolAddresses::unsynced(m->profile())) {
            // The kind of value is chosen from the address text. Continuous controls get a float
            // of 0.62 and the rest an integer. A new continuous tool whose address has none of
            // these parts would be sent the integer 1.
            const bool level = a.contains(QLatin1String("level")) || a.contains(QLatin1String("trim"))
                || a.contains(QLatin1String("dimatt")) || a.contains(QLatin1String("/f1"))
                || a.contains(QLatin1String("/f2")) || a.contains(QLatin1String("delaytime"));
            // A destination mask of 5 sets bits 0 and 2, so the talkback keys are drawn both lit
            // and unlit.
            hear(a, level ? OSC::Arg::f(0.62f) : OSC::Arg::i(a.endsWith(QLatin1String("destmap")) ? 5 : 1));
        }
        // The recorder's values are sent after the loop, so they win over the general ones. 754 s
        // is 12:34 and 2846 s is 47:26. The tape file has the name of the third entry below, which
        // gives the list a current row to draw.
        hear(QStringLiteral("/-stat/tape/state"), OSC::Arg::i(2));
        hear(QStringLiteral("/-stat/tape/file"), OSC::Arg::s("/REC/SERVICE_1020.wav"));
        hear(QStringLiteral("/-stat/tape/etime"), OSC::Arg::i(754));
        hear(QStringLiteral("/-stat/tape/rtime"), OSC::Arg::i(2846));
        hear(QStringLiteral("/-stat/usbmounted"), OSC::Arg::i(1));
        hear(QStringLiteral("/-stat/usb/path"), OSC::Arg::s("/REC"));
        const char* names[] = { "2024", "SERVICE_1019.wav", "SERVICE_1020.wav", "a-very-long-file-name-of-a-take.wav" };
        hear(QStringLiteral("/-stat/usb/count"), OSC::Arg::i(4));
        for (int n = 1; n <= 4; ++n) {
            // Entry numbers start at 1 and are padded to three digits, as in /-stat/usb/001/,
            // while the array starts at 0.
            const QString base = QStringLiteral("/-stat/usb/%1/").arg(n, 3, 10, QLatin1Char('0'));
            hear(base + QStringLiteral("name"), OSC::Arg::s(QString::fromLatin1(names[n - 1])));
            hear(base + QStringLiteral("type"), OSC::Arg::i(n == 1 ? 1 : 0));
        }
        m->handleSyncMissing({ QStringLiteral("/ch/01/eq/1/f"), QStringLiteral("/bus/02/config/name"),
                               QStringLiteral("/-prefs/ap/ssid"), QStringLiteral("/config/solo/dim") });
        settle();
    }
    // The events have to settle between the tab change and the grab, so that the picture shows the
    // new tab laid out.
    QImage shoot(UtilityTab tab)
    {
        sheet->setTab(tab);
        settle();
        return sheet->grab().toImage();
    }
    std::unique_ptr<UtilitySheet> sheet;
};

TEST_F(UtilityShots, EveryTabInBothLanguages)
{
    Icons::install();
    for (AppLanguage language : allAppLanguages) {
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        // The language is set before the sheet is built, so its texts are made in that language
        // from the start.
        L10n::setLanguage(language);
        for (const char* model : { "XR18", "X32" }) {
            // The old sheet has to go before build(), because it refers to the model of the
            // previous console.
            sheet.reset();
            build(QString::fromLatin1(model));
            const QString family = QString::fromLatin1(model).toLower();
            sheet = std::make_unique<UtilitySheet>(*m, QSize(1280, 800));
            sheet->show();
            settle();
            saveUtilityShot(shoot(UtilityTab::monitor), QStringLiteral("utility-%1-monitor-unread-%2.png").arg(family, tag));
            saveUtilityShot(shoot(UtilityTab::recorder), QStringLiteral("utility-%1-recorder-unread-%2.png").arg(family, tag));
            receiveTools();
            for (UtilityTab t : UtilityTabs::allCases()) {
                const QImage shot = shoot(t);
                saveUtilityShot(shot, QStringLiteral("utility-%1-%2-%3.png").arg(family, UtilityTabs::rawValue(t), tag));
                // The whole content, also what lies below the sheet's fold.
                saveUtilityShot(sheet->content()->grab().toImage(),
                                QStringLiteral("utility-%1-%2-%3-whole.png").arg(family, UtilityTabs::rawValue(t), tag));
                // The tab's content fits the sheet's inner width.
                ASSERT_NE(sheet->content(), nullptr);
                // Compares the minimum width, since the current width may merely follow the sheet.
                // On this screen the X Air sheet is 960 wide and leaves 924, and the X32 sheet is
                // 1120 wide and leaves 1084.
                EXPECT_LE(sheet->content()->layout()->minimumSize().width(), sheet->width() - 36)
                    << model << " " << UtilityTabs::rawValue(t).toStdString();
            }
        }
    }
}

} // namespace
