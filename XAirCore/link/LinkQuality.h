#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

// How well the console answers, judged over the last `window` seconds from
// two signs. Silence: the time the console was not heard at all (a link
// dark a second in every five is poor). Misses: every request the link
// expects an answer to (a continuous re-read, a read, the keep-alive
// "/xinfo") counts once, whatever its retries: as answered when its first
// send was, as missed when it had to be sent again or its answer did not
// come in time. A read the console keeps to itself while it answers others
// says nothing of the link, and an answer of another kind is an answer.
// Poor once the window holds poorSilence seconds of silence, or at least a
// quarter of its requests (of at least minimumRequests) were missed; good
// again once it holds less than goodSilence and fewer than a tenth were
// missed: the gap between the two keeps the verdict from flickering. The
// continuous re-reads give hundreds of requests a window, so a steady loss
// of a few percent never comes near a quarter. Pure; the link calls it on
// its own queue with its clock's times.
class LinkQuality {
public:
    static constexpr double window = 10.0;
    static constexpr int minimumRequests = 4;
    static constexpr double poorShare = 0.25;
    static constexpr double goodShare = 0.10;
    static constexpr double poorSilence = 1.5;
    static constexpr double goodSilence = 0.5;
    // Beyond this many requests in the window the oldest are dropped early.
    static constexpr std::size_t cap = 4096;

    void answered(double t) { note(t, false); }
    void missed(double t) { note(t, true); }
    // The console was not heard from `from` until `to`.
    void silent(double from, double to);
    // Judges the window ending at t, with a silence still open since
    // `silentSince` if any; true when the verdict changed.
    bool judge(double t, std::optional<double> silentSince = std::nullopt);
    bool poor() const { return poor_; }
    // Forgets every request and silence and becomes good; true when it was
    // poor.
    bool reset();

private:
    void note(double t, bool miss);
    double silenceIn(double t, std::optional<double> silentSince) const;

    std::deque<std::pair<double, bool>> events_;
    std::deque<std::pair<double, double>> silences_;
    int misses_ = 0;
    bool poor_ = false;
};
