#pragma once

#include <cstddef>
#include <deque>
#include <utility>

// How well the console answers. Every request the link expects an answer to
// (a read, the keep-alive "/xinfo") counts once, whatever its retries: as
// answered when its first send was, as missed when it had to be sent again
// or the next keep-alive left before its answer came. A read given up while
// the console answered others says nothing of the link (the console keeps
// that address to itself), and an answer of another kind is an answer.
// The link is poor while at least a quarter of the requests of the last
// 10 s were missed (of at least four), and good again once fewer than a
// tenth were: the gap between the two keeps the verdict from flickering on
// a link that loses just about a quarter. Pure; the link calls it on its
// own queue with its clock's times.
class LinkQuality {
public:
    static constexpr double window = 10.0;
    static constexpr int minimumRequests = 4;
    static constexpr double poorShare = 0.25;
    static constexpr double goodShare = 0.10;
    // Beyond this many requests in the window the oldest are dropped early.
    static constexpr std::size_t cap = 4096;

    void answered(double t) { note(t, false); }
    void missed(double t) { note(t, true); }
    // Judges the window ending at t; true when the verdict changed.
    bool judge(double t);
    bool poor() const { return poor_; }
    // Forgets every request and becomes good; true when it was poor.
    bool reset();

private:
    void note(double t, bool miss);

    std::deque<std::pair<double, bool>> events_;
    int misses_ = 0;
    bool poor_ = false;
};
