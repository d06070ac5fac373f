// The link's reading budget and cycles, driven tick by tick as the link
// drives them: no second above the named bound whatever is asked of it,
// what is on screen read again within its period, the rest within its own,
// and after a silence the screen first, then the whole list from its start.
#include "link/LinkReader.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <deque>

namespace {

struct ReaderRun {
    LinkReader reader;
    double t = 100.0;
    QHash<QString, std::vector<double>> sends;
    std::deque<double> all;
    int busiest = 0;

    void tick(int extraAsks = 0)
    {
        t += 0.01;
        reader.refill(t);
        int reads = std::min(24, reader.available());
        const auto send = [&](const QString& a) {
            sends[a].push_back(t);
            all.push_back(t);
        };
        const auto never = [](const QString&) { return false; };
        const int before = reads;
        reader.tickScreen(t, reads, never, send);
        // Asks of the program take what the screen left.
        const int asks = std::min(reads, extraAsks);
        for (int k = 0; k < asks; ++k)
            all.push_back(t);
        reads -= asks;
        reader.tickRest(t, reads, never, send);
        reader.spend(before - reads);
        // Keep-alives and renewals spend from the reserve.
        if (int(t * 100) % 300 == 0) {
            reader.spend(9);
            for (int k = 0; k < 9; ++k)
                all.push_back(t);
        }
        while (!all.empty() && all.front() <= t - 1.0)
            all.pop_front();
        busiest = std::max(busiest, int(all.size()));
    }
    void runFor(double seconds, int extraAsks = 0)
    {
        for (int k = 0; k < int(seconds * 100 + 0.5); ++k)
            tick(extraAsks);
    }
    // The longest wait between two reads of the address from `from` on.
    double longestWait(const QString& a, double from) const
    {
        double last = from;
        double longest = 0;
        for (double s : sends.value(a)) {
            if (s < from)
                continue;
            longest = std::max(longest, s - last);
            last = s;
        }
        return std::max(longest, t - last);
    }
};

QStringList faces(int strips)
{
    QStringList out;
    for (int ch = 1; ch <= strips; ++ch) {
        const QString base = QStringLiteral("/ch/%1").arg(ch, 2, 10, QLatin1Char('0'));
        for (const char* s : { "/mix/fader", "/mix/on", "/config/name", "/config/color" })
            out << base + QLatin1String(s);
    }
    return out;
}

} // namespace

TEST(LinkReader, NoSecondAboveTheBoundAndEveryCycleWithinItsPeriod)
{
    const struct {
        const char* what;
        const char* model;
        int screenStrips;
        int asks; // the program's own reads each tick, wanted beyond the budget or not
        bool screenInTime;
    } cases[] = {
        { "XR18, a page of 16 strips", "XR18", 16, 0, true },
        { "X32, a page of 32 strips", "X32", 32, 0, true },
        { "X32, a page of 32 strips, the program asking all it can", "X32", 32, 24, true },
        // A screen larger than the budget reads in its period: the cycle
        // stretches, the bound holds.
        { "X32, far more on screen than the budget reads in 2 s", "X32", 200, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderRun run;
        const MixerProfile profile = MixerProfile::detect(QString::fromLatin1(c.model));
        run.reader.reset(run.t);
        run.reader.adopt(profile, Strip::ch(1));
        const QStringList screen = faces(c.screenStrips);
        run.reader.setScreen(screen);
        run.runFor(LinkReader::restEvery + 5, c.asks);
        EXPECT_LE(run.busiest, LinkReader::readBound);
        if (c.screenInTime) {
            for (const QString& a : screen)
                EXPECT_LE(run.longestWait(a, 100.0), LinkReader::screenEvery + 0.05) << a.toStdString();
        }
        if (c.asks == 0 && c.screenInTime) {
            // The whole list was read within its period.
            for (const QString& a : run.reader.order())
                ASSERT_FALSE(run.sends.value(a).empty()) << a.toStdString() << " never read again";
        }
    }
}

TEST(LinkReader, AfterASilenceTheScreenFirstThenTheWholeListFromItsStart)
{
    ReaderRun run;
    const MixerProfile profile = MixerProfile::detect(QStringLiteral("X32"));
    run.reader.reset(run.t);
    run.reader.adopt(profile, Strip::ch(1));
    const QStringList screen = faces(32);
    run.reader.setScreen(screen);
    run.runFor(5);
    run.reader.afterSilence();
    const double back = run.t;
    run.runFor(0.8);
    // Every address on screen was read again first.
    for (const QString& a : screen)
        EXPECT_GE(run.sends.value(a).back(), back) << a.toStdString();
    // Then the list from its start, faces first, at the budget's pace: the
    // faces of every strip within seconds, not a minute.
    run.runFor(3);
    for (const QString& a : run.reader.order().mid(0, 400))
        EXPECT_GE(run.sends.value(a).back(), back) << a.toStdString();
    EXPECT_LE(run.busiest, LinkReader::readBound);
}
