// The In/Out sheet drawn offscreen on both console families, before and
// after the console's values arrive, in Korean and English. With
// DORVEL_INOUT_SHOTS naming a folder the pictures are written there for a
// look; the test itself checks that every page lays out within the sheet.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "console/ToolAddresses.h"
#include "inout/InOutSheet.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "sim/FakeXAir.h"
#include "xair/IORouting.h"
#include "xair/XR18Choices.h"

#include <QAbstractButton>
#include <QDir>
#include <QRegularExpression>
#include <QScrollArea>

namespace {

using namespace ControlEvents;

// Renders the sheet on each tab that the console offers and measures the laid-out widgets, so a
// title or page that outgrows its space fails without a look at the pictures. shoot() makes two
// passes over both languages and the offered tabs, and arrive() fills the model between them. Each
// picture comes from a newly built sheet whose first tab is forced through the static capture tab.
// The measurements run whether or not a folder for the files is named.
class InOutShots : public ControlFixture {
protected:
    // What the demo console would answer for the sheet's addresses.
    void arrive()
    {
        const MixerProfile& profile = m->profile();
        // No simulated console runs here. Its demo tables are filled directly, and the X Air
        // routing values need a second call on top of the first.
        FakeXAir::Values values;
        if (profile.isX32()) {
            FakeXAir::demoX32(values, profile, QStringLiteral("DEMO"));
        } else {
            FakeXAir::demo(values, profile, QStringLiteral("DEMO"));
            FakeXAir::demoRouting(values, profile);
        }
        QStringList wanted = ToolAddresses::unsynced(profile);
        for (const Strip& s : profile.inputs()) {
            // The sheet also shows input sources and names, which are therefore added to the tool
            // addresses. The USB return switch and trim are added for X Air models only.
            wanted << s.base() + QStringLiteral("/config/insrc") << s.base() + QStringLiteral("/config/name");
            if (!profile.isX32())
                wanted << s.base() + QStringLiteral("/preamp/rtnsw") << s.base() + QStringLiteral("/preamp/rtntrim");
        }
        MixerModel::Values batch;
        // An address that the demo tables leave out gets the simulator's default value, so no
        // wanted address stays unread.
        for (const QString& a : wanted)
            batch.emplace_back(a, values.value(a, FakeXAir::defaultValue(a, profile)));
        m->apply(batch);
        settle();
    }
    void shoot(const QString& family)
    {
        Icons::install();
        const QString folder = qEnvironmentVariable("DORVEL_INOUT_SHOTS");
        // The order cannot be swapped: once applied, the values stay in the model and the unread
        // look is gone.
        for (int phase = 0; phase < 2; ++phase) {
            if (phase == 1)
                arrive();
            for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
                L10n::setLanguage(language);
                for (InOutSheet::Tab tab : InOutSheet::tabs(m->profile())) {
                    // The constructor picks its first page from this setting. It is cleared
                    // straight afterwards so that it cannot reach a later sheet.
                    InOutSheet::captureTab = tab;
                    InOutSheet sheet(*m);
                    InOutSheet::captureTab.reset();
                    sheet.show();
                    settle();
                    const QImage image = sheet.grab().toImage();
                    // No tab title is cut short, and every page fits the sheet's width.
                    for (QAbstractButton* b : sheet.tabButtons())
                        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
                    // Keeps 18 pixels free on the right: on a sheet 1000 wide the page may reach
                    // 982, on one 1180 wide 1162.
                    EXPECT_LE(sheet.page()->geometry().right(), sheet.width() - 18) << InOutSheet::rawValue(tab).toStdString();
                    if (auto* area = qobject_cast<QScrollArea*>(sheet.page()); area && area->widget()) {
                        // Content that needs more than the viewport could only be reached by
                        // scrolling sideways. One pixel of slack is allowed.
                        EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width() + 1)
                            << InOutSheet::rawValue(tab).toStdString();
                    }
                    if (!folder.isEmpty()) {
                        QString name = InOutSheet::rawValue(tab);
                        // Each run of other characters becomes a single hyphen, so "AES · Rec"
                        // turns into "AES-Rec", as in x32-AES-Rec-before-ko.png.
                        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
                        image.save(QDir(folder).filePath(QStringLiteral("%1-%2-%3-%4.png")
                                                             .arg(family, name,
                                                                  phase ? QStringLiteral("after") : QStringLiteral("before"),
                                                                  language == AppLanguage::korean ? QStringLiteral("ko")
                                                                                                  : QStringLiteral("en"))));
                    }
                }
            }
        }
        // The language is global and would otherwise stay English for the tests that follow.
        L10n::setLanguage(AppLanguage::korean);
    }
};

TEST_F(InOutShots, XAirPages)
{
    shoot(QStringLiteral("xr18"));
}

TEST_F(InOutShots, X32Pages)
{
    build(QStringLiteral("X32"));
    shoot(QStringLiteral("x32"));
}

} // namespace
