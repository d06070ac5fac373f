// The smoke, workflow and X32 layout audits' pieces that need no console:
// where the picture is clicked, the layout states, the scroll area whose
// end is shot, and what counts as a capture.
#include "harness/audits/UISmoke.h"
#include "harness/audits/WorkflowAudit.h"
#include "harness/audits/X32LayoutAudit.h"

#include "model/MixerModel.h"
#include "surface/XTouchDeviceView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<MixerModel> connectedTo(const QString& ip, const QString& console)
{
    MixerModel::Options o;
    o.createLink = false;
    o.timers = false;
    auto model = std::make_unique<MixerModel>(std::move(o));
    model->setHost(ip + QStringLiteral(":10023"));
    MixerInfo info;
    info.ip = ip;
    info.port = 10023;
    info.name = QStringLiteral("FAKE-") + console;
    info.model = console;
    model->handleStatus(MixerModel::Status::connected, info);
    return model;
}

TEST(UISmoke, CentresOfThePicturePickTheirControlWhenItIsWideEnough)
{
    // A view wider than its picture is tall enough for: the picture is as
    // wide as the height allows. The audit measures on the view's own size.
    XTouchDeviceView view;
    view.resize(800, 387);
    EXPECT_EQ(view.pictureSize(), QSizeF(500, 387));
    view.resize(200, 400);
    EXPECT_EQ(view.pictureSize(), QSizeF(200, 154.8));
    // At 200 the hot spots' 23-point minimum makes the upper two button
    // rows overlap the row below, which wins: a click on those buttons'
    // centres picks their neighbour, and the audit would fail.
    const struct {
        double width;
        int shadowedButtons; // buttons 0 … n-1 pick another control
    } sizes[] = { { 500, 0 }, { 200, 16 } };
    for (const auto& size : sizes) {
        const QSizeF picture(size.width, size.width * XTouchPictureHit::aspect);
        for (const XTouchPictureHit& hit : XTouchPictureHit::all()) {
            const QPointF c = UISmoke::centre(hit, picture);
            SCOPED_TRACE(QStringLiteral("W %1 %2").arg(size.width).arg(hit.part.title()).toStdString());
            EXPECT_TRUE(QRectF(QPointF(0, 0), picture).contains(c));
            EXPECT_EQ(c, hit.hotRect(picture).center());
            const bool shadowed = hit.part.is(XTouchPicturePart::Kind::button) && hit.part.n < size.shadowedButtons;
            EXPECT_EQ(XTouchPictureHit::partAt(c, picture) == hit.part, !shadowed);
        }
    }
}

TEST(UISmoke, FindsThePictureDepthFirst)
{
    QWidget root;
    auto* left = new QWidget(&root);
    auto* deep = new XTouchDeviceView(new QWidget(left));
    new XTouchDeviceView(&root); // later in child order
    EXPECT_EQ(UISmoke::pointer(&root), deep);
    EXPECT_EQ(UISmoke::pointer(deep), deep);
    QWidget plain;
    new QLabel(&plain);
    EXPECT_EQ(UISmoke::pointer(&plain), nullptr);
    EXPECT_EQ(UISmoke::pointer(nullptr), nullptr);
}

TEST(X32LayoutAudit, FortyThreeStatesInOrder)
{
    const QStringList names {
        "channel-Mixer", "channel-Channel", "channel-Input", "channel-Gate", "channel-EQ", "channel-Comp",
        "channel-Sends", "channel-Main", "channel-FX", "channel-Meter", "overview-auxin-01", "overview-rtn-1",
        "overview-bus-1", "overview-mtx-01", "overview-lr", "overview-main-m", "overview-dca-1", "Input-auxin-01",
        "Input-bus-1", "EQ-bus-1", "EQ-mtx-01", "EQ-lr", "EQ-rtn-1", "Comp-bus-1", "Comp-mtx-01", "Comp-lr",
        "Sends-bus-1", "Sends-lr", "Sends-main-m", "Main-lr", "Main-main-m", "Main-bus-1",
        "overview-channel09-no-automix", "main-channel09-no-automix", "main-channel32-no-automix", "fx-bank2",
        "fx-detail", "fx-geq", "meter-bus", "bank-dca", "bank-aux", "bank-bus", "bank-all",
    };
    const std::vector<X32LayoutAudit::Case> cases = X32LayoutAudit::cases();
    QStringList got;
    for (const X32LayoutAudit::Case& c : cases)
        got << c.name;
    EXPECT_EQ(got, names);
    ASSERT_EQ(cases.size(), 43u);

    // Rows that set more than the defaults.
    const auto& geq = cases[37];
    EXPECT_TRUE(geq.page == Page::fx && geq.fxSlot == 5 && geq.detail && geq.geq && !geq.meterBus);
    EXPECT_TRUE(cases[35].fxSlot == 5 && !cases[35].detail && !cases[35].geq);
    EXPECT_TRUE(cases[38].page == Page::meter && cases[38].meterBus);
    EXPECT_EQ(cases[34].strip, Strip::ch(32));
    EXPECT_EQ(cases[15].strip, Strip::mono());
    EXPECT_EQ(cases[22].strip, Strip::fxrtn(1));
    EXPECT_EQ(cases[16].strip, Strip::dca(1));
    EXPECT_EQ(cases[39].bank, X32Bank::ch17_32dca());
    EXPECT_EQ(cases[40].bank, X32Bank::auxFX());
    EXPECT_EQ(cases[41].bank, X32Bank::busMtx());
    EXPECT_EQ(cases[42].bank, X32Bank::all());
    for (size_t i = 0; i < 39; ++i)
        EXPECT_EQ(cases[i].bank, X32Bank::ch1_32()) << i;
    EXPECT_EQ(std::count_if(cases.begin(), cases.end(), [](const auto& c) { return c.geq; }), 1);
}

// A scroll area placed at `top` in a 1000 × 1000 window, holding content
// of `content` size in a 300 × 200 viewport.
QScrollArea* areaAt(QWidget* window, int top, QSize content, bool holdsWidget = true)
{
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(0, top, 300, 200);
    if (holdsWidget) {
        auto* inside = new QWidget;
        inside->setFixedSize(content);
        area->setWidget(inside);
    }
    return area;
}

TEST(X32LayoutAudit, TheEndIsShotOfTheHighestOverflowingAreaInTheUpperPart)
{
    QWidget window;
    window.resize(1000, 1000);
    auto* fits = areaAt(&window, 0, QSize(300, 200));          // content within the viewport
    auto* lower = areaAt(&window, 400, QSize(300, 900));       // middle at 500: lower part
    auto* empty = areaAt(&window, 0, QSize(), false);          // no content
    auto* second = areaAt(&window, 100, QSize(900, 200));      // middle 200, wider
    auto* first = areaAt(&window, 100, QSize(300, 900));       // middle 200 too, later
    auto* hidden = areaAt(&window, 0, QSize(300, 900));        // middle 100, not shown
    auto* holder = new QWidget(&window);                       // an area nested deeper
    holder->setGeometry(0, 0, 1000, 1000);
    auto* nested = new QListWidget(holder);
    nested->setGeometry(0, 230, 300, 100);                     // middle 280
    for (int i = 0; i < 50; ++i)
        nested->addItem(QStringLiteral("row %1").arg(i));
    window.show();
    hidden->hide();
    nested->doItemsLayout();
    QCoreApplication::processEvents();

    const std::vector<QAbstractScrollArea*> all = X32LayoutAudit::collect(&window);
    EXPECT_EQ(all, (std::vector<QAbstractScrollArea*> { fits, lower, empty, second, first, hidden, nested }));
    // Inside an area nothing is looked for.
    EXPECT_EQ(X32LayoutAudit::collect(second), std::vector<QAbstractScrollArea*> { second });

    EXPECT_EQ(X32LayoutAudit::scrollEnd(&window), second);
    second->hide();
    EXPECT_EQ(X32LayoutAudit::scrollEnd(&window), first);
    first->hide();
    EXPECT_EQ(X32LayoutAudit::scrollEnd(&window), nested);
    nested->hide();
    EXPECT_EQ(X32LayoutAudit::scrollEnd(&window), nullptr);
    EXPECT_EQ(X32LayoutAudit::scrollEnd(nullptr), nullptr);
}

TEST(X32LayoutAudit, AFileLeftFromAnEarlierRunIsNoCapture)
{
    QTemporaryDir dir;
    const QString stale = QDir(dir.path()).filePath(QStringLiteral("small-channel-Mixer.png"));
    {
        QFile old(stale);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run");
    }
    // Nothing to draw: the capture leaves no file behind.
    QJsonArray entries { X32LayoutAudit::capture(nullptr, dir.path(), QStringLiteral("small-channel-Mixer"), true) };
    EXPECT_EQ(entries[0].toObject(), (QJsonObject { { "name", "small-channel-Mixer" }, { "width", 0 }, { "height", 0 } }));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(X32LayoutAudit::captureSucceeded(dir.path(), entries));

    QWidget view;
    view.resize(300, 200);
    entries = { X32LayoutAudit::capture(&view, dir.path(), QStringLiteral("whole"), false),
                X32LayoutAudit::capture(&view, dir.path(), QStringLiteral("upper"), true) };
    EXPECT_EQ(entries[1].toObject().value(QStringLiteral("height")).toInt(), 200);
    EXPECT_TRUE(X32LayoutAudit::captureSucceeded(dir.path(), entries));
    EXPECT_TRUE(X32LayoutAudit::captureSucceeded(dir.path(), QJsonArray()));
    // An emptied file fails as a missing one does.
    QFile(QDir(dir.path()).filePath(QStringLiteral("upper.png"))).resize(0);
    EXPECT_FALSE(X32LayoutAudit::captureSucceeded(dir.path(), entries));
}

TEST(AuditPreconditions, RefusedRunsOfTheBroadAuditsWriteNothing)
{
    QTemporaryDir dir;
    QWidget window;
    const auto remote = connectedTo(QStringLiteral("192.168.1.20"), QStringLiteral("X32"));
    const auto xair = connectedTo(QStringLiteral("127.0.0.1"), QStringLiteral("XR18"));
    std::optional<bool> smoke, workflow, layoutRemote, layoutXAir;
    startTask(UISmoke::run(*remote, &window, dir.path(), nullptr, nullptr), [&](bool ok) { smoke = ok; });
    startTask(WorkflowAudit::run(*remote, &window, dir.path()), [&](bool ok) { workflow = ok; });
    startTask(X32LayoutAudit::run(*remote, &window, dir.path()), [&](bool ok) { layoutRemote = ok; });
    startTask(X32LayoutAudit::run(*xair, &window, dir.path()), [&](bool ok) { layoutXAir = ok; });
    EXPECT_EQ(smoke, false);
    EXPECT_EQ(workflow, false);
    EXPECT_EQ(layoutRemote, false);
    EXPECT_EQ(layoutXAir, false);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
