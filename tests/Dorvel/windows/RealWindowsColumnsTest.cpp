// Views of side-by-side columns on a real window system (the sends and
// matrix sends, the effect slots): at the laptop size, in both languages,
// every column shows whole or not at all, and a slot's name keeps its
// number and its effect's type.
#include "LayoutProbe.h"
#include "RealDemo.h"
#include "RealWindow.h"

#include "model/MixerModel.h"
#include "model/Page.h"
#include "controls/ShrinkLabel.h"
#include "pages/fx/X32FXColumn.h"
#include "shell/MainWindow.h"
#include "shell/PageViewport.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

class RealWindowColumns : public RealWindowTestP<DemoCase> {};

TEST_P(RealWindowColumns, EveryColumnShowsWhole)
{
    const DemoCase c = GetParam();
    RealDemo demo;
    ASSERT_TRUE(demo.start(c));
    MixerModel& m = demo.model();
    const QString tag = QString::fromStdString(demoCaseName(c));
    struct View {
        Page page;
        Strip strip;
        const char* name;
    };
    for (const View& v : { View { Page::sends, Strip::ch(1), "sends" }, View { Page::sends, Strip::bus(1), "matrix" },
                           View { Page::fx, Strip::ch(1), "fx" } }) {
        m.setSelected(v.strip);
        m.setPage(v.page);
        settle(20);
        keep(demo.shot(), QStringLiteral("real-columns-%1-%2.png").arg(tag, QLatin1String(v.name)));
        // At the start, partway and at the end of the page's scrolling.
        PageViewport* viewport = demo.find<PageViewport>();
        QScrollBar* bar = viewport ? viewport->horizontalScrollBar() : nullptr;
        const int stops = bar && bar->maximum() > 0 ? 3 : 1;
        for (int k = 0; k < stops; ++k) {
            if (bar)
                bar->setValue(bar->maximum() * k / 2 + (k == 1 ? 7 : 0));
            settle(8);
            QStringList slivers;
            for (const QString& fault : LayoutProbe::faults(&demo.main())) {
                if (fault.startsWith(QLatin1String("sliver")))
                    slivers << fault;
            }
            EXPECT_TRUE(slivers.isEmpty()) << v.name << " scrolled to " << (bar ? bar->value() : 0) << "\n"
                                           << slivers.join(QLatin1Char('\n')).toStdString();
        }
        if (bar)
            bar->setValue(0);
        // A slot's return name beside its number and type: whole or none.
        for (X32FXColumn* column : shownAll<X32FXColumn>()) {
            const ShrinkLabel* name = column->nameLabel();
            EXPECT_TRUE(name->text().isEmpty() || name->text() == name->fullText())
                << "slot " << column->slot() << " shows \"" << name->text().toStdString() << "\" of \""
                << name->fullText().toStdString() << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowColumns,
                         ::testing::Values(DemoCase { "X32", { 1280, 800 }, AppLanguage::korean },
                                           DemoCase { "X32", { 1280, 800 }, AppLanguage::english }),
                         [](const auto& info) { return demoCaseName(info.param); });

} // namespace
