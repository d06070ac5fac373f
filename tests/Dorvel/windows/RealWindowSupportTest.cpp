// The support window on a real window system, in the language it opens in
// and after a switch to the other one: every line of its texts shows whole,
// with the fonts and the sizing the X server gives it, and the screen shows
// what the window paints.
#include "LayoutProbe.h"
#include "ParamNames.h"
#include "RealDemo.h"
#include "RealWindow.h"

#include "l10n/LanguageSettings.h"
#include "shell/DorvelApp.h"

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

class RealWindowSupport : public RealWindowTestP<AppLanguage> {};

TEST_P(RealWindowSupport, EveryLineShowsWholeInBothLanguages)
{
    const AppLanguage first = GetParam();
    const AppLanguage second = first == AppLanguage::english ? AppLanguage::korean : AppLanguage::english;
    RealDemo demo;
    ASSERT_TRUE(demo.start(QStringLiteral("XR18"), { 1280, 800 }, first));
    QWidget* support = demo.app().openWindow(QStringLiteral("dorvel-support"));
    ASSERT_TRUE(exposed(support));
    for (const AppLanguage language : { first, second }) {
        LanguageSettings::shared().setLanguage(language);
        settle(20);
        const QString tag = language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
        const QImage shown = screen(globalRect(support));
        keep(shown, QStringLiteral("real-support-%1-%2.png").arg(first == AppLanguage::english ? "en" : "ko", tag));
        const QStringList faults = LayoutProbe::faultsWithPainted(support);
        EXPECT_TRUE(faults.isEmpty()) << tag.toStdString() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
        bool painted = false;
        for (const LayoutProbe::Painted& p : LayoutProbe::painted(support)) {
            painted = true;
            EXPECT_TRUE(p.whole) << tag.toStdString() << " \"" << p.item.text.toStdString() << "\"";
        }
        EXPECT_TRUE(painted) << tag.toStdString();
        const QImage drawn = support->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size()) << tag.toStdString();
        EXPECT_LT(differing(shown, drawn), 0.02) << tag.toStdString() << ": the screen shows less than the window paints";
    }
    support->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, RealWindowSupport, ::testing::Values(AppLanguage::korean, AppLanguage::english),
                         [](const auto& info) { return std::string(info.param == AppLanguage::english ? "English" : "Korean"); });

} // namespace
