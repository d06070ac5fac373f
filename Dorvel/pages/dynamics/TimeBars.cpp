/*
 * Builds a row of three VBars and gives each an address, a reset position and a text function. The
 * bars work in positions from 0 to 1, so the functions here convert both ways: position to
 * milliseconds for the text, and default milliseconds to a position for the reset.
 */
#include "pages/dynamics/TimeBars.h"

#include "console/Law.h"
#include "pages/dynamics/VBar.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Non-finite input becomes 0. The logarithm of zero or of a negative time ends here, so such a
// time maps to the start of the bar.
double timeClamp01(double x)
{
    if (!std::isfinite(x))
        return 0;
    return std::clamp(x, 0.0, 1.0);
}

QString timeMs(double ms, int decimals)
{
    return QString::number(ms, 'f', decimals) + QStringLiteral(" ms");
}

} // namespace

double TimeBars::attackMs(double x)
{
    return 120 * timeClamp01(x);
}

double TimeBars::holdMs(double x)
{
    return Law::log(x, 0.02, 2000);
}

double TimeBars::releaseMs(double x)
{
    return Law::log(x, 5, 4000);
}

double TimeBars::attackPosition(double ms)
{
    return timeClamp01(ms / 120);
}

double TimeBars::holdPosition(double ms)
{
    // 100000 is 2000 / 0.02, the range used in holdMs(); change the two together. 10 ms gives
    // log(500) / log(100000), about 0.54.
    return timeClamp01(std::log(ms / 0.02) / std::log(100000.0));
}

double TimeBars::releasePosition(double ms)
{
    // 800 is 4000 / 5, the range used in releaseMs().
    return timeClamp01(std::log(ms / 5) / std::log(800.0));
}

QString TimeBars::attackText(double x)
{
    return timeMs(attackMs(x), 0);
}

// Decimals shrink as the time grows: "0.02 ms", "10.0 ms", "2000 ms".
QString TimeBars::holdText(double x)
{
    const double ms = holdMs(x);
    if (ms < 1)
        return timeMs(ms, 2);
    if (ms < 100)
        return timeMs(ms, 1);
    return timeMs(ms, 0);
}

QString TimeBars::releaseText(double x)
{
    const double ms = releaseMs(x);
    if (ms < 1000)
        return timeMs(ms, 0);
    return QString::number(ms / 1000, 'f', 2) + QStringLiteral(" s");
}

TimeBars::TimeBars(MixerModel& model, Options options, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The key is appended directly, so the prefix must end in a slash. Each bar is a child of this
    // widget, which deletes it.
    const auto make = [&](const char* key, const char* title, double reset, QString (*text)(double)) {
        VBar::Options o;
        o.address = options.prefix + QLatin1String(key);
        o.title = QLatin1String(title);
        o.tint = options.tint;
        o.col = options.col;
        o.height = options.height;
        o.reset = reset;
        o.text = text;
        auto* bar = new VBar(model, std::move(o), this);
        row->addWidget(bar, 0, Qt::AlignTop);
        return bar;
    };
    attack_ = make("attack", "Attack", attackPosition(options.attack), &attackText);
    hold_ = make("hold", "Hold", holdPosition(options.hold), &holdText);
    release_ = make("release", "Release", releasePosition(options.release), &releaseText);
}
