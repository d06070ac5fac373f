// The chip flow: chips fill a line left to right and wrap; one that fits
// exactly stays, one wider than the line sits alone and overflows; without
// a width everything stays on one line. As a layout its height follows the
// width it is given.
#include "Dorvel/controls/ControlsSupport.h"

#include "assistant/panel/ChipFlow.h"
#include "look/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

std::vector<QSizeF> chipSizes(std::initializer_list<qreal> widths, qreal height = 17)
{
    std::vector<QSizeF> out;
    for (qreal w : widths)
        out.emplace_back(w, height);
    return out;
}

} // namespace

TEST(ChipFlow, MeasureAndPlaceAgree)
{
    struct Case {
        const char* what;
        std::vector<QSizeF> sizes;
        std::optional<qreal> width;
        QSizeF size;
        std::vector<QPointF> at; // placed in a rect of `size` at the origin
    };
    const Case cases[] = {
        { "exact fit stays on the line", chipSizes({ 30, 30, 34 }), 100.0, { 100, 17 }, { { 0, 0 }, { 33, 0 }, { 66, 0 } } },
        { "one point more wraps", chipSizes({ 30, 30, 35 }), 100.0, { 100, 37 }, { { 0, 0 }, { 33, 0 }, { 0, 20 } } },
        { "an oversize chip sits alone and the next one starts a new line", chipSizes({ 20, 150, 20 }), 100.0, { 100, 57 },
          { { 0, 0 }, { 0, 20 }, { 0, 40 } } },
        { "oversize first chip does not open an empty line", chipSizes({ 150, 20 }), 100.0, { 100, 37 }, { { 0, 0 }, { 0, 20 } } },
        { "no width: one line without a trailing spacing", chipSizes({ 30, 30, 35 }), std::nullopt, { 101, 17 },
          { { 0, 0 }, { 33, 0 }, { 66, 0 } } },
        { "no chips", {}, 80.0, { 80, 0 }, {} },
        { "no chips and no width", {}, std::nullopt, { 0, 0 }, {} },
        { "the tallest chip sets the line height", { { 30, 17 }, { 30, 24 }, { 50, 10 } }, 70.0, { 70, 37 },
          { { 0, 0 }, { 33, 0 }, { 0, 27 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSizeF size = ChipFlow::measure(c.sizes, 3, c.width);
        EXPECT_EQ(size, c.size);
        const std::vector<QPointF> at = ChipFlow::place(c.sizes, 3, QRectF(QPointF(0, 0), size));
        EXPECT_EQ(at, c.at);
        // Placing in a shifted rect shifts every chip.
        const std::vector<QPointF> shifted = ChipFlow::place(c.sizes, 3, QRectF(QPointF(8, 5), size));
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_EQ(shifted[i], at[i] + QPointF(8, 5));
    }
}

TEST(ChipFlow, LayoutHeightFollowsWidthAndShowsAChipCloud)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::panel);
    window.setPalette(palette);
    auto* column = new QVBoxLayout(&window);
    auto* holder = new QWidget;
    auto* flow = new ChipFlow(3, holder);
    for (int n = 1; n <= 14; ++n) {
        auto* chip = new QLabel(QString::number(n).rightJustified(2, QLatin1Char('0')));
        chip->setStyleSheet(QStringLiteral("color: rgb(77,199,242); background: rgba(77,199,242,36);"
                                           "border: 1px solid rgba(77,199,242,115); border-radius: 8px; padding: 0 5px;"));
        chip->setFixedHeight(17);
        flow->addWidget(chip);
    }
    column->addWidget(holder);
    column->addStretch();
    EXPECT_GT(flow->heightForWidth(80), flow->heightForWidth(400));
    EXPECT_EQ(flow->heightForWidth(2000), 17) << "one line when wide enough";
    window.resize(180, 120);
    window.show();
    controls_test::settle(10);
    // Every chip lies inside the holder's width and none overlap.
    QRegion used;
    for (int i = 0; i < flow->count(); ++i) {
        const QRect g = flow->itemAt(i)->geometry();
        EXPECT_LE(g.right(), holder->width() - 1);
        EXPECT_FALSE(used.intersects(g));
        used += g;
    }
    EXPECT_GE(holder->height(), flow->heightForWidth(holder->width()));
    controls_test::keepShot(window.grab(), QStringLiteral("chip-flow.png"));
}
