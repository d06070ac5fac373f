/*
 * Holds the mixer's parameter cells and observed properties, and connects them to the link, the
 * meters and the feedback controller. Link reports arrive through handlers installed at
 * construction and are passed on to the model's handling methods. Cells are made on first use and
 * read through accessors that also register the reader. Property setters compare first and signal
 * on a change, with the found list as the exception that signals on every call.
 */
#include "model/MixerModel.h"

#include "feedback/FeedbackHost.h"
#include "link/LinkReader.h"
#include "xair/XR18Sync.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <array>
#include <cmath>

namespace {
// The range constructor drops duplicates, so the set may be smaller than the list.
QSet<QString> toSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

// The model's side of the feedback controller's host. The controller's
// normalised writes are program writes, not hand edits: they must not take
// the place of the user's one-step undo, so they go through the program
// route after clamping.
class MixerModel::Host final : public FeedbackHost {
public:
    // Being nested in the model, the host can reach private members such as the meters and the
    // link. It holds only a reference, and the model owns it.
    explicit Host(MixerModel& m) : m_(m) {}

    MixerProfile profile() const override { return m_.profile(); }
    bool canWrite() const override { return m_.canWrite(); }
    bool known(const QString& address) const override { return m_.known(address); }
    std::optional<OSC::Arg> value(const QString& address) const override { return m_.box(address).v(); }
    double f(const QString& address) const override { return m_.f(address); }
    int i(const QString& address) const override { return m_.i(address); }
    void set(const QString& address, double value) override
    {
        // NaN fails both comparisons below and would go out unclamped, so it is dropped here.
        if (std::isnan(value))
            return;
        // Values end up in 0 to 1: 1.3 becomes 1.0 and -0.2 becomes 0.0. Testing with "<=" also
        // turns a negative zero into a plain one.
        const double clamped = value > 1 ? 1.0 : (value <= 0 ? 0.0 : value);
        m_.programmaticWrite(address, OSC::Arg::f(float(clamped)));
    }
    void setInt(const QString& address, int value) override { m_.setInt(address, value); }
    void write(const QString& address, const OSC::Arg& value) override { m_.programmaticWrite(address, value); }
    void setRTASource(const Strip& strip, bool post) override { m_.setRTASource(strip, post); }
    // Returned by value, so the caller's frame stays intact when the meters are cleared or
    // replaced.
    std::vector<float> rtaFrame() const override { return m_.meters_.rta; }
    double rtaFrameAt() const override { return m_.meters_.rtaAt; }
    QString title(const Strip& strip) const override { return m_.title(strip); }
    void fakeSend(const QString& address, const OSC::Arg& value) override
    {
        // Does nothing unless the model is in its fake mode and has a link, so these raw sends
        // can't reach a real console by this route.
        if (m_.isFake() && m_.link_)
            m_.link_->sendRaw(address, value);
    }
    std::function<void()> rtaListener() const override { return m_.rtaListener_; }
    void setRtaListener(std::function<void()> listener) override { m_.rtaListener_ = std::move(listener); }

private:
    MixerModel& m_;
};

MixerModel::MixerModel(QObject* parent) : MixerModel(Options(), parent) {}

MixerModel::MixerModel(Options options, QObject* parent)
    : QObject(parent),
      clock_(options.clock ? options.clock : &SystemClock::shared()),
      settings_(options.settings),
      manualEdits_(options.manualEdits ? std::move(options.manualEdits) : std::make_unique<ManualEditLog>()),
      services_(std::move(options.services))
{
    host_impl_ = std::make_unique<Host>(*this);
    // The result of set is ignored and no hostChanged is emitted, as nothing can be connected to
    // the model's signals during construction.
    if (settings_)
        host_.set(settings_->value(QStringLiteral("lastHost")).toString());
    // The address set and the meters both start from the XR18 profile, so they agree with each
    // other before a console has reported.
    syncSet_ = toSet(LinkReader::familyAddresses(MixerProfile::xr18()));
    meters_.profile = MixerProfile::xr18();
    // Read from services_ because options.services was already moved from in the initializer list.
    meters_.refreshed = services_.meterRefresh;

    // A link passed in wins over creating one. With neither, or when creation fails, link_ stays
    // null, so code using it has to check.
    if (options.link) {
        link_ = std::move(options.link);
    } else if (options.createLink) {
        link_ = XAirLinkPort::create(options.linkOptions);
    }
    if (link_)
        installHandlers();

    // The requery timer exists even when options.timers is off; that option governs only the
    // repeating housekeeping timer.
    requeryTimer_ = new QTimer(this);
    requeryTimer_->setSingleShot(true);
    requeryTimer_->setTimerType(Qt::PreciseTimer);
    connect(requeryTimer_, &QTimer::timeout, this, [this] { fireRequery(); });
    if (options.timers) {
        housekeeping_ = new QTimer(this);
        // tickInterval is in seconds and QTimer takes milliseconds.
        housekeeping_->setInterval(int(tickInterval * 1000));
        connect(housekeeping_, &QTimer::timeout, this, &MixerModel::tickHousekeeping);
        housekeeping_->start();
    }
}

MixerModel::~MixerModel()
{
    // The link goes first so that no report reaches a half-destroyed model.
    if (link_)
        link_->setHandlers({});
    link_.reset();
}

void MixerModel::installHandlers()
{
    // A QPointer turns null only in QObject's own destructor, after the model's members are gone.
    // The guards in the handlers therefore cover late reports, while the model's destructor must
    // still empty the handlers to cover the time before that.
    QPointer<MixerModel> self(this);
    MixerLinkPort::Handlers h;
    h.status = [self](Status s, const std::optional<MixerInfo>& info) {
        if (self)
            self->handleStatus(s, info);
    };
    h.syncProgress = [self](double fraction) {
        if (self)
            self->handleSyncProgress(fraction);
    };
    h.syncMissing = [self](const QStringList& addresses) {
        if (self)
            self->handleSyncMissing(addresses);
    };
    h.values = [self](const Values& values) {
        if (self)
            self->apply(values);
    };
    h.meters = [self](const MeterBatch& batch) {
        if (self)
            self->applyMeters(batch);
    };
    h.found = [self](const MixerInfo& info) {
        if (self)
            self->recordFound(info);
    };
    h.answer = [self](const QString& address, const OSC::Args& args) {
        // Answers to commands are not stored in cells here; they go straight to whoever listens to
        // the signal.
        if (self)
            emit self->commandAnswered(address, args);
    };
    h.quality = [self](bool poor) {
        if (self)
            self->handleQuality(poor);
    };
    h.hold = [self](bool held) {
        if (self)
            self->handleHold(held);
    };
    h.givenUp = [self](const QStringList& addresses) {
        if (self)
            self->handleGivenUp(addresses);
    };
    h.withdrawn = [self](const QString& address, const OSC::Arg& wrote, const OSC::Arg& console) {
        if (self)
            self->handleWithdrawn(address, wrote, console);
    };
    link_->setHandlers(std::move(h));
}

FeedbackHost& MixerModel::feedbackHost()
{
    // The host is created in the constructor and lives as long as the model, so callers must not
    // keep the reference beyond that.
    return *host_impl_;
}

// ---- sheets -------------------------------------------------------------------

namespace {
// Indexed by the numeric value of Sheet, so the order must match the enumeration. Inserting a name
// without its enumerator shifts the later ones.
const std::array<const char*, 9> sheetNames { "scenes", "setup", "inOut", "utility", "library",
                                               "copy", "paste", "presets", "offlineStart" };
}

QString MixerModel::sheetRaw(Sheet sheet)
{
    return QString::fromLatin1(sheetNames[size_t(sheet)]);
}

std::optional<MixerModel::Sheet> MixerModel::sheetFromRaw(const QString& raw)
{
    // The inverse of sheetRaw: "setup" matches at index 1 and gives Sheet(1). The comparison is
    // case-sensitive, and unknown text gives none.
    for (size_t k = 0; k < sheetNames.size(); ++k) {
        if (raw == QLatin1String(sheetNames[k]))
            return Sheet(k);
    }
    return std::nullopt;
}

// ---- cells --------------------------------------------------------------------

ParamBox& MixerModel::cell(const QString& address)
{
    auto it = boxes_.constFind(address);
    if (it != boxes_.constEnd())
        return **it;
    // cells_ owns the boxes and boxes_ only points to them. Each box has its own heap allocation,
    // so references handed out stay valid when either container grows.
    cells_.push_back(std::make_unique<ParamBox>(address));
    ParamBox* made = cells_.back().get();
    // The journal is set before the box enters the index, so no lookup can return one without it.
    made->setJournal(&journal_);
    boxes_.insert(address, made);
    return *made;
}

ParamBox* MixerModel::existingBox(const QString& address) const
{
    // Unlike cell and box, this neither creates a cell nor registers the reader; an address not
    // used before gives null.
    return boxes_.value(address, nullptr);
}

ParamBox& MixerModel::box(const QString& address)
{
    // Creating the cell even for an unheard address gives the reader something to observe, so it
    // can be notified once a value arrives.
    ParamBox& c = cell(address);
    c.observable().track();
    return c;
}

bool MixerModel::known(const QString& address)
{
    return box(address).v().has_value();
}

int MixerModel::i(const QString& address)
{
    const ParamBox::Value& v = box(address).v();
    // An unknown value reads as 0, just like a stored 0. Callers that need the difference have to
    // ask known.
    if (!v)
        return 0;
    // The integer view is bounded (an integer, or a float below 1e9 in magnitude).
    const std::optional<int64_t> n = v->asInt();
    return n ? int(*n) : 0;
}

double MixerModel::f(const QString& address)
{
    const ParamBox::Value& v = box(address).v();
    if (!v)
        return 0;
    // A stored value with no float view also reads as 0.
    const std::optional<float> x = v->asFloat();
    return x ? double(*x) : 0.0;
}

QString MixerModel::s(const QString& address)
{
    const ParamBox::Value& v = box(address).v();
    // Numbers are not converted to text: anything but a stored string gives an empty result.
    if (!v || !v->isString())
        return QString();
    return v->text();
}

const QSet<QString>& MixerModel::commands()
{
    // Built once on first use and shared by later calls, so returning a reference is fine.
    static const QSet<QString> set { QStringLiteral("/-snap/name"), QStringLiteral("/-snap/load"),
                                     QStringLiteral("/-snap/save"), QStringLiteral("/-snap/delete"),
                                     QStringLiteral("/-action/goscene") };
    return set;
}

bool MixerModel::canWrite() const
{
    // Being connected is not enough: writing is also refused while a scene is loading.
    return status() == Status::connected && !sceneLoading();
}

// ---- observed properties --------------------------------------------------------

void MixerModel::setStartupRoute(StartupRoute route)
{
    if (startupRoute_.set(route))
        emit startupRouteChanged();
}

void MixerModel::setWorkspaceStarted(bool started)
{
    if (workspaceStarted_.set(started))
        emit workspaceStartedChanged(started);
}

void MixerModel::setSelected(const Strip& strip)
{
    // Selecting the same strip again stops here, which avoids a needless new meter subscription.
    if (!selected_.set(strip))
        return;
    // The subscription is renewed before the signal, so slots run directly by it find the request
    // already made.
    subscribeChannelMeter();
    emit selectedChanged();
}

void MixerModel::setPage(Page page)
{
    if (page_.set(page))
        emit pageChanged();
}

void MixerModel::setTarget(const SendTarget& target)
{
    // When the target leaves the main mix, this signal goes out before mono sends are switched
    // off, so a slot called directly can still read the mono setting as on.
    if (target_.set(target))
        emit targetChanged();
    // Mono sends only make sense on the main mix; checked on every write.
    if (!(target_.peek() == SendTarget::main()) && monoSends_.peek())
        setMonoSends(false);
}

void MixerModel::setMonoSends(bool mono)
{
    if (monoSends_.set(mono))
        emit monoSendsChanged();
}

void MixerModel::setWorkspaceChannels(std::vector<Strip> strips)
{
    // The list is moved into the property, so the parameter must not be read after this call.
    if (workspaceChannels_.set(std::move(strips)))
        emit workspaceChannelsChanged();
}

void MixerModel::setChannelAliases(QHash<QString, QString> aliases)
{
    if (channelAliases_.set(std::move(aliases)))
        emit channelAliasesChanged();
}

void MixerModel::setWorkspaceBank(bool on)
{
    if (workspaceBank_.set(on))
        emit workspaceBankChanged();
}

void MixerModel::setFxSlot(int slot)
{
    if (fxSlot_.set(slot))
        emit fxSlotChanged();
}

void MixerModel::setDcaSelect(std::optional<int> dca)
{
    if (dcaSelect_.set(dca))
        emit dcaSelectChanged();
}

void MixerModel::setSheet(std::optional<Sheet> sheet)
{
    if (sheet_.set(sheet))
        emit sheetChanged();
}

void MixerModel::setHost(const QString& host)
{
    if (host_.set(host))
        emit hostChanged();
}

void MixerModel::setStatus(Status status)
{
    // Setting the current status again emits nothing, so listeners see transitions and not
    // repeated reports.
    if (status_.set(status))
        emit statusChanged(status);
}

void MixerModel::setInfo(std::optional<MixerInfo> info)
{
    if (info_.set(std::move(info)))
        emit infoChanged();
}

void MixerModel::setProfile(const MixerProfile& profile)
{
    if (profile_.set(profile))
        emit profileChanged();
}

void MixerModel::setSyncGen(int64_t generation)
{
    // Listeners get the new generation with the signal, and setting an equal one is silent.
    if (syncGen_.set(generation))
        emit syncGenChanged(generation);
}

void MixerModel::setSceneLoading(bool loading)
{
    if (sceneLoading_.set(loading))
        emit sceneLoadingChanged(loading);
}

void MixerModel::setMissing(QStringList addresses)
{
    if (missing_.set(std::move(addresses)))
        emit missingChanged();
}

void MixerModel::setFound(std::vector<MixerInfo> found)
{
    // Every record notifies, even one that repeats what is known.
    if (!found_.set(std::move(found)))
        found_.observable().notify();
    // Emitted outside the condition, so a repeated list reaches signal listeners as well as the
    // observers notified by hand above.
    emit foundChanged();
}

void MixerModel::setSyncProgress(double fraction)
{
    // An unchanged fraction emits nothing, so repeated progress reports don't cause extra signals.
    if (syncProgress_.set(fraction))
        emit syncProgressChanged(fraction);
}
