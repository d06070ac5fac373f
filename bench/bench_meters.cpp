// Strip meters at console rate: 40 meters (X Air) and 73 (X32), each on a
// fader-sized host that paints a scale the way a fader does, fed at 20 Hz
// for 10 s (in runs of equal length, the fastest judged) by the meter hub,
// offscreen. Reports the GUI thread's CPU time
// per meter frame (hub refresh, paints and flush together, and the refresh
// alone), the area repainted per frame, and what of the hosts behind the
// meters got repainted: only the 3 × 4 clip blocks going dark uncover them.
//
//     bench_meters [--seconds N]
//     bench_meters --live [--model XR18|X32] [--seconds N] [--shot file.png]
//
// --live shows the meters in a window following the simulated console's
// meter stream through the model (use a display, or xvfb-run).
#include "BenchAims.h"
#include "controls/meters/MeterHub.h"
#include "controls/meters/StripMeterView.h"
#include "model/Meters.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int hostWidth = 44;
constexpr int hostHeight = 320;
const StripMeterView::Geo geo { hostWidth, hostHeight, 29, 262 };

// Stands in for a fader: paints a track and scale marks, and counts it.
class FaderStub : public QWidget {
public:
    explicit FaderStub(QWidget* parent) : QWidget(parent) { setFixedSize(hostWidth, hostHeight); }
    static inline qint64 area = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        for (const QRect& r : event->region())
            area += qint64(r.width()) * r.height();
        QPainter p(this);
        p.fillRect(rect(), Theme::panel);
        p.fillRect(QRectF(hostWidth / 2.0 - 2, geo.top, 4, geo.travel), Theme::well);
        p.setPen(Theme::faint);
        for (double db : { 10.0, 5.0, 0.0, -5.0, -10.0, -20.0, -30.0, -40.0, -50.0, -60.0 })
            p.drawLine(QPointF(4, geo.yOfDB(db)), QPointF(12, geo.yOfDB(db)));
    }
};

// Sums the area of every paint event in the program.
class AreaCounter : public QObject {
public:
    qint64 area = 0;
    qint64 paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// A row of fader hosts with a meter each.
std::vector<StripMeterView*> board(QWidget& window, const MixerProfile& profile, int count, MeterHub& hub)
{
    std::vector<Strip> strips;
    for (const Strip& s : profile.allStrips()) {
        if (profile.meter(s))
            strips.push_back(s);
    }
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    std::vector<StripMeterView*> views;
    for (int k = 0; k < count; ++k) {
        const Strip& s = strips[size_t(k) % strips.size()];
        const bool stereo = profile.isX32() ? s.is(Strip::Kind::lr)
                                            : (s.is(Strip::Kind::fxrtn) || s.is(Strip::Kind::aux) || s.is(Strip::Kind::lr));
        auto* host = new FaderStub(&window);
        views.push_back(new StripMeterView(s, stereo, geo, host, &hub));
        row->addWidget(host);
    }
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Theme::bg);
    window.setPalette(palette);
    return views;
}

struct Result {
    int frames = 0;
    double cpuPerFrameMs = 0;
    double refreshPerFrameMs = 0;
    double framePerFrameMs = 0;
    double paintsInFrame = 0;
    double areaPerFrame = 0;
    double paintsPerFrame = 0;
    qint64 hostArea = 0;
};

Result run(const MixerProfile& profile, int count, double seconds)
{
    MeterHub hub;
    Meters meters;
    meters.profile = profile;
    meters.clear();
    QWidget window;
    board(window, profile, count, hub);
    window.show();
    {
        // Let the first full paint pass before counting.
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
    }

    // Programme-like levels: each entry wanders around its own mean.
    std::mt19937 random(7);
    std::normal_distribution<float> step(0.0f, 1.5f);
    std::vector<float> mean(meters.db.size());
    for (size_t i = 0; i < mean.size(); ++i)
        mean[i] = -30.0f + float(i % 7) * 4.0f;
    std::vector<float> level = mean;

    AreaCounter counter;
    qApp->installEventFilter(&counter);
    FaderStub::area = 0;
    Result r;
    double refresh = 0;
    double frame = 0;
    qint64 inFrame = 0;
    QElapsedTimer wall;
    wall.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (size_t i = 0; i < level.size(); ++i) {
            level[i] = std::clamp(level[i] + step(random) + 0.1f * (mean[i] - level[i]), -90.0f, 6.0f);
            meters.db[i] = level[i];
        }
        meters.at = hub.clock().now();
        const double t0 = BenchAims::threadSeconds();
        hub.refresh(meters);
        const double t1 = BenchAims::threadSeconds();
        // The paint pass the refresh asked for, run here so that it is timed.
        const qint64 before = counter.paints;
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        frame += BenchAims::threadSeconds() - t0;
        refresh += t1 - t0;
        inFrame += counter.paints - before;
        ++r.frames;
    });
    const double cpu0 = BenchAims::threadSeconds();
    tick.start(50);
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    QApplication::processEvents();
    const double cpu = BenchAims::threadSeconds() - cpu0;
    qApp->removeEventFilter(&counter);

    const int frames = std::max(r.frames, 1);
    r.cpuPerFrameMs = cpu * 1000.0 / frames;
    r.refreshPerFrameMs = refresh * 1000.0 / frames;
    r.framePerFrameMs = frame * 1000.0 / frames;
    r.paintsInFrame = double(inFrame) / frames;
    r.areaPerFrame = double(counter.area) / frames;
    r.paintsPerFrame = double(counter.paints) / frames;
    r.hostArea = FaderStub::area;
    return r;
}

int live(const QString& model, double seconds, const QString& shot)
{
    FakeXAir::Options o;
    o.model = model;
    o.demo = true;
    auto made = FakeXAir::create(o);
    if (!made.server) {
        std::printf("simulated console did not start: %s\n", qPrintable(made.errorText));
        return 1;
    }
    MixerModel m;
    MeterHub::shared().attach(m);
    m.link()->connect(QStringLiteral("127.0.0.1"), made.server->port(), {});
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dorvel meters — %1").arg(model));
    board(window, made.server->profile(), made.server->profile().isX32() ? 73 : 40, MeterHub::shared());
    window.show();
    QEventLoop loop;
    if (seconds > 0)
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QApplication::lastWindowClosed, &loop, &QEventLoop::quit);
    loop.exec();
    if (!shot.isEmpty())
        window.grab().save(shot);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool liveMode = false;
    double seconds = 10;
    QString model = QStringLiteral("XR18");
    QString shot;
    for (int k = 1; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--live"))
            liveMode = true;
        else if (!std::strcmp(argv[k], "--seconds") && k + 1 < argc)
            seconds = std::atof(argv[++k]);
        else if (!std::strcmp(argv[k], "--model") && k + 1 < argc)
            model = QString::fromLatin1(argv[++k]);
        else if (!std::strcmp(argv[k], "--shot") && k + 1 < argc)
            shot = QString::fromLocal8Bit(argv[++k]);
    }
    if (!liveMode && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (liveMode)
        return live(model, seconds, shot);

    std::printf("strip meters at 20 Hz for %.0f s in %d runs, offscreen; GUI-thread CPU time per meter frame\n", seconds,
                BenchAims::repetitions);
    std::printf("  frame: the hub's refresh and the paint pass it causes (target: under 1 ms for 73 meters)\n");
    std::printf("  thread: all the GUI thread's time over the run per frame, event-loop wake-ups included\n");
    std::printf("%-5s %6s %6s %9s %10s %9s %11s %11s %12s\n", "model", "meters", "frames", "frame ms", "refresh ms",
                "thread ms", "repaint px", "paints", "host px all");
    for (const auto& [profile, count] : { std::pair { MixerProfile::xr18(), 40 }, std::pair { MixerProfile::x32(), 73 } }) {
        // The time in runs of equal length, a row each: the fastest is judged.
        std::vector<double> frames;
        for (int k = 0; k < BenchAims::repetitions; ++k) {
            const Result r = run(profile, count, seconds / BenchAims::repetitions);
            std::printf("%-5s %6d %6d %9.3f %10.3f %9.3f %11.0f %11.1f %12lld\n", qPrintable(profile.model), count,
                        r.frames, r.framePerFrameMs, r.refreshPerFrameMs, r.cpuPerFrameMs, r.areaPerFrame,
                        r.paintsPerFrame, static_cast<long long>(r.hostArea));
            if (r.paintsInFrame < 1)
                std::printf("  (the paint pass did not run inside the frame; frame ms covers the refresh only)\n");
            frames.push_back(r.framePerFrameMs);
        }
        if (count == 73)
            BenchAims::judge("73 meters, frame", frames, 1.0, "ms");
    }
    return BenchAims::exitCode();
}
