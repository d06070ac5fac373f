// Pictures of the strip area on the demo console for a person to look at:
// the X Air area at 1300 (strips fit) and 1000 (scrolled) pixels with a
// strip selected, and the X32 row, in Korean and English. Runs only when
// DORVEL_STRIP_SHOTS names a folder to write them to.
#include "Dorvel/controls/ControlsSupport.h"
#include "SimSync.h"

#include "l10n/L10n.h"
#include "controls/meters/MeterHub.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "sim/FakeXAir.h"
#include "model/BankScroll.h"
#include "strips/StripBank.h"

#include <QDir>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using controls_test::spinUntil;

struct Demo {
    std::unique_ptr<FakeXAir> console;
    std::unique_ptr<MixerModel> model;
};

Demo connect(const QString& consoleModel)
{
    Demo d;
    FakeXAir::Options o;
    o.model = consoleModel;
    o.demo = true;
    FakeXAir::Created made = FakeXAir::create(o);
    EXPECT_TRUE(made.server) << made.errorText.toStdString();
    d.console = std::move(made.server);
    d.model = std::make_unique<MixerModel>();
    d.model->link()->connect(QStringLiteral("127.0.0.1"), d.console->port(), {});
    EXPECT_TRUE(waitSynced(*d.model));
    controls_test::settle(300);
    return d;
}

void shoot(MixerModel& model, int width, int height, double scroll, const Strip& selected, const QString& file)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Theme::bg);
    window.setPalette(palette);
    window.resize(width, height);
    auto* bank = new StripBank(model, &window);
    bank->setGeometry(0, 0, width, height);
    model.setSelected(selected);
    window.show();
    controls_test::settle(100);
    BankScroll::shared().setX(scroll);
    controls_test::settle(300);
    // Without a folder the pictures are still drawn and saved, to a
    // scratch folder, so the whole strip area renders on every run.
    static QTemporaryDir scratch;
    const QString folder =
        qEnvironmentVariableIsEmpty("DORVEL_STRIP_SHOTS") ? scratch.path() : qEnvironmentVariable("DORVEL_STRIP_SHOTS");
    const QPixmap shot = window.grab();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(file)));
    // The first strips three times as large, for the details.
    const QPixmap zoom = shot.copy(0, 0, 240, height).scaled(720, height * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_TRUE(zoom.save(QDir(folder).filePath(QStringLiteral("zoom-") + file)));
}

TEST(StripAreaShots, DemoConsole)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        const QString tag = language == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        {
            Demo d = connect(QStringLiteral("XR18"));
            MeterHub::shared().attach(*d.model);
            BankScroll::shared().reset();
            shoot(*d.model, 1300, 520, 0, Strip::ch(3), QStringLiteral("xair-1300-%1.png").arg(tag));
            shoot(*d.model, 1000, 520, 120, Strip::ch(6), QStringLiteral("xair-1000-%1.png").arg(tag));
            d.model->setTarget(SendTarget::bus(2));
            shoot(*d.model, 1000, 380, 133, Strip::fxrtn(2), QStringLiteral("xair-1000-bus2-%1.png").arg(tag));
        }
        {
            Demo d = connect(QStringLiteral("X32"));
            BankScroll::shared().reset();
            shoot(*d.model, 1200, 520, 200, Strip::ch(12), QStringLiteral("x32-1200-%1.png").arg(tag));
        }
    }
    L10n::setLanguage(AppLanguage::korean);
}

} // namespace
