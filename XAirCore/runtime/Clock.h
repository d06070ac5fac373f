#pragma once

#include <QElapsedTimer>

#include <atomic>

// Monotonic time in seconds behind an interface, so timing rules (re-sends,
// keep-alives, give-ups) can be driven by tests instead of waited for.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// Monotonic wall clock; seconds since an arbitrary fixed start.
class SystemClock final : public Clock {
public:
    SystemClock() { timer_.start(); }
    double now() const override { return double(timer_.nsecsElapsed()) * 1e-9 + 1000.0; }
    // One shared instance for code that is not handed a clock.
    static const SystemClock& shared();

private:
    QElapsedTimer timer_;
};

// A clock the test moves by hand. Safe to read from any thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0) : t_(start) {}
    double now() const override { return t_.load(std::memory_order_acquire); }
    void set(double t) { t_.store(t, std::memory_order_release); }
    void advance(double dt) { set(now() + dt); }

private:
    std::atomic<double> t_;
};
