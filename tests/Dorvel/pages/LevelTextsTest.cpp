// Every view and tool that shows a level in dB writes the program's one
// level text: tenths of a dB at every level, "-∞" for a closed fader, so
// that a text read off any of them, typed or proposed back, stands for
// the very fader step it was read from.
#include "console/Human.h"
#include "console/HumanUnits.h"
#include "console/Law.h"
#include "console/MixerProfile.h"
#include "controls/ValueText.h"
#include "controls/channel/ChSendBar.h"
#include "pages/sends/SendsPage.h"
#include "setup/MonitorTab.h"
#include "strips/FaderReadout.h"
#include "utility/X32MonitorPanel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(LevelTexts, EveryViewWritesTenthsOfADb)
{
    const struct {
        const char* where;
        std::function<QString(double position)> text;
        bool unit; // followed by " dB"
    } views[] = {
        { "the Channel page's send bars", [](double p) { return ChSendBar::levelText(true, p); }, false },
        { "the Sends page", [](double p) { return SendsPage::levelText(p); }, true },
        { "the X32 monitor panel", [](double p) { return X32MonitorPanel::levelText(p); }, true },
        { "the Setup sheet's monitor tab", [](double p) { return MonitorTab::levelText(p); }, true },
        { "a value text of a level", [](double p) { return ValueText::level(p, false); }, false },
        { "the AI's descriptions",
          [](double p) {
              return Human::describe(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(float(p)), {}, MixerProfile::xr18());
          },
          true },
    };
    const struct {
        double dB;
        const char* text;
    } levels[] = {
        { -12.5, "-12.5" }, { -15.0, "-15.0" }, { -60.0, "-60.0" }, { -3.2, "-3.2" }, { 0.0, "0.0" },
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.where);
        for (const auto& level : levels) {
            const double position = Law::faderValue(level.dB);
            const QString want = QString::fromUtf8(level.text) + (view.unit ? QStringLiteral(" dB") : QString());
            EXPECT_EQ(view.text(position).toStdString(), want.toStdString());
            // Read back, the text is the same fader step.
            const std::optional<double> back = Human::parseNumber(view.text(position), Human::unitOf(MixerProfile::xr18().kind(QStringLiteral("/ch/01/mix/fader")))).number;
            ASSERT_TRUE(back.has_value()) << view.text(position).toStdString();
            EXPECT_NEAR(*back, level.dB, 0.05);
        }
        EXPECT_TRUE(view.text(0.0).startsWith(QStringLiteral("-∞"))) << view.text(0.0).toStdString();
    }
}

} // namespace
