// Views scrolled a step at a time by their bar, the wheel and the bar's
// arrows, across and down: a column of a marked row (a send, a matrix, a
// strip), a meter's number, a row of meters with its scale, a group's title,
// the meter page's tab keys, every piece of a sheet (a text, a key, a
// field, a row of slots) and every text painted on them show whole or not
// at all, with no hole where a piece went; a view cut on one side ends at
// the edge of its last whole column, not in an empty stretch of card; the
// tap names stay beside their rows of dots when their column scrolled away;
// a list of rows (the preset sheet's) shows every row in sight whole and its
// last row at its end; and a view scrolled to its end shows its lowest text
// and piece whole (the preset's detail: its boxes, its notes).
#include "Dorvel/controls/ControlFixture.h"

#include "PaintedText.h"

#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "controls/ProxyHost.h"
#include "controls/canvas/LiveCanvasView.h"
#include "inout/InOutSheet.h"
#include "l10n/L10n.h"
#include "look/LayoutMarks.h"
#include "model/ViewChoices.h"
#include "pages/meter/MeterPage.h"
#include "pages/meter/MeterTitle.h"
#include "pages/sends/SendsPage.h"
#include "pages/sends/TapDot.h"
#include "pages/sends/TapGrid.h"
#include "controls/shared/LitKey.h"
#include "account/OmbrettAccount.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetRowArea.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "presets/DorPresetCategory.h"
#include "scenes/LibrarySheet.h"
#include "scenes/SceneDialogs.h"
#include "scenes/ScenesSheet.h"
#include "setup/SetupSheet.h"
#include "setup/SetupTab.h"
#include "shell/PageViewport.h"
#include "utility/UtilitySheet.h"
#include "utility/UtilityTab.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

using namespace ControlEvents;

// One view that scrolls: a page (or row) in a view of its own smaller than
// the page's least size, or a sheet with the scroll areas it makes, shown
// at the size it takes for the screen under test.
struct ScrollCase {
    std::string name;
    const char* model;
    std::function<QWidget*(MixerModel&)> make;
    // The least size of a page in a page view; empty with a view size: a
    // row in a plain scroll area.
    QSizeF minimum;
    // The view's size; empty: `make` gives a sheet shown at its own size.
    QSize view;
    // Walked in Korean and in English (a sheet's texts).
    bool languages = false;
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

// A preset with every section the detail shows (the curve and its band
// chips, the three boxes at their fullest, notes): taller than the detail
// pane, so it scrolls.
DorPreset fullPreset(DorPreset p)
{
    p.sections = { QStringLiteral("input"), QStringLiteral("gate"), QStringLiteral("eq"), QStringLiteral("dyn") };
    const std::pair<const char*, double> numbers[] = {
        { "#headamp/gain", 24 }, { "/preamp/hpf", 120 }, { "/gate/thr", -45 },    { "/gate/range", 30 },
        { "/gate/attack", 1 },   { "/gate/hold", 50 },   { "/gate/release", 200 }, { "/dyn/thr", -20 },
        { "/dyn/attack", 10 },   { "/dyn/release", 150 }, { "/dyn/mgain", 3 },     { "/dyn/knee", 2 },
        { "/dyn/filter/f", 200 },
    };
    for (const auto& [key, value] : numbers)
        p.values[QString::fromLatin1(key)] = DorPresetValue::number(value);
    const char* switches[] = { "#headamp/phantom", "/preamp/hpon", "/preamp/invert", "/gate/on", "/dyn/on", "/dyn/filter/on" };
    for (const char* key : switches)
        p.values[QString::fromLatin1(key)] = DorPresetValue::boolean(true);
    p.values[QStringLiteral("/gate/mode")] = DorPresetValue::text(QStringLiteral("GATE"));
    p.values[QStringLiteral("/dyn/ratio")] = DorPresetValue::text(QStringLiteral("3.0"));
    p.values[QStringLiteral("/dyn/filter/type")] = DorPresetValue::text(QStringLiteral("LC12"));
    const char* types[] = { "LShv", "PEQ", "PEQ", "HShv" };
    for (int n = 1; n <= 4; ++n) {
        const QString band = QStringLiteral("/eq/%1/").arg(n);
        p.values[band + QStringLiteral("type")] = DorPresetValue::text(QString::fromLatin1(types[n - 1]));
        p.values[band + QStringLiteral("f")] = DorPresetValue::number(100 * std::pow(4, n - 1));
        p.values[band + QStringLiteral("g")] = DorPresetValue::number(n % 2 ? -2 : 3);
        p.values[band + QStringLiteral("q")] = DorPresetValue::number(1.5);
    }
    p.notes = std::map<QString, QString> {
        { QStringLiteral("/preamp/hpf"), QStringLiteral("Raise toward 150 Hz for a boomy room.") },
        { QStringLiteral("/dyn/thr"), QStringLiteral("낮추면 작은 목소리도 고르게 잡힙니다.") },
    };
    p.why = QStringLiteral("Low cut removes handling noise; a gentle presence lift keeps words clear.");
    return p;
}

// The preset sheet over a library of its own with a long pack, shown whole
// ("all") with `chosen` in its detail: more presets and categories than its
// lists show, of one and two lines of summary, so both lists scroll and
// their rows differ in height. The first preset has every section; the
// second too, with a summary taller than the detail and a provenance line
// that scrolls under it. The library lives as long as the sheet.
QWidget* presetSheet(MixerModel& m, const QString& chosen)
{
    struct Shelf : QObject {
        QTemporaryDir folder;
        PresetUI ui;
        std::unique_ptr<PresetLibrary> library;
    };
    auto shelf = std::make_unique<Shelf>();
    QStringList categories = DorPresetCategory::order();
    for (int k = 1; k <= 12; ++k)
        categories << QStringLiteral("extra-%1").arg(k, 2, 10, QLatin1Char('0'));
    std::vector<DorPreset> presets;
    for (int i = 0; i < 60; ++i) {
        DorPreset p;
        p.id = QStringLiteral("p%1").arg(i);
        p.name = i % 4 == 1 ? QStringLiteral("긴 이름의 프리셋 %1 보컬 리버브 플레이트").arg(i) : QStringLiteral("Preset %1").arg(i);
        p.category = categories[i % categories.size()];
        p.summary = i % 3 == 0 ? QStringLiteral("짧은 설명")
                               : QStringLiteral("두 줄로 접히는 긴 설명: 저역을 덜고 중역을 살짝 올려 말소리를 앞으로 냅니다");
        p.sections = { QStringLiteral("eq") };
        p.values[QStringLiteral("/eq/1/g")] = DorPresetValue::number(3);
        if (i < 2)
            p = fullPreset(p);
        if (i == 1) {
            const QString words = QStringLiteral("Lead vocal 보컬 ");
            p.summary = words.repeated(80);
            p.why = words.repeated(60);
        }
        presets.push_back(p);
    }
    const DorPresetPack pack(QStringLiteral("long"), QStringLiteral("Long Pack"), QStringLiteral("Maker"),
                             QStringLiteral("1"), QStringLiteral("d"), presets);
    QFile file(shelf->folder.filePath(QStringLiteral("long.dorvelpreset")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pack.data().value()) <= 0)
        ADD_FAILURE() << "the pack was not written";
    file.close();
    shelf->library = std::make_unique<PresetLibrary>(shelf->folder.path());
    shelf->ui.setPackID(QStringLiteral("long"));
    shelf->ui.setPresetID(chosen);
    auto* sheet = new PresetSheet(m, *shelf->library, shelf->ui, OmbrettAccount::shared(), nullptr);
    // Made after the sheet's panes, so gone after them.
    shelf.release()->setParent(sheet);
    return sheet;
}

// The screens under test: a laptop's and a desktop's.
const QSize laptop(1280, 800);
const QSize desktop(1600, 980);

std::vector<ScrollCase> scrollCases()
{
    std::vector<ScrollCase> cases {
        { "X32ChannelSends", "X32", [](MixerModel& m) { return new SendsPage(m, Strip::ch(1), 40); }, { 1220, 350 }, { 900, 420 } },
        { "X32NarrowSends", "X32", [](MixerModel& m) { return new SendsPage(m, Strip::ch(3), 40); }, { 1220, 350 }, { 620, 380 } },
        { "X32MatrixSends", "X32", [](MixerModel& m) { return new SendsPage(m, Strip::bus(1), 40); }, { 780, 350 }, { 560, 420 } },
        { "XR18ChannelSends", "XR18", [](MixerModel& m) { return new SendsPage(m, Strip::ch(1), 40); }, { 960, 350 }, { 700, 420 } },
        { "X32Meters", "X32", [](MixerModel& m) { return new MeterPage(m); }, { 1280, 340 }, { 990, 300 } },
        // The bus tab as the laptop shows it, and narrower.
        { "X32BusMeters", "X32", [](MixerModel& m) {
             m.viewChoices().setMeterBus(true);
             return new MeterPage(m);
         }, { 1280, 340 }, { 990, 312 } },
        { "X32NarrowBusMeters", "X32", [](MixerModel& m) {
             m.viewChoices().setMeterBus(true);
             return new MeterPage(m);
         }, { 1280, 340 }, { 720, 300 } },
        { "XR18Meters", "XR18", [](MixerModel& m) { return new MeterPage(m); }, { 1100, 340 }, { 820, 260 } },
        { "StripRow", "X32", stripRow, { 0, 0 }, { 700, 220 } },
    };
    // The sheets, each tab, at the size each takes on either screen (the
    // Utility sheet follows the screen; the others keep one size).
    for (const char* model : { "X32", "XR18" }) {
        const std::string family(model);
        for (const QSize& screen : { laptop, desktop }) {
            for (const UtilityTab tab : UtilityTabs::allCases())
                cases.push_back({ family + "Utility" + UtilityTabs::rawValue(tab).toStdString() + std::to_string(screen.width()),
                                  model, [screen, tab](MixerModel& m) {
                                      auto* sheet = new UtilitySheet(m, screen);
                                      sheet->setTab(tab);
                                      return sheet;
                                  }, {}, {}, true });
        }
        cases.push_back({ family + "Presets", model, [](MixerModel& m) { return presetSheet(m, QStringLiteral("p0")); },
                          {}, {}, true });
        // The detail lays out alike for both families: its long texts once.
        if (family == "X32")
            cases.push_back({ family + "PresetLongTexts", model,
                              [](MixerModel& m) { return presetSheet(m, QStringLiteral("p1")); }, {}, {}, true });
        cases.push_back({ family + "Scenes", model, [](MixerModel& m) {
                             return new ScenesSheet(m, std::make_shared<WidgetSceneDialogs>());
                         }, {}, {}, true });
        // The detail lays out alike for both families: its long texts once.
        if (family == "X32")
            cases.push_back({ family + "Library", model, [](MixerModel& m) {
                                 return new LibrarySheet(m, std::make_shared<WidgetSceneDialogs>());
                             }, {}, {}, true });
        const MixerProfile profile = MixerProfile::detect(QString::fromLatin1(model));
        for (const SetupTab tab : SetupTabs::captureTabs(profile))
            cases.push_back({ family + "Setup" + SetupTabs::rawValue(tab).remove(QLatin1Char('/')).remove(QLatin1Char(' ')).toStdString(),
                              model, [tab](MixerModel& m) {
                                  auto* sheet = new SetupSheet(m, {});
                                  sheet->setTab(tab);
                                  return sheet;
                              }, {}, {}, true });
        for (const InOutSheet::Tab tab : InOutSheet::tabs(profile))
            cases.push_back({ family + "InOut" + InOutSheet::rawValue(tab).remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toStdString(),
                              model, [tab](MixerModel& m) {
                                  auto* sheet = new InOutSheet(m);
                                  sheet->setTab(tab);
                                  return sheet;
                              }, {}, {}, true });
    }
    return cases;
}

// How much of [a, b) shows across [from, to).
double overlap(double a, double b, double from, double to)
{
    return std::max(0.0, std::min(b, to) - std::max(a, from));
}

class ColumnClipScroll : public ControlFixture, public ::testing::WithParamInterface<ScrollCase> {
protected:
    void SetUp() override { build(QString::fromLatin1(GetParam().model)); }
    void TearDown() override
    {
        L10n::setLanguage(AppLanguage::korean);
        ControlFixture::TearDown();
    }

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
    static void expectWholeOrNone(double a, double b, double from, double to, const QString& what)
    {
        const double seen = overlap(a, b, from, to);
        EXPECT_TRUE(seen <= 1.0 || seen >= (b - a) - 1.0)
            << qPrintable(what) << " spans " << a << ".." << b << ", shows " << seen << " of it in " << from << ".."
            << to;
    }
    // Whole or not at all both ways, where it shows at all.
    static void expectWhole(const QRectF& r, const QRect& keep, const QString& what, bool across = true, bool down = true)
    {
        const bool inX = overlap(r.left(), r.right(), keep.left(), keep.right() + 1) > 1.0;
        const bool inY = overlap(r.top(), r.bottom(), keep.top(), keep.bottom() + 1) > 1.0;
        if (!inX || !inY)
            return;
        if (across)
            expectWholeOrNone(r.left(), r.right(), keep.left(), keep.right() + 1, what);
        if (down)
            expectWholeOrNone(r.top(), r.bottom(), keep.top(), keep.bottom() + 1, what);
    }

    // What a view's content is: the page of a page view, the widget of a
    // scroll area.
    static QWidget* contentOf(QAbstractScrollArea& view)
    {
        if (auto* page = qobject_cast<PageViewport*>(&view))
            return page->content();
        if (auto* area = qobject_cast<QScrollArea*>(&view))
            return area->widget();
        // A list of rows places them in its viewport.
        if (qobject_cast<PresetRowArea*>(&view))
            return view.viewport();
        return nullptr;
    }

    // Where a pane that stands over the columns (the tap names kept in
    // sight) covers the view, up to its right edge.
    static int covered(QWidget* port, QWidget* page)
    {
        int right = INT_MIN;
        for (QWidget* pane : page->findChildren<QWidget*>()) {
            if (LayoutMarks::covers(pane) && pane->isVisible())
                right = std::max(right, int(inPort(port, pane, QRectF(pane->rect())).right()));
        }
        return right;
    }

    void check(QAbstractScrollArea& view, QWidget* page, const QString& at)
    {
        QWidget* port = view.viewport();
        const QRect keep = shown(port);
        const int under = covered(port, page);
        // A pane that came or went changes what the grid beneath paints.
        if (under != coveredAt_)
            painted_.clear();
        coveredAt_ = under;
        QList<double> rights;
        for (QWidget* row : page->findChildren<QWidget*>()) {
            if (!LayoutMarks::columns(row) || !row->isVisible())
                continue;
            for (QObject* o : row->children()) {
                auto* column = qobject_cast<QWidget*>(o);
                if (!column || column->isHidden() || column->width() <= 0)
                    continue;
                const QRectF r = inPort(port, column, QRectF(column->rect()));
                // Under the tap names' pane a column is covered, not cut.
                if (r.right() <= under + 1)
                    continue;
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
        // A list's rows show whole or not at all, their padding too.
        if (qobject_cast<PresetRowArea*>(&view)) {
            for (QObject* o : port->children()) {
                auto* row = qobject_cast<QWidget*>(o);
                if (row && row->isVisible())
                    expectWhole(inPort(port, row, QRectF(row->rect())), keep, at + QStringLiteral(" row ") + row->objectName(),
                                false, true);
            }
        }
        // What shows is one rectangle: a piece taken out leaves no hole.
        EXPECT_LE(port->mask().rectCount(), 1) << qPrintable(at) << ": the view shows " << port->mask().rectCount()
                                               << " pieces";
        // Every piece (a widget that shows none of its own: a text, a key, a
        // dot, a field; or one read as one: a card) and every text a widget
        // paints shows whole or not at all; only what an edge of the view
        // runs through can be cut, and a piece taller or wider than a third
        // of the view is ground.
        QList<QWidget*> all = page->findChildren<QWidget*>();
        all.prepend(page);
        for (QWidget* w : std::as_const(all)) {
            if (!w->isVisible() || w->isWindow())
                continue;
            const QRectF r = inPort(port, w, QRectF(w->rect()));
            if (r.right() <= under + 1 || !r.intersects(QRectF(keep)))
                continue;
            const bool whole = QRectF(keep).adjusted(-1, -1, 1, 1).contains(r);
            if (whole)
                continue;
            const QString what = at + QStringLiteral(" %1#%2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
            bool leaf = true;
            for (QObject* o : w->children()) {
                if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow() && child->isVisible())
                    leaf = false;
            }
            const bool bare = w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground();
            // A card, a well, is one piece with all it holds.
            if ((leaf && !bare) || LayoutMarks::unit(w))
                expectWhole(r, keep, what, r.width() * 3 <= port->width(), r.height() * 3 <= port->height());
            for (const PaintedText::Item& item : paintedBy(w, page)) {
                const QRectF ink = inPort(port, w, item.ink & item.shown);
                if (ink.right() > under + 1)
                    expectWhole(ink, keep, what + QStringLiteral(" paints \"%1\"").arg(item.text.left(30)));
            }
        }
        // Every row of tap dots in sight has its name in sight beside it:
        // where the names stood, or in their pane at the view's edge.
        QList<QRectF> names;
        const QList<TapDot*> dots = page->findChildren<TapDot*>();
        for (QWidget* w : dots.isEmpty() ? QList<QWidget*>() : all) {
            if (!w->isVisible() || !(qobject_cast<TapGrid*>(w) || qobject_cast<QLabel*>(w) || LayoutMarks::covers(w)))
                continue;
            for (const PaintedText::Item& item : PaintedText::of(w)) {
                const QRectF ink = inPort(port, w, item.ink);
                if (SendsPage::tapNames().contains(item.text) && QRectF(keep).adjusted(-1, -1, 1, 1).contains(ink))
                    names << ink;
            }
        }
        for (TapDot* dot : dots) {
            const QRectF r = inPort(port, dot, QRectF(dot->rect()));
            if (!dot->isVisible() || r.right() <= under + 1 || !QRectF(keep).adjusted(-1, -1, 1, 1).contains(r))
                continue;
            const bool named = std::any_of(names.begin(), names.end(), [&](const QRectF& ink) {
                return std::abs(ink.center().y() - r.center().y()) < r.height() / 2;
            });
            EXPECT_TRUE(named) << qPrintable(at) << ": the row of tap dots at " << r.center().y() << " shows without its name";
        }
        if (auto* meters = qobject_cast<MeterPage*>(page)) {
            // The tab keys over the bridge, whole or not at all both ways.
            for (QWidget* key : meters->findChildren<LitKey*>()) {
                if (key->isVisible())
                    expectWhole(inPort(port, key, QRectF(key->rect())), keep, at + QStringLiteral(" tab key"));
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
            // A group with a meter in sight shows its title whole over it.
            std::vector<PaintedText::Item> titles = PaintedText::of(canvas->parentWidget(), true);
            for (const MeterLayout::Row& row : l.rows) {
                for (const MeterLayout::Group& g : row.groups) {
                    const double slot = g.meters.empty() ? 0 : (g.x1 - g.x0) / double(g.meters.size());
                    const bool inSight = std::any_of(g.meters.begin(), g.meters.end(), [&](const MeterLayout::Meter& m) {
                        const QRectF r = inPort(port, canvas, QRectF(m.x - slot / 2, row.meterTop, slot, row.meterBottom - row.meterTop));
                        return QRectF(keep).adjusted(-1, -1, 1, 1).contains(r);
                    });
                    if (!inSight || g.title.isEmpty())
                        continue;
                    const bool titled = std::any_of(titles.begin(), titles.end(), [&](const PaintedText::Item& item) {
                        const QRectF ink = inPort(port, canvas->parentWidget(), item.ink);
                        return (item.text == g.title || item.text == MeterTitle::shortForm(g.title))
                            && QRectF(keep).adjusted(-1, -1, 1, 1).contains(ink);
                    });
                    EXPECT_TRUE(titled) << qPrintable(at) << ": meters of " << qPrintable(g.title) << " show without their title";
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

    // The texts `w` paints, in its own coordinates: painted again only when
    // it changed size, when it is a pane that moved (it draws where the
    // rows stand beside it), or when it draws over what the view shows of
    // it (the meter bridge's titles).
    const std::vector<PaintedText::Item>& paintedBy(QWidget* w, QWidget* page)
    {
        auto* meters = qobject_cast<MeterPage*>(page);
        const bool follows = meters && w == meters->canvas()->parentWidget();
        const QRect key(LayoutMarks::covers(w) ? w->pos() : QPoint(), w->size());
        auto found = painted_.find(w);
        if (follows || found == painted_.end() || found->second.first != key)
            found = painted_.insert_or_assign(w, std::make_pair(key, PaintedText::of(w, true))).first;
        return found->second.second;
    }

    // Walks `view` a step at a time along each direction it scrolls, at
    // either end of the other, checking every step; returns the steps.
    int walk(QAbstractScrollArea& view, const QString& where);

    std::map<QWidget*, std::pair<QRect, std::vector<PaintedText::Item>>> painted_;
    int coveredAt_ = INT_MIN;
};

// How the user scrolls: dragging the bar a pixel at a time (checked while
// the bar is held and after its release), turning the wheel, clicking the
// bar's arrows.
enum class Way { bar, wheel, arrows };

const char* name(Way w)
{
    return w == Way::bar ? "bar" : w == Way::wheel ? "wheel" : "arrows";
}

// A point in the band the clip of `view` leaves empty at its bottom (or its
// right), in viewport coordinates; none when it hides nothing there.
std::optional<QPoint> bandAhead(QAbstractScrollArea& view, bool down)
{
    QWidget* port = view.viewport();
    const QRect shown = port->mask().boundingRect();
    if (shown.isEmpty())
        return std::nullopt;
    // Nothing whole in sight: all of it is band.
    if (!port->rect().intersects(shown))
        return QPoint(port->width() / 2, port->height() / 2);
    if (down)
        return shown.bottom() + 3 < port->height()
            ? std::optional<QPoint>(QPoint(shown.center().x(), (shown.bottom() + 1 + port->height()) / 2))
            : std::nullopt;
    return shown.right() + 3 < port->width()
        ? std::optional<QPoint>(QPoint((shown.right() + 1 + port->width()) / 2, shown.center().y()))
        : std::nullopt;
}

int ColumnClipScroll::walk(QAbstractScrollArea& view, const QString& where)
{
    QWidget* page = contentOf(view);
    if (!page)
        return 0;
    check(view, page, where + QStringLiteral(" unscrolled"));
    int checked = 0;
    for (QScrollBar* along : { view.horizontalScrollBar(), view.verticalScrollBar() }) {
        QScrollBar* other = along == view.horizontalScrollBar() ? view.verticalScrollBar() : view.horizontalScrollBar();
        if (along->maximum() <= 0)
            continue;
        const char* direction = along == view.horizontalScrollBar() ? "across" : "down";
        for (const Way way : { Way::bar, Way::wheel, Way::arrows }) {
            // At either end of the other direction (a row cut there, the
            // scale of a row).
            for (int there : other->maximum() > 0 ? QList<int> { 0, other->maximum() } : QList<int> { 0 }) {
                other->setValue(there);
                along->setValue(0);
                settle();
                if (way == Way::bar)
                    along->setSliderDown(true);
                for (int step = 0; step < 100000 && along->value() < along->maximum(); ++step) {
                    const int before = along->value();
                    switch (way) {
                    case Way::bar: along->setSliderPosition(before + 1); break;
                    case Way::wheel: {
                        // A wheel step over the bar (over the page the wheel
                        // turns the control under the pointer), every other
                        // step over the band the clip left empty ahead, when
                        // there is one: it is the view's still.
                        QWidget* under = along;
                        QPointF at(along->width() / 2.0, along->height() / 2.0);
                        QPoint turn(0, -120);
                        if (const std::optional<QPoint> band = bandAhead(view, along == view.verticalScrollBar());
                            band && step % 2 == 1) {
                            QWidget* window = view.window();
                            const QPoint there = view.viewport()->mapTo(window, *band);
                            under = window->childAt(there);
                            if (!under)
                                under = window;
                            EXPECT_EQ(under, &view) << qPrintable(where) << " the band at " << band->x() << ","
                                                    << band->y() << " is the view's";
                            at = under->mapFrom(window, QPointF(there));
                            if (along == view.horizontalScrollBar())
                                turn = QPoint(-120, 0);
                        }
                        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), turn, Qt::NoButton, Qt::NoModifier,
                                          Qt::NoScrollPhase, false);
                        QApplication::sendEvent(under, &wheel);
                        break;
                    }
                    case Way::arrows: along->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
                    }
                    settle();
                    EXPECT_GT(along->value(), before) << qPrintable(where) << " " << direction << " " << name(way)
                                                      << " moves the view at step " << step << " of " << along->maximum()
                                                      << " (mask " << view.viewport()->mask().boundingRect().width() << "x"
                                                      << view.viewport()->mask().boundingRect().height() << " of "
                                                      << view.viewport()->width() << "x" << view.viewport()->height() << ")";
                    if (along->value() <= before)
                        break;
                    check(view, page, QStringLiteral("%1 %2 %3 at %4 (other at %5)").arg(where, QString::fromLatin1(direction),
                                                                                    QString::fromLatin1(name(way))).arg(along->value()).arg(there));
                    ++checked;
                }
                if (way == Way::bar) {
                    along->setSliderDown(false);
                    settle();
                    check(view, page, QStringLiteral("%1 %2 bar released at %3").arg(where, QString::fromLatin1(direction)).arg(along->value()));
                }
            }
        }
        along->setValue(0);
        settle();
    }
    return checked;
}

TEST_P(ColumnClipScroll, EveryStepOfEveryWayShowsWholePieces)
{
    const ScrollCase& c = GetParam();
    const QList<AppLanguage> languages = c.languages ? QList<AppLanguage> { AppLanguage::korean, AppLanguage::english }
                                                     : QList<AppLanguage> { AppLanguage::korean };
    for (const AppLanguage language : languages) {
        L10n::setLanguage(language);
        const QString tag = QString::fromStdString(c.name) + (language == AppLanguage::english ? QStringLiteral(" en") : QStringLiteral(" ko"));
        QWidget* made = c.make(*m);
        std::unique_ptr<QWidget> owner;
        std::vector<QAbstractScrollArea*> views;
        if (c.view.isEmpty()) {
            // A sheet: every area it scrolls.
            owner.reset(made);
            made->show();
            settle();
            for (QScrollArea* area : made->findChildren<QScrollArea*>()) {
                if (area->isVisible() && area->widget()
                    && (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0))
                    views.push_back(area);
            }
            // A sheet's lists of rows are made long enough to scroll, and
            // so is its preset's detail.
            for (PresetRowArea* list : made->findChildren<PresetRowArea*>()) {
                EXPECT_GT(list->verticalScrollBar()->maximum(), 0)
                    << tag.toStdString() << " " << list->parentWidget()->objectName().toStdString();
                views.push_back(list);
            }
            if (auto* detail = made->findChild<QScrollArea*>(QStringLiteral("detailArea"))) {
                EXPECT_GT(detail->verticalScrollBar()->maximum(), 0) << tag.toStdString() << " detail";
            }
        } else {
            if (c.minimum.isEmpty()) {
                auto* area = new QScrollArea;
                area->setWidget(made);
                ColumnClip::watch(made);
                owner.reset(area);
            } else {
                owner.reset(new PageViewport(c.minimum, 1.0, made));
            }
            owner->resize(c.view);
            owner->show();
            settle();
            auto* view = static_cast<QAbstractScrollArea*>(owner.get());
            ASSERT_GT(view->horizontalScrollBar()->maximum(), 0) << tag.toStdString() << ": the view scrolls across";
            views.push_back(view);
        }
        for (QAbstractScrollArea* view : views) {
            const QString where = tag + QLatin1Char(' ') + view->objectName();
            const int checked = walk(*view, where);
            // Every pixel of the bar was checked.
            EXPECT_GT(checked, std::max(view->horizontalScrollBar()->maximum(), view->verticalScrollBar()->maximum()))
                << qPrintable(where);
            // Scrolled to its end, a view shows whole its lowest text and
            // the lowest piece that fits in it.
            if (auto* area = qobject_cast<QScrollArea*>(view); area && area->verticalScrollBar()->maximum() > 0) {
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                settle();
                QWidget* port = area->viewport();
                const QRectF keep = QRectF(shown(port)).adjusted(-1, -1, 1, 1);
                QRectF piece;
                QRectF text;
                for (QWidget* w : area->widget()->findChildren<QWidget*>()) {
                    if (!w->isVisible())
                        continue;
                    const QRectF r = inPort(port, w, QRectF(w->rect()));
                    const bool leaf = std::none_of(w->children().begin(), w->children().end(), [](QObject* o) {
                        auto* child = qobject_cast<QWidget*>(o);
                        return child && !child->isWindow() && child->isVisible();
                    });
                    const bool bare = w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground();
                    if (((leaf && !bare) || LayoutMarks::unit(w)) && r.height() <= port->height()
                        && r.bottom() > piece.bottom())
                        piece = r;
                    for (const PaintedText::Item& item : PaintedText::of(w)) {
                        const QRectF ink = inPort(port, w, item.ink & item.shown);
                        if (ink.bottom() > text.bottom())
                            text = ink;
                    }
                }
                EXPECT_TRUE(piece.isEmpty() || keep.contains(piece))
                    << qPrintable(where) << ": at its end the lowest piece spans " << piece.top() << ".." << piece.bottom()
                    << ", the view shows " << keep.top() << ".." << keep.bottom();
                EXPECT_TRUE(text.isEmpty() || keep.contains(text))
                    << qPrintable(where) << ": at its end the lowest text spans " << text.top() << ".." << text.bottom()
                    << ", the view shows " << keep.top() << ".." << keep.bottom();
            }
            // Scrolled to its end, a list shows its last row whole.
            if (auto* list = qobject_cast<PresetRowArea*>(view)) {
                list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
                settle();
                const std::map<int, QWidget*> rows = list->built();
                ASSERT_FALSE(rows.empty()) << qPrintable(where);
                QWidget* last = rows.rbegin()->second;
                EXPECT_EQ(rows.rbegin()->first, list->count() - 1) << qPrintable(where);
                EXPECT_TRUE(last->isVisible()) << qPrintable(where);
                const QRect keep = shown(list->viewport());
                const QRectF r = inPort(list->viewport(), last, QRectF(last->rect()));
                EXPECT_TRUE(QRectF(keep).adjusted(-1, -1, 1, 1).contains(r))
                    << qPrintable(where) << ": the last row spans " << r.top() << ".." << r.bottom() << ", the list shows "
                    << keep.top() << ".." << keep.bottom() + 1;
            }
        }
        owner.reset();
        painted_.clear();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ColumnClipScroll, ::testing::ValuesIn(scrollCases()),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) {
                             std::string out;
                             for (const char ch : info.param.name) {
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     out += ch;
                             }
                             return out;
                         });

// The span a view keeps of its width, as columns stand in it, and groups
// of them that keep room for their title or go.
TEST(ColumnClipKept, EachSideEndsAtItsLastWholeColumn)
{
    struct Case {
        const char* what;
        QList<QPair<int, int>> columns;
        QPair<int, int> kept;
        QList<ColumnClip::Span> groups = {};
    };
    const Case table[] = {
        { "all whole", { { 0, 100 }, { 100, 200 }, { 250, 300 } }, { 0, 300 } },
        { "within a pixel of the edges", { { -1, 100 }, { 100, 301 } }, { 0, 300 } },
        { "cut at the left", { { -40, 60 }, { 60, 160 }, { 160, 260 } }, { 60, 300 } },
        { "cut at the right, after a gap", { { 0, 100 }, { 100, 200 }, { 240, 340 } }, { 0, 200 } },
        { "cut at both sides", { { -10, 90 }, { 90, 190 }, { 190, 290 }, { 290, 390 } }, { 90, 290 } },
        { "none whole", { { -50, 350 } }, { 0, 0 } },
        { "out of sight cuts nothing", { { -200, -100 }, { 0, 100 }, { 300, 400 } }, { 0, 300 } },
        { "a group keeps the rest of it with room for its title",
          { { -10, 20 }, { 20, 50 }, { 50, 80 }, { 80, 110 } }, { 20, 300 }, { { -10, 110, 60 } } },
        { "a group left without room for its title goes whole",
          { { -10, 20 }, { 20, 50 }, { 60, 100 } }, { 60, 300 }, { { -10, 50, 40 } } },
        { "so does one at the right",
          { { 0, 100 }, { 100, 200 }, { 200, 250 }, { 250, 310 } }, { 0, 200 }, { { 200, 310, 120 } } },
        { "an edge between a group's pieces leaves it too little",
          { { 0, 100 }, { 100, 200 }, { 200, 300 } }, { 0, 200 }, { { 200, 400, 150 } } },
        { "an edge between its pieces leaving it room cuts nothing",
          { { 0, 100 }, { 100, 200 }, { 200, 300 } }, { 0, 300 }, { { 100, 400, 150 } } },
    };
    for (const Case& c : table)
        EXPECT_EQ(ColumnClip::keptSpan(300, c.columns, 0, 300, c.groups), c.kept) << c.what;
}

} // namespace
