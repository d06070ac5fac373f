// The write path: immediate sends while the line is quiet, a coalescing queue
// paced by the tick, and one automatic re-send 60 ms later.
#include "link/XAirLink.h"

#include "console/ValueCheck.h"

#include <QByteArray>

namespace {
bool startsWithAny(const QString& s, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (s.startsWith(QLatin1String(p)))
            return true;
    return false;
}
} // namespace

std::optional<int> XAirLink::parseWritesPerTick(const QByteArray& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype k = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        k = 1;
    }
    if (k >= text.size())
        return std::nullopt;
    int64_t v = 0;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > 1'000'000'000)
            return std::nullopt;
    }
    return int(negative ? -v : v);
}

int XAirLink::writesPerTick()
{
    static const int value = parseWritesPerTick(qgetenv("DORVEL_WRITES_PER_TICK")).value_or(8);
    return value;
}

bool XAirLink::repeatable(const QString& a)
{
    if (a.startsWith(QLatin1String("/-")))
        return false;
    if (a.startsWith(QLatin1String("/fx/")) && a.endsWith(QLatin1String("/type")))
        return false;
    return startsWithAny(a, { "/ch/", "/bus/", "/lr/", "/rtn/", "/fx/", "/fxsend/", "/dca/", "/headamp/", "/config/",
                              "/auxin/", "/fxrtn/", "/mtx/", "/main/" });
}

bool XAirLink::allowsAutomaticRetry(const QString& a, const OSC::Arg& v)
{
    const auto n = v.asInt();
    const bool switchesOn = a.endsWith(QLatin1String("/mix/on"))
                            || (a.startsWith(QLatin1String("/dca/")) && a.endsWith(QLatin1String("/on")));
    if (switchesOn && n == 1)
        return false;
    if (a.startsWith(QLatin1String("/config/mute/")) && n == 0)
        return false;
    return true;
}

void XAirLink::set(const QString& address, const OSC::Arg& value)
{
    queue().async([this, address, value] {
        if (status_ != Status::connected)
            return;
        // The last gate before the wire: the same check of kind and range
        // as the model's write gate, state files and proposals.
        if (ValueCheck::refused(address, value, profile_))
            return;
        if (!holdsWrites() && pendingOrder_.exhausted() && sentNow_ < 4) {
            ++sentNow_;
            send(address, value);
            wake();
            return;
        }
        const bool fresh = !pending_.contains(address);
        pending_.insert(address, value);
        if (fresh) {
            pendingOrder_.push(address);
            std::lock_guard l(queuedLock_);
            queuedMirror_.insert(address);
        }
        wake();
    });
}

void XAirLink::command(const QString& address, const OSC::Args& args)
{
    queue().async([this, address, args] {
        if (status_ != Status::connected)
            return;
        // A scene recall or a library load sent into a silence could reach
        // another console: it waits, as writes do, and goes once the console
        // is known to be the same one; another console drops it with the
        // connection.
        if (holdsWrites()) {
            heldCommands_.emplace_back(address, args);
            wake();
            return;
        }
        raw(address, args);
    });
}

void XAirLink::sendRaw(const QString& address, const OSC::Arg& value)
{
    queue().async([this, address, value] { raw(address, { value }); });
}

void XAirLink::query(const QString& address)
{
    queue().async([this, address] { raw(address); });
}

void XAirLink::cancelWrites()
{
    queue().async([this] {
        pending_.clear();
        pendingOrder_.clear();
        settle_.clear();
        std::lock_guard l(queuedLock_);
        queuedMirror_.clear();
    });
}

void XAirLink::cancelWrites(const QSet<QString>& addresses)
{
    queue().async([this, addresses] { cancelWritesNow(addresses); });
}

bool XAirLink::isQueued(const QString& address) const
{
    std::lock_guard l(queuedLock_);
    return queuedMirror_.contains(address);
}

void XAirLink::send(const QString& address, const OSC::Arg& arg)
{
    raw(address, { arg });
    settle_.remove(address);
    if (repeatable(address) && allowsAutomaticRetry(address, arg))
        settle_.insert(address, Settle{ arg, now() + 0.06 });
}

void XAirLink::cancelWritesNow(const QSet<QString>& addresses)
{
    for (const QString& a : addresses) {
        pending_.remove(a);
        settle_.remove(a);
    }
    std::vector<QString> rest = pendingOrder_.rest();
    pendingOrder_.clear();
    for (QString& a : rest)
        if (!addresses.contains(a))
            pendingOrder_.push(std::move(a));
    std::lock_guard l(queuedLock_);
    for (const QString& a : addresses)
        queuedMirror_.remove(a);
}

void XAirLink::dropAllWrites()
{
    pending_.clear();
    pendingOrder_.clear();
    settle_.clear();
    std::lock_guard l(queuedLock_);
    queuedMirror_.clear();
}

void XAirLink::tickWrites(double t, int& budget, int& writeBudget)
{
    int wb = std::max(writeBudget, 0);
    while (!pendingOrder_.exhausted() && wb >= 1 && budget >= 1) {
        const QString address = *pendingOrder_.pop();
        const auto it = pending_.constFind(address);
        if (it == pending_.constEnd())
            continue;
        const OSC::Arg value = *it;
        pending_.erase(it);
        raw(address, { value });
        settle_.remove(address);
        if (repeatable(address) && allowsAutomaticRetry(address, value))
            settle_.insert(address, Settle{ value, now() + 0.06 });
        {
            std::lock_guard l(queuedLock_);
            queuedMirror_.remove(address);
        }
        --budget;
        --wb;
    }

    if (settle_.isEmpty() || budget < 1 || wb == 0)
        return;
    const auto snapshot = settle_;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        if (it->due > t)
            continue;
        if (pending_.contains(it.key()))
            continue;
        if (budget < 1 || wb < 1)
            break;
        --wb;
        raw(it.key(), { it->arg });
        settle_.remove(it.key());
        --budget;
    }
    writeBudget = wb;
}

void XAirLink::writeBookkeeping(const QString& address, const QString& received, const OSC::Arg& first)
{
    const auto queued = pending_.constFind(address);
    if (queued != pending_.constEnd() && !allowsAutomaticRetry(address, *queued) && *queued != first) {
        // A release made while the console was silent meets the console's
        // state first, as the held addresses are read again before anything
        // is written: it is not sent, and not lost without a word either,
        // but offered beside the console's value for the user to send or not
        // (a report not of the address's kind leaves the model the value
        // heard before the silence, and that one is shown beside it).
        if (const auto held = heldOver_.constFind(address); held != heldOver_.constEnd()) {
            std::optional<OSC::Arg> console = ValueCheck::received(address, first, profile_);
            if (!console)
                console = *held;
            if (console) {
                const OSC::Arg mine = *queued;
                const OSC::Arg theirs = *console;
                post([this, address, mine, theirs] {
                    if (onWithdrawn)
                        onWithdrawn(address, mine, theirs);
                });
            }
        }
        cancelWritesNow({ address });
    }

    auto entry = settle_.constFind(address);
    if (entry == settle_.constEnd())
        entry = settle_.constFind(received);
    if (entry != settle_.constEnd() && entry->arg != first) {
        settle_.remove(address);
        settle_.remove(received);
    }
}
