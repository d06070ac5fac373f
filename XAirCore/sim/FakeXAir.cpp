/*
 * Answers OSC datagrams from a hash of wire addresses and values, so that a client sees a console
 * on a local port. create() seeds the hash, opens the socket, starts the meter timer and only then
 * the socket; the destructor takes this down on the same queue. Each datagram enters packet(),
 * which counts or logs it, applies the mute and lost-read switches, tries the fixed addresses and
 * leaves the rest to genericQuery() or genericWrite(). A stored write is echoed to clients whose
 * /xremote subscription still runs. State has no lock: the reading, loading and fault operations
 * hop onto the socket's serial queue.
 */
#include "sim/FakeXAir.h"

#include "console/MixerGrid.h"

#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

// Lifetime of an /xremote or /meters request, so clients must repeat it to keep receiving. One
// made at t = 100 holds while t is below 110; at exactly 110 the test `until > t` already fails
// for /xremote.
constexpr double kSubscriptionSeconds = 10.0;
// Trimming in bulk keeps the cost of long sessions low: entry 20001 removes the oldest 10000 and
// leaves 10001, so the list is shifted once per 10000 writes and not on each one.
constexpr qsizetype kWriteLogLimit = 20000;
constexpr qsizetype kWriteLogTrim = 10000;
constexpr int kMeterIntervalMs = 50;

const QString& loopbackHost()
{
    static const QString host = QStringLiteral("127.0.0.1");
    return host;
}

} // namespace

// ---- creation and teardown ----------------------------------------------------

FakeXAir::FakeXAir(const Options& options)
    : profile_(MixerProfile::detect(options.model)),
      model_(options.model),
      sendsMeters_(options.meters),
      emulateXAirStereoLink_(options.emulateXAirStereoLink),
      clock_(options.clock ? options.clock : &SystemClock::shared())
{
    // A name that is present wins even when its text is empty; otherwise the default model XR18
    // gives "FAKE-XR18". The version below follows the same rule.
    name_ = options.name ? *options.name : QStringLiteral("FAKE-") + options.model.toUpper();
    if (options.version)
        version_ = *options.version;
    else
        version_ = profile_.isX32() ? QStringLiteral("4.06") : QStringLiteral("1.22");
}

FakeXAir::Created FakeXAir::create(const Options& options)
{
    std::unique_ptr<FakeXAir> server(new FakeXAir(options));
    // The store is complete before the socket exists, so no datagram can be
    // answered from a half-seeded console.
    server->seed(options.demo);

    // The handler and the timer keep this raw pointer. It stays valid when the unique_ptr is moved
    // to the caller, because the object itself does not move, and the destructor stops the queue
    // before the object goes.
    FakeXAir* self = server.get();
    auto made = UDPSocket::create(options.port, true, QStringLiteral("dorvel.fake"),
        [self](const QByteArray& datagram, const QString& host, uint16_t port) {
            self->packet(datagram, host, port);
        });
    // Returning here destroys the seeded server while sock_ is still empty, the case the
    // destructor leaves early for.
    if (!made.socket)
        return { nullptr, made.error, qt_error_string(made.error) };
    server->sock_ = std::move(made.socket);

    if (server->sendsMeters_) {
        SerialQueue& q = server->sock_->queue();
        // A QTimer must be started in the thread it lives in, so it is created on the queue with
        // the queue's context as parent. The call blocks until done, which keeps the captured
        // reference to q valid.
        q.sync([self, &q] {
            self->timer_ = new QTimer(q.context());
            self->timer_->setTimerType(Qt::PreciseTimer);
            self->timer_->setInterval(kMeterIntervalMs);
            // With the timer as context object, the connection ends when the timer is deleted.
            QObject::connect(self->timer_, &QTimer::timeout, self->timer_, [self] { self->sendMeters(); });
            self->timer_->start();
        });
    }
    // Comes after sock_ is set, because packet() answers through that member.
    server->sock_->start();
    return { std::move(server), 0, {} };
}

FakeXAir::~FakeXAir()
{
    if (!sock_)
        return;
    // Stop the meter clock and the socket on the queue before the state goes,
    // so no tick or datagram can reach a half-destroyed server.
    sock_->queue().sync([this] {
        // Deleted on the queue since a QTimer belongs to its thread. With meters off the pointer
        // is null and the delete does nothing.
        delete timer_;
        timer_ = nullptr;
    });
    sock_->close();
    // Then the queue, while the server is whole: a held answer's timer or a
    // queued block reaches the socket through `sock_`, which is already
    // empty while the socket's own destructor would stop the queue.
    sock_->queue().stop();
    sock_.reset();
}

// The order matters: defaults for the whole sync list, then demo values that overwrite them, then
// the snap to the grid, which must come last to catch both. It touches values_ without a queue
// hop, so it may only run before the socket exists.
void FakeXAir::seed(bool demo)
{
    if (demo) {
        snaps_ = { { 1, QStringLiteral("WELCOME") }, { 2, QStringLiteral("CEREMONY") },
                   { 3, QStringLiteral("BAND SET") }, { 4, QStringLiteral("DINNER BGM") },
                   { 5, QStringLiteral("AWARDS") }, { 8, QStringLiteral("SOUNDCHECK") } };
    }

    // The list holds application addresses: the default is derived from that form, while the key
    // is its wire form.
    for (const QString& address : syncAddresses(profile_))
        values_.insert(profile_.wire(address), defaultValue(address, profile_));

    if (demo) {
        if (profile_.isX32()) {
            // The X32 demo writes application addresses, so it fills a separate table that is
            // translated on the way in; the X Air demo writes straight into values_.
            Values table;
            demoX32(table, profile_, name_);
            for (auto it = table.cbegin(); it != table.cend(); ++it)
                values_.insert(profile_.wire(it.key()), it.value());
        } else {
            FakeXAir::demo(values_, profile_, name_);
            demoMeters(values_);
            demoUSB(values_);
            demoSubGroup(values_);
            values_.insert(QStringLiteral("/routing/main/01/src"), OSC::Arg::i(0));
            values_.insert(QStringLiteral("/routing/main/02/src"), OSC::Arg::i(1));
            demoRouting(values_, profile_);
        }
    }

    // An X Air console keeps continuous values on a fixed grid of steps.
    if (!profile_.isX32()) {
        for (auto it = values_.begin(); it != values_.end(); ++it) {
            if (it.value().isFloat())
                it.value() = MixerGrid::snap(it.value(), it.key(), profile_);
        }
    }
}

double FakeXAir::now() const
{
    return clock_->now();
}

uint16_t FakeXAir::port() const
{
    return sock_ ? sock_->localPort() : 0;
}

// ---- reading and loading ------------------------------------------------------

std::optional<OSC::Arg> FakeXAir::value(const QString& wireAddress) const
{
    // The result is copied out on the queue, so the caller holds no reference into values_. The
    // return type is spelled out because the two returns have different types.
    return sock_->queue().sync([&]() -> std::optional<OSC::Arg> {
        const auto it = values_.constFind(wireAddress);
        if (it == values_.cend())
            return std::nullopt;
        return *it;
    });
}

std::optional<OSC::Arg> FakeXAir::appValue(const QString& appAddress) const
{
    return sock_->queue().sync([&] { return val(appAddress); });
}

void FakeXAir::load(const Values& appValues)
{
    // Values go in as given: no grid rounding, no FX parameter reset and no stereo partner, unlike
    // a write that arrives by datagram.
    sock_->queue().sync([&] {
        for (auto it = appValues.cbegin(); it != appValues.cend(); ++it)
            values_.insert(profile_.wire(it.key()), it.value());
    });
}

FakeXAir::Values FakeXAir::allValues() const
{
    return sock_->queue().sync([&] { return values_; });
}

int FakeXAir::queries(const QString& address) const
{
    // Counts reads under the address as it arrived, including those that were muted, swallowed or
    // silent. An address never read gives 0.
    return sock_->queue().sync([&] { return queried_.value(address, 0); });
}

QStringList FakeXAir::writes() const
{
    // Holds addresses only, in order of arrival. Each decoded datagram with arguments is logged,
    // so lost writes and commands such as /meters appear too.
    return sock_->queue().sync([&] { return writeLog_; });
}

std::optional<QString> FakeXAir::sceneName(int64_t n) const
{
    return sock_->queue().sync([&]() -> std::optional<QString> {
        const auto it = snaps_.find(n);
        if (it == snaps_.end())
            return std::nullopt;
        return it->second;
    });
}

OSC::Args FakeXAir::lastLoad() const
{
    return sock_->queue().sync([&] { return lastLoad_; });
}

std::map<double, float> FakeXAir::feedbackTones() const
{
    return sock_->queue().sync([&] { return feedback_; });
}

// ---- fault injection ----------------------------------------------------------

void FakeXAir::setMuted(bool muted)
{
    // While muted, packet() still counts and logs but goes no further: writes change nothing and
    // subscriptions are not renewed.
    sock_->queue().sync([&] { muted_ = muted; });
}

void FakeXAir::setSilent(const QSet<QString>& addresses)
{
    // Consulted only by genericQuery() and the X32 save, delete and load commands, so /xinfo still
    // answers when listed here.
    sock_->queue().sync([&] { silent_ = addresses; });
}

void FakeXAir::setRefused(const QSet<QString>& what)
{
    sock_->queue().sync([&] { refused_ = what; });
}

void FakeXAir::setDropFirst(const QString& address, int count)
{
    // Replaces any count left for the address. With 2, the first two reads go unanswered and the
    // third gets its reply.
    sock_->queue().sync([&] { dropFirst_.insert(address, count); });
}

void FakeXAir::setDropWrites(const QString& address, int count)
{
    // Matched against the wire address only, whereas the count for reads is also looked up under
    // the application address.
    sock_->queue().sync([&] { dropWrites_.insert(address, count); });
}

void FakeXAir::setRealistic(bool realistic)
{
    // Has two effects in genericWrite(): floats are rounded to the console's steps, and the writer
    // hears its own write back.
    sock_->queue().sync([&] { realistic_ = realistic; });
}

void FakeXAir::setDropWhere(DropPredicate predicate)
{
    sock_->queue().sync([&] { dropWhere_ = std::move(predicate); });
}

void FakeXAir::setReadDelay(DelayPredicate predicate)
{
    sock_->queue().sync([&] { readDelay_ = std::move(predicate); });
}

void FakeXAir::sendRaw(const QByteArray& datagram)
{
    sock_->queue().sync([&] {
        const double t = now();
        // Lapsed entries stay in the map and are skipped; a new /xremote from the same host and
        // port revives them.
        for (const auto& [key, sub] : subscribers_) {
            if (sub.until > t)
                sock_->send(datagram, sub.host, sub.port);
        }
    });
}

// ---- datagram handling --------------------------------------------------------

void FakeXAir::reply(const QString& address, const OSC::Args& args, const QString& host, uint16_t port)
{
    sock_->send(OSC::encode(address, args), host, port);
}

void FakeXAir::packet(const QByteArray& datagram, const QString& host, uint16_t port)
{
    const auto decoded = OSC::decode(datagram);
    if (!decoded)
        return;
    const OSC::Message& m = *decoded;
    const QString& address = m.address;
    // In OSC terms here, no arguments means a read and any argument means a write. A bare /xremote
    // therefore counts as a read and can be swallowed by setDropFirst().
    const bool query = m.args.empty();
    const double t = now();
    // The port is part of the key, so two sockets on one host are separate subscribers.
    const QString senderKey = host + QLatin1Char(':') + QString::number(port);

    if (query) {
        queried_[address] += 1;
    } else {
        writeLog_.append(address);
        if (writeLog_.size() > kWriteLogLimit)
            writeLog_.remove(0, kWriteLogTrim);
    }

    if (muted_)
        return;

    if (query) {
        // A swallowed query is counted but never answered.
        auto it = dropFirst_.find(address);
        // The wire address is tried first; if it has no count, or a spent one, the application
        // address gets its turn.
        if (it == dropFirst_.end() || *it <= 0)
            it = dropFirst_.find(profile_.app(address));
        if (it != dropFirst_.end() && *it > 0) {
            *it -= 1;
            return;
        }
    }

    // Placed ahead of the X32 branch, so both families answer it.
    if (address == QLatin1String("/xinfo")) {
        reply(address, { OSC::Arg::s(loopbackHost()), OSC::Arg::s(name_), OSC::Arg::s(model_), OSC::Arg::s(version_) },
              host, port);
        return;
    }
    if (profile_.isX32() && handleX32(m, host, port))
        return;
    if (address == QLatin1String("/xremote")) {
        subscribers_[senderKey] = { host, port, t + kSubscriptionSeconds };
        return;
    }
    if (address == QLatin1String("/fake/feedback")) {
        howl(m.args);
        return;
    }
    if (address == QLatin1String("/-snap/load") || address == QLatin1String("/-snap/save")
        || address == QLatin1String("/-snap/delete")) {
        snapshotCommand(address, m.args);
        return;
    }
    // Length 14 is "/-snap/" (7), two digits and "/name" (5), as in "/-snap/05/name".
    if (query && address.size() == 14 && address.startsWith(QLatin1String("/-snap/"))
        && address.endsWith(QLatin1String("/name"))) {
        snapshotName(address, host, port);
        return;
    }
    if (address == QLatin1String("/meters")) {
        subscribeMeters(m.args, senderKey, host, port, t);
        return;
    }
    // A write has at least one argument, so front() is valid in the else branch; further arguments
    // are ignored.
    if (query)
        genericQuery(address, host, port);
    else
        genericWrite(address, m.args.front(), senderKey, t);
}

// Returns true when the message is dealt with, even if nothing was sent, and false to let packet()
// go on with the shared addresses.
bool FakeXAir::handleX32(const OSC::Message& m, const QString& host, uint16_t port)
{
    const QString& address = m.address;
    const bool query = m.args.empty();
    if (address == QLatin1String("/status")) {
        reply(address, { OSC::Arg::s(QStringLiteral("active")), OSC::Arg::s(loopbackHost()), OSC::Arg::s(name_) },
              host, port);
        return true;
    }
    if (address == QLatin1String("/info")) {
        reply(address, { OSC::Arg::s(QStringLiteral("V2.07")), OSC::Arg::s(name_), OSC::Arg::s(model_),
                         OSC::Arg::s(version_) }, host, port);
        return true;
    }
    if (address == QLatin1String("/-action/goscene")) {
        sceneCommand(address, m.args, host, port);
        return true;
    }
    if (address == QLatin1String("/save") || address == QLatin1String("/delete") || address == QLatin1String("/load")) {
        if (silent_.contains(address))
            return true;
        const QString what = !m.args.empty() && m.args.front().isString() ? m.args.front().text() : QString();
        if (refused_.contains(what)) {
            reply(address, { OSC::Arg::s(what), OSC::Arg::i(0) }, host, port);
            return true;
        }
        // The library gets the first try; what it does not take is handled as a scene command.
        if (!libraryCommand(address, m.args, host, port))
            sceneCommand(address, m.args, host, port);
        return true;
    }
    // From here on only reads are special; writes to these addresses fall through to the common
    // path.
    if (!query)
        return false;
    if (address.startsWith(QLatin1String("/-ha/")) && address.endsWith(QLatin1String("/index"))) {
        headampIndex(address, host, port);
        return true;
    }
    if (address.startsWith(QLatin1String("/-show/showfile/scene/"))
        && (address.endsWith(QLatin1String("/safes")) || address.endsWith(QLatin1String("/name")))) {
        sceneQuery(address, host, port);
        return true;
    }
    return false;
}

void FakeXAir::subscribeMeters(const OSC::Args& args, const QString& senderKey, const QString& host, uint16_t port,
                               double t)
{
    if (args.empty() || !args.front().isString())
        return;
    const QString& stream = args.front().text();
    if (profile_.meterStreams().contains(stream)) {
        // Sender plus stream, so one client can hold several streams, each with its own deadline;
        // meterIDs_ leads from the key back to the stream.
        const QString key = senderKey + stream;
        meterSubs_[key] = { host, port, t + kSubscriptionSeconds };
        meterIDs_.insert(key, stream);
        return;
    }
    if (stream == profile_.channelMeterStream() && args.size() > 1) {
        const auto channel = args[1].asInt();
        if (!channel)
            return;
        const QString key = senderKey + stream;
        meterSubs_[key] = { host, port, t + kSubscriptionSeconds };
        meterIDs_.insert(key, stream);
        // One channel for the whole server: the latest request sets it.
        chMeter_ = *channel;
    }
}

void FakeXAir::genericQuery(const QString& address, const QString& host, uint16_t port)
{
    if (silent_.contains(address) || silent_.contains(profile_.app(address)))
        return;
    std::optional<OSC::Arg> answer;
    const auto it = values_.constFind(address);
    if (it != values_.cend())
        answer = *it;
    else
        answer = fxDefault(address);
    if (!answer)
        return;
    if (const double delay = readDelay_ ? readDelay_(address) : 0; delay > 0) {
        // The socket owns the queue: a held answer goes with the server.
        sock_->queue().after(delay, [this, bytes = OSC::encode(address, { *answer }), host, port] {
            sock_->send(bytes, host, port);
        });
        return;
    }
    reply(address, { *answer }, host, port);
}

void FakeXAir::genericWrite(const QString& address, const OSC::Arg& written, const QString& senderKey, double t)
{
    // A counted loss is used up before dropWhere_ is asked, and neither kind changes the store or
    // sends an echo.
    auto drop = dropWrites_.find(address);
    if (drop != dropWrites_.end() && *drop > 0) {
        *drop -= 1;
        return;
    }
    if (dropWhere_ && dropWhere_(address, written))
        return;

    // A new FX algorithm starts from its own parameter defaults.
    if (address.startsWith(QLatin1String("/fx/")) && address.endsWith(QLatin1String("/type"))) {
        // "/fx/1/type" loses its last 4 characters and becomes "/fx/1/par/". Writing the same type
        // again clears the parameters as well.
        const QString prefix = address.chopped(4) + QLatin1String("par/");
        for (auto it = values_.begin(); it != values_.end();) {
            if (it.key().startsWith(prefix))
                it = values_.erase(it);
            else
                ++it;
        }
    }

    OSC::Arg v = written;
    const QString appAddress = profile_.app(address);
    // The grid is looked up by application address; an address without steps, or a value that is
    // not a float, is kept as written.
    if (realistic_ && v.isFloat()) {
        if (const auto steps = MixerGrid::steps(appAddress, profile_))
            v = OSC::Arg::f(float(MixerGrid::stored(double(v.floatValue()), *steps)));
    }
    // An address not seen before is added, so it can be read back afterwards.
    values_.insert(address, v);

    // A sorted map, so the echoes of derived changes go out in address order and not in the
    // arbitrary order of a hash.
    std::map<QString, OSC::Arg> derived;
    if (profile_.isX32() || emulateXAirStereoLink_) {
        const Values changes = stereoChanges(appAddress, v);
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            // The keys are stored untranslated, so stereoChanges() has to return wire addresses.
            values_.insert(it.key(), it.value());
            derived.emplace(it.key(), it.value());
        }
    }

    // Each message is encoded once for all subscribers. The first carries the writer's key; an
    // empty key marks a derived change, which goes to everyone, the writer included.
    std::vector<std::pair<QString, QByteArray>> echoes;
    echoes.reserve(derived.size() + 1);
    echoes.emplace_back(senderKey, OSC::encode(address, { v }));
    for (const auto& [a, value] : derived)
        echoes.emplace_back(QString(), OSC::encode(a, { value }));

    for (const auto& [key, sub] : subscribers_) {
        if (!(sub.until > t))
            continue;
        for (const auto& [skipKey, bytes] : echoes) {
            // The writer does not hear its own write back, unless the console
            // reshapes written values; it does hear what the write caused.
            if (!realistic_ && !skipKey.isEmpty() && key == skipKey)
                continue;
            sock_->send(bytes, sub.host, sub.port);
        }
    }
}
