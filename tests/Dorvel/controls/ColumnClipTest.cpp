// Column views scrolled a step at a time by their bar, the wheel and the
// bar's arrows: a column of a marked row (a send, a matrix, a strip), the
// tap names drawn over the columns, a meter's number, a row of meters with
// its scale and the meter page's tab keys show whole or not at all, with no
// hole where a piece went, and a view cut on one side ends at the edge of
// its last whole column, not in an empty stretch of card.
#include "Dorvel/controls/ControlFixture.h"

#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "controls/ProxyHost.h"
#include "controls/canvas/LiveCanvasView.h"
#include "look/LayoutMarks.h"
#include "pages/meter/MeterPage.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/TapGrid.h"
#include "controls/shared/LitKey.h"
#include "shell/PageViewport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace ControlEvents;

// One column view: the page (or row) it scrolls, the least size the page
// takes, and the view's own size, smaller than that.
struct ScrollCase {
    const char* name;
    const char* model;
    std::function<QWidget*(MixerModel&)> make;
    QSizeF minimum;
    QSize view;
};

void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << c.name;
}

// A row of strips as the strip rows build theirs: fixed-width columns side
// by side in a plain scroll area.
QWidget* stripRow(MixerModel&)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(3);
    for (int i = 0; i < 24; ++i) {
        auto* strip = new QWidget;
        strip->setFixedSize(i % 5 == 4 ? 61 : 48, 200);
        line->addWidget(strip);
    }
    return row;
}

const ScrollCase cases[] = {
    { "X32ChannelSends", "X32", [](MixerModel& m) { return new SendsPage(m, Strip::ch(1), 40); }, { 1220, 350 }, { 900, 420 } },
    { "X32NarrowSends", "X32", [](MixerModel& m) { return new SendsPage(m, Strip::ch(3), 40); }, { 1220, 350 }, { 620, 380 } },
    { "X32MatrixSends", "X32", [](MixerModel& m) { return new SendsPage(m, Strip::bus(1), 40); }, { 780, 350 }, { 560, 420 } },
    { "XR18ChannelSends", "XR18", [](MixerModel& m) { return new SendsPage(m, Strip::ch(1), 40); }, { 960, 350 }, { 700, 420 } },
    { "X32Meters", "X32", [](MixerModel& m) { return new MeterPage(m); }, { 1280, 340 }, { 990, 300 } },
    { "XR18Meters", "XR18", [](MixerModel& m) { return new MeterPage(m); }, { 1100, 340 }, { 820, 260 } },
    { "StripRow", "X32", stripRow, { 0, 0 }, { 700, 220 } },
};

class ColumnClipScroll : public ControlFixture, public ::testing::WithParamInterface<ScrollCase> {
protected:
    void SetUp() override { build(QString::fromLatin1(GetParam().model)); }

    // The part of the viewport that shows anything.
    static QRect shown(QWidget* port)
    {
        const QRegion mask = port->mask();
        return mask.isEmpty() ? port->rect() : mask.boundingRect().intersected(port->rect());
    }
    static QRectF inPort(QWidget* port, QWidget* w, const QRectF& r)
    {
        const QPointF a = port->mapFromGlobal(ProxyHost::mapToScreen(w, r.topLeft()));
        const QPointF b = port->mapFromGlobal(ProxyHost::mapToScreen(w, r.bottomRight()));
        return QRectF(a, b).normalized();
    }
    // How much of `span` shows across `[from, to)`.
    static double overlap(double a, double b, double from, double to)
    {
        return std::max(0.0, std::min(b, to) - std::max(a, from));
    }
    static void expectWholeOrNone(double a, double b, double from, double to, const QString& what)
    {
        const double seen = overlap(a, b, from, to);
        EXPECT_TRUE(seen <= 1.0 || seen >= (b - a) - 1.0)
            << qPrintable(what) << " spans " << a << ".." << b << ", shows " << seen << " of it in " << from << ".."
            << to;
    }

    void check(QAbstractScrollArea& view, QWidget* page, const QString& at)
    {
        QWidget* port = view.viewport();
        const QRect keep = shown(port);
        QList<double> rights;
        for (QWidget* row : page->findChildren<QWidget*>()) {
            if (!LayoutMarks::columns(row) || !row->isVisible())
                continue;
            for (QObject* o : row->children()) {
                auto* column = qobject_cast<QWidget*>(o);
                if (!column || column->isHidden() || column->width() <= 0)
                    continue;
                const QRectF r = inPort(port, column, QRectF(column->rect()));
                if (r.right() > 0 && r.left() < port->width())
                    rights << r.right();
                expectWholeOrNone(r.left(), r.right(), keep.left(), keep.right() + 1,
                                  at + QStringLiteral(" column ") + column->objectName());
            }
        }
        // Cut on the right, the view ends where a whole column ends.
        if (!rights.isEmpty() && keep.right() + 1 < port->width() && !keep.isEmpty()) {
            const bool atColumn = std::any_of(rights.begin(), rights.end(),
                                              [&](double r) { return std::abs(r - (keep.right() + 1)) <= 1.0; });
            EXPECT_TRUE(atColumn) << qPrintable(at) << ": the view ends at " << keep.right() + 1
                                  << ", beside no column";
        }
        // Painted labels that stand over columns (the tap names) show whole
        // or not at all as well.
        for (TapGrid* grid : page->findChildren<TapGrid*>()) {
            if (!grid->isVisible())
                continue;
            for (const auto& [from, to] : grid->nameSpans()) {
                const QRectF r = inPort(port, grid, QRectF(QPointF(from, 0), QPointF(to, grid->height())));
                if (overlap(r.top(), r.bottom(), keep.top(), keep.bottom() + 1) > 0)
                    expectWholeOrNone(r.left(), r.right(), keep.left(), keep.right() + 1, at + QStringLiteral(" tap names"));
            }
        }
        // What shows is one rectangle: a piece taken out leaves no hole.
        EXPECT_LE(port->mask().rectCount(), 1) << qPrintable(at) << ": the view shows " << port->mask().rectCount()
                                               << " pieces";
        if (auto* meters = qobject_cast<MeterPage*>(page)) {
            // The tab keys over the bridge, whole or not at all both ways.
            for (QWidget* key : meters->findChildren<LitKey*>()) {
                if (!key->isVisible())
                    continue;
                const QRectF r = inPort(port, key, QRectF(key->rect()));
                if (overlap(r.top(), r.bottom(), keep.top(), keep.bottom() + 1) > 0)
                    expectWholeOrNone(r.left(), r.right(), keep.left(), keep.right() + 1, at + QStringLiteral(" tab key"));
                if (overlap(r.left(), r.right(), keep.left(), keep.right() + 1) > 0)
                    expectWholeOrNone(r.top(), r.bottom(), keep.top(), keep.bottom() + 1, at + QStringLiteral(" tab key"));
            }
            QWidget* canvas = meters->canvas();
            const MeterLayout& l = meters->layout();
            const QFontMetricsF digits(ControlFonts::font(14, QFont::Medium, true));
            // A side meter's scale runs beside every row: shown, it shows
            // from its title to its letters.
            for (const MeterLayout::Side& e : l.side) {
                const QRectF scale = inPort(port, canvas, QRectF(QPointF(e.x - 40, l.sideTop - 10), QPointF(e.x + 22, std::min(l.sideBottom + 20, l.size.height()))));
                const QRegion shownPart = port->mask().isEmpty() ? QRegion(port->rect()) : port->mask();
                const QRectF seen = (shownPart & QRegion(scale.toAlignedRect())).boundingRect();
                if (seen.width() > 1 && seen.height() > 1) {
                    EXPECT_TRUE(seen.width() >= scale.width() - 1 && seen.height() >= scale.height() - 1)
                        << qPrintable(at) << " side meter " << qPrintable(e.title) << " shows " << seen.width() << "x"
                        << seen.height() << " of " << scale.width() << "x" << scale.height();
                }
            }
            for (const MeterLayout::Row& row : l.rows) {
                // The row's scale and bars, top to bottom, at the gutter.
                const QRectF scale = inPort(port, canvas, QRectF(4, row.meterTop - 6, l.gutter - 4, row.meterBottom - row.meterTop + 12));
                if (overlap(scale.left(), scale.right(), keep.left(), keep.right() + 1) > 0)
                    expectWholeOrNone(scale.top(), scale.bottom(), keep.top(), keep.bottom() + 1,
                                      at + QStringLiteral(" scale of the row at ") + QString::number(row.top));
                for (const MeterLayout::Group& g : row.groups) {
                    for (const MeterLayout::Meter& m : g.meters) {
                        const double w = digits.horizontalAdvance(m.label);
                        const QRectF label = inPort(port, canvas, QRectF(m.x - w / 2, row.meterBottom + 8, w, 14));
                        if (overlap(label.top(), label.bottom(), keep.top(), keep.bottom() + 1) > 0)
                            expectWholeOrNone(label.left(), label.right(), keep.left(), keep.right() + 1,
                                              at + QStringLiteral(" meter ") + m.label);
                    }
                }
            }
        }
    }
};

// How the user scrolls: dragging the bar a pixel at a time (checked while
// the bar is held and after its release), turning the wheel, clicking the
// bar's arrows.
enum class Way { bar, wheel, arrows };

const char* name(Way w)
{
    return w == Way::bar ? "bar" : w == Way::wheel ? "wheel" : "arrows";
}

TEST_P(ColumnClipScroll, EveryStepOfEveryWayShowsWholeColumns)
{
    const ScrollCase& c = GetParam();
    QWidget* page = c.make(*m);
    std::unique_ptr<QAbstractScrollArea> view;
    if (c.minimum.isEmpty()) {
        auto* area = new QScrollArea;
        area->setWidget(page);
        ColumnClip::watch(page);
        view.reset(area);
    } else {
        view = std::make_unique<PageViewport>(c.minimum, 1.0, page);
    }
    view->resize(c.view);
    view->show();
    settle();
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0) << "the view scrolls across";
    int checked = 0;
    for (const Way way : { Way::bar, Way::wheel, Way::arrows }) {
        // At the top and at the bottom (a row cut there, the scale of a row).
        for (int y : { 0, down->maximum() }) {
            down->setValue(y);
            across->setValue(0);
            settle();
            if (way == Way::bar)
                across->setSliderDown(true);
            for (int step = 0; step < 100000 && across->value() < across->maximum(); ++step) {
                const int before = across->value();
                switch (way) {
                case Way::bar: across->setSliderPosition(before + 1); break;
                case Way::wheel: {
                    // A wheel step over the bar (over the page the wheel
                    // turns the control under the pointer).
                    const QPointF at(across->width() / 2.0, across->height() / 2.0);
                    QWheelEvent wheel(at, across->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(across, &wheel);
                    break;
                }
                case Way::arrows: across->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
                }
                settle();
                ASSERT_GT(across->value(), before) << name(way) << " moves the view";
                check(*view, page, QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(name(way))).arg(across->value()).arg(y));
                ++checked;
            }
            if (way == Way::bar) {
                across->setSliderDown(false);
                settle();
                check(*view, page, QStringLiteral("bar released at %1,%2").arg(across->value()).arg(y));
            }
        }
    }
    EXPECT_GT(checked, across->maximum()) << "every step of the bar was checked";
}

INSTANTIATE_TEST_SUITE_P(Views, ColumnClipScroll, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// The span a view keeps of its width, as columns stand in it.
TEST(ColumnClipKept, EachSideEndsAtItsLastWholeColumn)
{
    struct Case {
        const char* what;
        QList<QPair<int, int>> columns;
        QPair<int, int> kept;
    };
    const Case table[] = {
        { "all whole", { { 0, 100 }, { 100, 200 }, { 250, 300 } }, { 0, 300 } },
        { "within a pixel of the edges", { { -1, 100 }, { 100, 301 } }, { 0, 300 } },
        { "cut at the left", { { -40, 60 }, { 60, 160 }, { 160, 260 } }, { 60, 300 } },
        { "cut at the right, after a gap", { { 0, 100 }, { 100, 200 }, { 240, 340 } }, { 0, 200 } },
        { "cut at both sides", { { -10, 90 }, { 90, 190 }, { 190, 290 }, { 290, 390 } }, { 90, 290 } },
        { "none whole", { { -50, 350 } }, { 0, 0 } },
        { "out of sight cuts nothing", { { -200, -100 }, { 0, 100 }, { 300, 400 } }, { 0, 300 } },
    };
    for (const Case& c : table)
        EXPECT_EQ(ColumnClip::keptSpan(300, c.columns), c.kept) << c.what;
}

} // namespace
