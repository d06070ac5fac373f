// The rules of the FX tours, the preset capture's composite and the AI
// queue report.
#include "harness/FXTours.h"
#include "harness/HarnessStaged.h"
#include "harness/PresetCapture.h"

#include "fx/FXTable.h"
#include "xair/XR18Choices.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QPalette>

namespace {

// Checks helpers of the harness by their results, without running a tour. Most cases are tables of
// input and expected output: type lists read from text, parameter writes for an effect's second
// page, and values for seeding a slot. The function here gives the indexes of the whole type list,
// 0 to 60, which is what a text without a usable number must fall back to. The composite test
// builds real windows with known plain colours, so that blended pixels can be worked out by hand.
std::vector<int> every()
{
    std::vector<int> all;
    for (int t = 0; t < XR18::fxTypes().size(); ++t)
        all.push_back(t);
    return all;
}

TEST(FXTours, TypeListTakesWholeNumbersInsideTheTypeList)
{
    // The rows below depend on this size: 60 is the last valid index and 61 the first one outside.
    ASSERT_EQ(XR18::fxTypes().size(), 61);
    // The text is split at commas and a piece that doesn't fit is dropped by itself, while order
    // and repeats stay. When nothing is left, as with "99", the result is the full list and not an
    // empty one.
    const struct {
        QString value;
        std::vector<int> types;
    } cases[] = {
        { QStringLiteral("3,x,,7"), { 3, 7 } },
        { QStringLiteral("7,7,+5"), { 7, 7, 5 } },
        { QStringLiteral(" 7,8 ,9"), { 9 } },       // nothing trimmed
        { QStringLiteral("-1,61,60,1e1"), { 60 } }, // outside the list, not whole
        { QString(), every() },
        { QStringLiteral("x,,"), every() },
        { QStringLiteral("99"), every() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FXTours::typeList(c.value), c.types) << c.value.toStdString();
}

TEST(FXTours, SecondPageByLCDOrSecondRackSide)
{
    auto number = [](const char* code) { return int(XR18::fxTypes().indexOf(QLatin1String(code))); };
    // Looks into the type without a check, so it may be called only with an index that is in the
    // table.
    auto count = [](int t) { return int(FXTable::type(t)->params.size()); };
    const int hall = number("HALL");
    const int fac2 = number("FAC2");
    const int fac1m = number("FAC1M");
    // Parameters count from 1. With 14 parameters, for example, side B would start at 14 − 7 + 1 =
    // 8, and the write goes to the one after it, 9. FAC1M counts back 6 instead of 7.
    const struct {
        int type;
        std::vector<std::pair<int, double>> writes;
    } cases[] = {
        { hall, { { 7, 0.3 } } },                  // a rack face with an LCD
        { fac2, { { count(fac2) - 7 + 2, 0.8 } } }, // two sides, side B from parameter count - 7 + 1
        { fac1m, { { count(fac1m) - 6 + 2, 0.8 } } },
        { number("PLAT"), {} },
        { number("VRM"), {} },
        { -1, {} },
        { 61, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FXTours::pageTwo(c.type), c.writes) << c.type;
}

TEST(FXTours, SeedingSkipsSlotOnesTypeAndListParameters)
{
    using Rows = std::vector<std::pair<int, double>>;
    // Type 7 is in slot one, so its row is missing; with 0 the row of 0 is. Type 5 has no row of
    // its own, so all four stay.
    EXPECT_EQ(FXTours::candidates(7), (Rows { { 0, 0.8 }, { 11, 0.2 }, { 38, 0.7 } }));
    EXPECT_EQ(FXTours::candidates(0), (Rows { { 7, 0.3 }, { 11, 0.2 }, { 38, 0.7 } }));
    EXPECT_EQ(FXTours::candidates(5), (Rows { { 0, 0.8 }, { 7, 0.3 }, { 11, 0.2 }, { 38, 0.7 } }));

    FXType type;
    for (const char* kind : { "lin", "list", "log", "lin", "list", "lin" })
    {
        FXParam param;
        param.n = QStringLiteral("p");
        param.k = QLatin1String(kind);
        type.params.push_back(param);
    }
    // The value rises by 0.13 per parameter, and the lists at 2 and 5 count as steps although they
    // get no value: parameter 4 has 0.8 + 3 × 0.13 = 1.19, which wraps to 0.19.
    const std::vector<std::pair<int, float>> values = FXTours::seedValues(type, 0.8);
    // 0.8, (list), 1.06, 1.19, (list), 1.45: the fractions.
    const std::vector<int> params { 1, 3, 4, 6 };
    const std::vector<float> expected { 0.8f, 0.06f, 0.19f, 0.45f };
    ASSERT_EQ(values.size(), params.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].first, params[i]);
        EXPECT_NEAR(values[i].second, expected[i], 1e-5);
    }
}

QWidget* plain(QWidget* w, QColor colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    // A child widget does not paint its palette's window colour by itself; without this the white
    // content would not be certain.
    w->setAutoFillBackground(true);
    return w;
}

TEST(PresetCapture, TwoSheetsDimTheWindowTwiceAndTheFirstSheetOnce)
{
    QMainWindow main;
    main.setCentralWidget(plain(new QWidget, Qt::white));
    main.resize(400, 300);
    main.show();
    auto* sheet = new QDialog(&main);
    plain(sheet, QColor(200, 0, 0));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setFixedSize(200, 150);
    sheet->show();
    auto* confirm = new QDialog(sheet);
    plain(confirm, QColor(0, 200, 0));
    confirm->setWindowModality(Qt::WindowModal);
    confirm->setFixedSize(80, 60);
    confirm->show();
    const QPoint origin = main.centralWidget()->mapToGlobal(QPoint(0, 0));
    // Relative to the content, the sheet now covers x 100 to 299 and y 50 to 199, the confirmation
    // x 150 to 229 and y 100 to 159. The sampled points follow from this: (10, 10) lies outside
    // both, (110, 60) on the sheet alone and (190, 130) on the confirmation.
    sheet->move(origin + QPoint(100, 50));
    confirm->move(origin + QPoint(150, 100));

    const QImage image = PresetCapture::composite(&main);
    ASSERT_EQ(image.size(), QSize(400, 300));
    // Allows 2 steps per channel for rounding, since blending twice gives fractions such as 143.4.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
            && std::abs(a.blue() - b.blue()) <= 2;
    };
    // 255 × 0.75 × 0.75; 200 × 0.75; the top sheet as it is.
    EXPECT_TRUE(near(image.pixelColor(10, 10), QColor(143, 143, 143))) << image.pixelColor(10, 10).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(110, 60), QColor(150, 0, 0))) << image.pixelColor(110, 60).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(190, 130), QColor(0, 200, 0)));
    // The outline: white at 18 % over each sheet's own edge.
    const QPoint edge = confirm->mapToGlobal(QPoint(0, 30)) - origin;
    // White at 18 % over (0, 200, 0): 0.18 × 255 = 46 for red and blue, 200 + 0.18 × 55 = 210 for
    // green. One pixel further left the dimmed sheet is unchanged, so the outline lies inside the
    // edge.
    EXPECT_TRUE(near(image.pixelColor(edge), QColor(46, 210, 46))) << image.pixelColor(edge).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(edge - QPoint(1, 0)), QColor(150, 0, 0)));

    // Without sheets: the content alone.
    delete sheet;
    EXPECT_TRUE(near(PresetCapture::composite(&main).pixelColor(10, 10), Qt::white));
}

TEST(HarnessStaged, QueueReportKeepsItsKeysInOrder)
{
    const QByteArray report = HarnessStaged::queueReport(1, false);
    const QJsonObject o = QJsonDocument::fromJson(report).object();
    // The fallback of -1 tells a missing key from a real 0.
    EXPECT_EQ(o.value(QStringLiteral("queued")).toInt(-1), 1);
    EXPECT_EQ(o.value(QStringLiteral("applying")), QJsonValue(false));
    EXPECT_EQ(o.value(QStringLiteral("realAIRequests")).toInt(-1), 0);
    EXPECT_EQ(o.value(QStringLiteral("mixerWrites")).toInt(-1), 0);
    // The order is checked in the raw text because a parsed QJsonObject sorts its keys and would
    // hide it.
    EXPECT_LT(report.indexOf("queued"), report.indexOf("applying"));
    EXPECT_LT(report.indexOf("applying"), report.indexOf("realAIRequests"));
    EXPECT_LT(report.indexOf("realAIRequests"), report.indexOf("mixerWrites"));
}

} // namespace
