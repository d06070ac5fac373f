// A window made smaller through the window system lays its pages out as a
// window opened at the smaller size: every shown widget stands where it
// stands in the fresh window.
#include "RealDemo.h"
#include "RealWindow.h"
#include "WidgetPlaces.h"

#include "model/MixerModel.h"
#include "shell/MainWindow.h"
#include "strips/X32Row.h"

#include <QApplication>

#include <gtest/gtest.h>


namespace {

using namespace RealWindow;

struct Resize {
    const char* model;
    QSize from;
    QSize to;
    AppLanguage language;
};

// The starting height is left out: 1600 by 980 to 1280 by 772 in Korean gives
// X32_1600to1280x772_ko. Rows that differ only in that height would get the same name, which gtest
// rejects.
std::string nameOf(const Resize& r)
{
    return std::string(r.model) + "_" + std::to_string(r.from.width()) + "to" + std::to_string(r.to.width()) + "x"
        + std::to_string(r.to.height()) + (r.language == AppLanguage::english ? "_en" : "_ko");
}
void PrintTo(const Resize& r, std::ostream* os)
{
    *os << nameOf(r);
}

// Where every shown widget of the window stands, by its place in the tree.
QStringList geometryOf(QWidget* window)
{
    for (X32Row* row : window->findChildren<X32Row*>()) {
        // Mounts until the row reports nothing more, so that both windows are compared with their
        // rows equally far along and not at a point that depends on timing.
        while (row->mountNext()) { }
    }
    settle();
    return widgetPlaces(window);
}

class RealWindowResize : public RealWindowTestP<Resize> {};

TEST_P(RealWindowResize, AWindowMadeSmallerLaysOutAsAFreshOne)
{
    const Resize r = GetParam();
    const std::vector<Page> pages { Page::channel, Page::sends, Page::main };
    std::vector<QStringList> resized;
    {
        // This block ends the first demo before the fresh one starts; only the lists of places
        // outlive it.
        RealDemo demo;
        ASSERT_TRUE(demo.start(QString::fromLatin1(r.model), r.from, r.language));
        for (const Page page : pages) {
            // Goes back to the large size before each page, since the previous round left the
            // window small. Otherwise the later pages would be opened at the small size and their
            // shrinking would not be tested.
            ASSERT_TRUE(demo.resize(r.from));
            demo.model().setPage(page);
            settle(12);
            ASSERT_TRUE(demo.resize(r.to));
            resized.push_back(geometryOf(&demo.main()));
            keep(demo.shot(), QStringLiteral("real-resized-%1-%2.png").arg(QString::fromStdString(nameOf(r)), Pages::rawValue(page)));
        }
    }
    RealDemo demo;
    ASSERT_TRUE(demo.start(QString::fromLatin1(r.model), r.to, r.language));
    for (size_t p = 0; p < pages.size(); ++p) {
        demo.model().setPage(pages[p]);
        settle(12);
        const QStringList fresh = geometryOf(&demo.main());
        keep(demo.shot(), QStringLiteral("real-fresh-%1-%2.png").arg(QString::fromStdString(nameOf(r)), Pages::rawValue(pages[p])));
        QStringList differ;
        // Runs to the end of the longer list; value() gives an empty string past the end of the
        // shorter, so an extra widget shows as a difference. The report stops at 12 lines, fresh
        // place first, because one added widget can shift all the pairs after it.
        for (qsizetype k = 0; k < std::max(fresh.size(), resized[p].size()) && differ.size() < 12; ++k) {
            const QString a = fresh.value(k), b = resized[p].value(k);
            if (a != b)
                differ << a + QStringLiteral("  →  ") + b;
        }
        EXPECT_TRUE(differ.isEmpty()) << Pages::rawValue(pages[p]).toStdString() << "\n"
                                      << differ.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, RealWindowResize,
                         ::testing::Values(Resize { "X32", { 1600, 980 }, { 1280, 772 }, AppLanguage::korean },
                                           Resize { "XR18", { 1600, 980 }, { 1280, 772 }, AppLanguage::english }),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
