// The tool and Setup controls drawn offscreen, before and after the
// console's values arrive, in Korean and English. With DORVEL_CONTROL_SHOTS
// naming a folder the pictures are written there for a look.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/controls/ControlFixture.h"

#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "setup/NetTab.h"
#include "setup/PrefChoice.h"
#include "setup/PrefMenu.h"
#include "setup/PrefToggle.h"
#include "setup/SetupField.h"
#include "setup/SetupSection.h"
#include "tools/EnumMenu.h"
#include "tools/LitPair.h"
#include "tools/LitToggle.h"
#include "tools/ToolBar.h"
#include "tools/ToolRow.h"
#include "tools/UnknownNote.h"
#include "xair/IORouting.h"
#include "xair/SoloConfig.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace ControlEvents;

// An unset variable and an empty one both read as an empty string here, so either way nothing is
// written. QImage::save does not create folders, so the named one must exist already; the result
// of the save is not checked and does not decide the test.
void saveToolShot(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_CONTROL_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

// Builds one page holding a sample of each control, then feeds it values as the console would.
// buildPage() needs the model, so the test calls build() first, and receive() only makes sense
// once the page exists.
class ToolShots : public ControlFixture {
protected:
    // Owns the whole tree: every row, field and card goes into its layout and is deleted with it.
    // The controls are handed *m, so the page is dropped before build() runs again.
    std::unique_ptr<QWidget> page;
    QList<QLabel*> fixedLabels;

    void buildPage()
    {
        Icons::install();
        page = std::make_unique<QWidget>();
        page->setAutoFillBackground(true);
        QPalette bg = page->palette();
        bg.setColor(QPalette::Window, Theme::bg);
        page->setPalette(bg);
        auto* column = new QVBoxLayout(page.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);

        // Takes the third routing group, and its first output below. receive() answers under
        // /routing/aux/01, so this index and the 1 passed to src() and pos() have to keep matching
        // those two addresses.
        const IORouting::Group aux = IORouting::groups(m->profile())[2];
        auto* route = new ToolRow;
        auto* name = new QLabel(aux.label(1));
        route->add(name);
        route->add(new EnumMenu(*m, IORouting::src(aux, 1), aux.sources, 130, IORouting::pretty, aux.usable));
        route->add(new EnumMenu(*m, IORouting::pos(aux, 1), IORouting::positions(), 110));
        column->addWidget(route);

        auto* solo = new ToolRow;
        solo->add(new QLabel(QStringLiteral("Channel Solo")));
        solo->add(new LitPair(*m, QStringLiteral("/config/solo/chmode"), { "PFL", "AFL" }));
        solo->add(new LitToggle(*m, QStringLiteral("MUTE"), QStringLiteral("/config/solo/mute"), LitKey::red, 28));
        column->addWidget(solo);

        auto* level = new ToolRow;
        level->add(new QLabel(QStringLiteral("Level")));
        // The formatter turns the 0 to 1 value into whole percent: 0.62 becomes 62 and reads "62
        // %", the text the test expects after receive().
        level->add(new ToolBar(*m, QStringLiteral("/config/solo/level"), 0.75, 200,
                               [](double v) { return QString::number(v * 100, 'f', 0) + QStringLiteral(" %"); }));
        column->addWidget(level);

        column->addWidget(new UnknownNote(L10n::text(QStringLiteral("믹서 값 읽는 중 — 다 읽기 전에는 조작이 믹서로 가지 않습니다")),
                                          QString()));

        // The callback ignores the picked index, as this test only draws the control and never
        // clicks it.
        auto* rate = new PrefChoice(*m, QStringLiteral("/-prefs/clockrate"), { "44.1 kHz", "48 kHz" }, [](int) {});
        column->addWidget(SetupSection::section(QStringLiteral("Clock Rate"),
                                                L10n::text(QStringLiteral("미세 조정")), rate));
        auto* keys = new QWidget;
        auto* keyRow = new QHBoxLayout(keys);
        keyRow->setContentsMargins(0, 0, 0, 0);
        keyRow->addWidget(new PrefToggle(*m, QStringLiteral("Ch 1-2"), QStringLiteral("/config/linkcfg/hadly"),
                                         LitKey::amber, 26, 11));
        keyRow->addWidget(new PrefMenu(*m, QStringLiteral("/-prefs/usbifcmode"), { "2x2", "18x18" }, 120));
        column->addWidget(SetupSection::section(QStringLiteral("Link Preferences"), QString(), keys));
        column->addWidget(NetTab::field(QStringLiteral("IP Address"), true, new SetupField("192.168.0.50", true)));
        column->addWidget(NetTab::field(QStringLiteral("KEY"), false, new SetupField(QString(), false, true)));
        column->addWidget(NetTab::helpCard(XR18Prefs::Net::wlan));
        // The width is fixed, while the height comes from the finished layout, so this has to
        // follow the last addWidget. The test later checks that each visible child stays inside
        // this rectangle.
        page->resize(560, page->sizeHint().height());
        page->show();
        settle();
    }

    // Sends one value for each address bound in buildPage(), eight in all. A control added there
    // with a new address needs a line here, or it stays unread in the second picture too. Level
    // goes as a float, the others as integers.
    void receive()
    {
        hear(QStringLiteral("/routing/aux/01/src"), OSC::Arg::i(38));
        hear(QStringLiteral("/routing/aux/01/pos"), OSC::Arg::i(10));
        hear(QStringLiteral("/config/solo/chmode"), OSC::Arg::i(1));
        hear(QStringLiteral("/config/solo/mute"), OSC::Arg::i(1));
        hear(QStringLiteral("/config/solo/level"), OSC::Arg::f(0.62f));
        hear(QStringLiteral("/-prefs/clockrate"), OSC::Arg::i(1));
        hear(QStringLiteral("/config/linkcfg/hadly"), OSC::Arg::i(1));
        hear(QStringLiteral("/-prefs/usbifcmode"), OSC::Arg::i(1));
        settle();
    }

    // A failed ASSERT leaves the test body early with the page still alive, so it is dropped here
    // as well. The language is not part of the fixture and would carry over into later tests,
    // hence the return to Korean.
    void TearDown() override
    {
        page.reset();
        L10n::setLanguage(AppLanguage::korean);
    }
};

TEST_F(ToolShots, UnreadAndReadInBothLanguages)
{
    for (AppLanguage language : allAppLanguages) {
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        // Must come before buildPage(): the L10n texts are looked up while the page is built and
        // handed over as finished strings.
        L10n::setLanguage(language);
        build();
        buildPage();
        const QImage unread = page->grab().toImage();
        saveToolShot(unread, QStringLiteral("tools-unread-%1.png").arg(tag));
        auto* bar = page->findChild<ToolBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->labelText(), L10n::text(QStringLiteral("대기")));
        // Hidden, the keys take their new state at once instead of fading.
        page->hide();
        receive();
        page->show();
        settle();
        const QImage read = page->grab().toImage();
        saveToolShot(read, QStringLiteral("tools-read-%1.png").arg(tag));
        EXPECT_EQ(bar->labelText(), QStringLiteral("62 %"));
        EXPECT_NE(unread, read);
        // Nothing sticks out of the page.
        for (QWidget* child : page->findChildren<QWidget*>()) {
            // Hidden children are skipped, since they are not drawn and may hold a place the
            // layout never gave them.
            if (!child->isVisible())
                continue;
            // Maps through all parents into page coordinates, however deep the child sits. On the
            // 560 wide page the last column is 559, so a child 100 wide at x = 470 would end at
            // 569 and fail.
            const QRect at(child->mapTo(page.get(), QPoint(0, 0)), child->size());
            EXPECT_TRUE(page->rect().contains(at)) << child->metaObject()->className();
        }
        page.reset();
    }
}

} // namespace
