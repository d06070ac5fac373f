// The settings window's X-Touch section, bound to a controller.
#include "ControllerFixture.h"

#include "l10n/L10n.h"
#include "surface/XTouchSettingsSection.h"

#include "controls/shared/SlideSwitch.h"

#include <QLabel>

namespace {

using XTouchSettingsSectionTest = ControllerFixture;

TEST_F(XTouchSettingsSectionTest, ShowsTheSwitchAndTheDeviceOrTheCableHint)
{
    const AppLanguage language = L10n::language();
    L10n::setLanguage(AppLanguage::korean);
    midi.sources = {xtouch()}; // input only still shows the device
    make();
    XTouchSettingsSection section(*c, nullptr);
    EXPECT_TRUE(section.toggle()->isOn());
    EXPECT_EQ(section.toggle()->text(), QStringLiteral("X-TOUCH COMPACT 쓰기"));
    EXPECT_EQ(section.deviceLine()->text(), QStringLiteral("X-TOUCH COMPACT"));
    EXPECT_EQ(section.deviceLine()->textFormat(), Qt::PlainText);

    section.toggle()->click();
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(settings->value(QStringLiteral("xtouchEnabled")).toString(), QStringLiteral("false"));
    EXPECT_EQ(section.deviceLine()->text(), L10n::readable(QStringLiteral("기기 없음 — USB 연결을 확인하세요")));

    // The texts follow the language.
    L10n::setLanguage(AppLanguage::english);
    EXPECT_EQ(section.deviceLine()->text(), L10n::text(QStringLiteral("기기 없음 — USB 연결을 확인하세요")));
    EXPECT_NE(section.deviceLine()->text(), L10n::readable(QStringLiteral("기기 없음 — USB 연결을 확인하세요")));
    L10n::setLanguage(AppLanguage::korean);

    c->setEnabled(true);
    EXPECT_TRUE(section.toggle()->isOn());
    EXPECT_EQ(section.deviceLine()->text(), QStringLiteral("X-TOUCH COMPACT"));
    L10n::setLanguage(language);
}

} // namespace
