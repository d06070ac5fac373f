// The offline session: its document fields, the unsaved-change count, the
// discard question and the teardown. The three starts are in
// OfflineStarts.cpp.
#include "state/OfflineSession.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "state/AppDialogs.h"
#include "state/StateCapture.h"
#include "state/StateLoadPlan.h"

#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

// A replaced or closed simulator stays alive this long, so datagrams already
// on their way find a socket instead of an ICMP error.
constexpr int releaseDelayMs = 300;

} // namespace

OfflineSession::OfflineSession(QObject* parent) : QObject(parent) {}

// Defined here, where FakeXAir is a complete type, because destroying the unique_ptr members needs
// its destructor.
OfflineSession::~OfflineSession() = default;

OfflineSession& OfflineSession::shared()
{
    // Never deleted, so a simulator still running at exit is not destroyed during static teardown.
    static OfflineSession* session = new OfflineSession();
    return *session;
}

void OfflineSession::attach(MixerModel& model)
{
    // The lambdas stay in the model's services and may outlive the session, so they hold guarded
    // pointers. Once the session is gone they report nothing running and no host, and let a
    // discard go ahead.
    const QPointer<OfflineSession> self(this);
    const QPointer<MixerModel> target(&model);
    MixerModel::Services& s = model.services();
    s.captureBlankDefaults = [self, target](const MixerModel::Values& values) {
        if (self && target)
            self->captureBlankDefaults(values, *target);
    };
    s.offlineRunning = [self] { return self && self->running(); };
    s.offlineHost = [self]() -> std::optional<QString> { return self ? self->host() : std::nullopt; };
    s.offlineMixer = [self]() -> std::optional<QJsonObject> {
        if (!self || !self->running())
            return std::nullopt;
        return self->fileMixer();
    };
    s.offlineConfirmDiscard = [self](MixerModel& m) { return !self || self->confirmDiscard(m); };
    s.offlineDetach = [self](MixerModel& m) {
        if (self)
            self->detach(m);
    };
}

StateOffline OfflineSession::stateOffline()
{
    const QPointer<OfflineSession> self(this);
    StateOffline offline;
    offline.demo = [self] { return self && self->demo(); };
    offline.running = [self] { return self && self->running(); };
    offline.url = [self]() -> std::optional<QString> { return self ? self->url() : std::nullopt; };
    offline.fileMixer = [self] { return self ? self->fileMixer() : QJsonObject(); };
    offline.fileName = [self] { return self ? self->fileName() : QString(); };
    offline.leftOut = [self] { return self ? self->leftOut() : 0; };
    offline.didSave = [self](const QString& path, MixerModel& model) {
        if (self)
            self->didSave(path, model);
    };
    offline.openPanel = [self](MixerModel& model) {
        if (self)
            self->openPanel(model);
    };
    return offline;
}

StateCommandContext OfflineSession::commandContext()
{
    return StateCommandContext { *dialogs_, stateOffline(), timer_ };
}

void OfflineSession::setUrl(std::optional<QString> url)
{
    if (url_.set(std::move(url)))
        emit urlChanged();
}

void OfflineSession::setPort(uint16_t port)
{
    if (port_.set(port))
        emit portChanged();
}

void OfflineSession::setDemo(bool demo)
{
    if (demo_.set(demo))
        emit demoChanged();
}

std::optional<QString> OfflineSession::host() const
{
    const uint16_t p = port();
    if (p == 0)
        return std::nullopt;
    return QStringLiteral("127.0.0.1:") + QString::number(p);
}

QString OfflineSession::fileName() const
{
    if (demo())
        return L10n::text(QStringLiteral("데모 믹서"));
    const std::optional<QString> file = url();
    if (!file) {
        // A "mixer" record whose model is missing or not a string is titled as an XR18.
        const QJsonValue model = fileMixer_.value(QLatin1String("model"));
        return L10n::text(QStringLiteral("새 믹서 · {0}"), model.isString() ? model.toString() : QStringLiteral("XR18"));
    }
    // Only the last extension goes: "set.v2.dorvel" is shown as "set.v2".
    return QFileInfo(*file).completeBaseName();
}

void OfflineSession::stopServer()
{
    if (!fake_)
        return;
    // Kept by the session, not by the timer: a timer that never fires (the
    // program quits first) would keep the simulator and its thread forever.
    retired_.push_back(std::move(fake_));
    // Each call appends one simulator and starts one timer of the same length, so every firing has
    // an entry to erase and takes the oldest. With the session as context, no timer fires after
    // the session is destroyed.
    QTimer::singleShot(releaseDelayMs, this, [this] { retired_.erase(retired_.begin()); });
}

void OfflineSession::detach(MixerModel& model)
{
    if (!running())
        return;
    // The port goes first, which makes running() false. If a later step comes back through the
    // model's services, detach then returns at once and confirmDiscard finds nothing to ask about.
    setPort(0);
    setUrl(std::nullopt);
    setDemo(false);
    blank_ = false;
    fileMixer_ = QJsonObject();
    baseline_.clear();
    leftOut_ = 0;
    model.raiseTransferEpoch();
    model.manualEdits().clear(false);
    // The link is disconnected before the simulator behind it is retired, and the earlier host
    // text returns only after both.
    if (model.link())
        model.link()->disconnect();
    stopServer();
    model.setHost(previousHost_);
}

bool OfflineSession::confirmDiscard(MixerModel& model)
{
    if (demo())
        return true;
    const int n = changedCount(model);
    if (n < 1)
        return true;
    // With nobody to ask, the answer is to stay, so the changes are kept.
    if (!dialogs_)
        return false;
    const QString title = L10n::text(QStringLiteral("'{0}' 에 저장하지 않은 변경 {1}개"), fileName(), n);
    const QString text = L10n::text(QStringLiteral("저장하지 않으면 고친 값이 사라집니다."));
    switch (dialogs_->discard(title, text)) {
    case AppDialogs::Discard::save:
        // The save may be cancelled or fail, so its success is judged by counting again. A
        // completed save reaches didSave, which renews the baseline and brings the count to 0;
        // otherwise the count stays above 0 and the document is not left.
        saveStateToFile(model, commandContext());
        return changedCount(model) == 0;
    case AppDialogs::Discard::discard:
        return true;
    case AppDialogs::Discard::cancel:
        break;
    }
    return false;
}

OfflineSession::Values OfflineSession::snapshot(MixerModel& model)
{
    Values out;
    for (const QString& address : StateCapture::stateAddresses(model)) {
        // A cell that has not received a value is left out, so an address the console has not
        // answered is absent rather than zero and cannot count as a change.
        const ParamBox::Value& v = model.box(address).v();
        if (v)
            out.insert(address, *v);
    }
    return out;
}

bool OfflineSession::showing(const MixerModel& model) const
{
    const std::optional<MixerInfo>& info = model.info();
    return running() && info && info->port == port() && model.host() == host();
}

int OfflineSession::changedCount(MixerModel& model)
{
    // Until the model has identified this session's simulator its cells
    // still hold what it showed before, which is not this document.
    if (!running() || demo() || !showing(model))
        return 0;
    // All alias differences together count as one change. Two edited aliases, one moved fader and
    // one new address outside "/fx/" therefore give 1 + 1 + 1 = 3. Addresses found only in the
    // baseline are not counted.
    int n = model.channelAliases() == baselineAliases_ ? 0 : 1;
    const Values now = snapshot(model);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto b = baseline_.constFind(it.key());
        if (b != baseline_.cend()) {
            if (!StateLoad::sameValue(*b, it.value()))
                ++n;
        } else if (!it.key().startsWith(QLatin1String("/fx/"))) {
            // An address without a baseline value is a change in itself, except under "/fx/",
            // where values that turn up later are passed over.
            ++n;
        }
    }
    return n;
}

void OfflineSession::captureBlankDefaults(const std::vector<std::pair<QString, OSC::Arg>>& values, MixerModel& model)
{
    if (!blank_ || !showing(model))
        return;
    // The first value heard wins. An address already in the baseline keeps its value, so a later
    // batch carrying an edited value does not shift the baseline and the edit still counts.
    for (const auto& [address, value] : values) {
        if (!baseline_.contains(address))
            baseline_.insert(address, value);
    }
}

void OfflineSession::didSave(const QString& path, MixerModel& model)
{
    setUrl(path);
    setDemo(false);
    // Ends captureBlankDefaults for this document, because the snapshot below replaces the
    // baseline it was filling.
    blank_ = false;
    leftOut_ = 0;
    baseline_ = snapshot(model);
    baselineAliases_ = model.channelAliases();
}
