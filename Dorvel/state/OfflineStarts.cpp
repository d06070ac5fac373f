// The three ways an offline session starts (the demo, a new blank document,
// a document opened from a state file) and the open panel.
#include "state/OfflineSession.h"

#include "l10n/L10n.h"
#include "l10n/NameChangeText.h"
#include "model/MixerModel.h"
#include "sim/FakeXAir.h"
#include "state/AppDialogs.h"
#include "state/OfflineSeeds.h"
#include "state/StateFile.h"
#include "state/StateFileFormat.h"
#include "model/ChannelAliases.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSettings>

namespace {

// Decodes the literal as UTF-8 before the lookup, because the source texts are Korean and a
// Latin-1 conversion would garble them.
QString say(const char* source)
{
    return L10n::text(QString::fromUtf8(source));
}

// The hook is optional. Without it the list is empty, and open() screens a file with no tool
// addresses from this source.
QStringList toolAddresses(MixerModel& model, const MixerProfile& profile)
{
    return model.services().toolAddresses ? model.services().toolAddresses(profile) : QStringList();
}

} // namespace

// What one start hands to the common steps.
struct OfflineSession::Start {
    // startDemo() leaves this on; startBlank() and open() set it to their `ask`, so an unasked
    // start shows no dialog and fails through its return value.
    bool report = true; // a simulator that cannot start is reported
    QString failureTitle;
    FakeXAir::Options options;
    // Fills the new simulator; runs after it exists, before the session is taken over.
    std::function<void(FakeXAir&)> load;
    // Sets the document fields once the simulator is the session's.
    std::function<void(FakeXAir&)> adopt;
    // The model took the session's address.
    bool connected = false;
};

// Spelled in upper case because startDemo() upper-cases a requested name before looking it up
// here.
const QStringList& OfflineSession::demoModels()
{
    static const QStringList models { QStringLiteral("XR18"), QStringLiteral("X32") };
    return models;
}

// Built once, on the first call, with the X Air models ahead of the X32 ones. startBlank() looks
// names up with an exact, case-sensitive match.
const QStringList& OfflineSession::blankModels()
{
    static const QStringList models = [] {
        QStringList out;
        for (const MixerProfile& p : MixerProfile::xairModels())
            out << p.model;
        for (const MixerProfile& p : MixerProfile::x32Models())
            out << p.model;
        return out;
    }();
    return models;
}

// While a session runs the model is linked to the simulator, so no console link is at stake and
// the answer is false. A lost link still counts as active, so leaving it is asked about like a
// working one.
bool OfflineSession::consoleLinkActive(const MixerModel& model) const
{
    if (running())
        return false;
    const MixerModel::Status status = model.status();
    return status == MixerModel::Status::syncing || status == MixerModel::Status::connected
        || status == MixerModel::Status::lost;
}

// Falls back to the host address while the console has not identified itself, so the question can
// still say what would be disconnected.
QString OfflineSession::consoleName(const MixerModel& model) const
{
    return model.info() ? model.info()->name : model.host();
}

// Without a dialogs object the notice is dropped; callers still report the failure through their
// return value where they have one.
void OfflineSession::alert(const QString& title, const QString& text)
{
    if (dialogs_)
        dialogs_->alert(StateDialogs::Style::warning, title, text);
}

// Without `ask` both questions are skipped, the one about discarding a running document included.
// With it, a running session is asked about its changes and a live console link about
// disconnecting, never both. False means the caller must leave everything as it is.
bool OfflineSession::askToLeave(MixerModel& model, bool ask, const QString& title, const QString& text,
                                const QString& ok)
{
    if (!ask)
        return true;
    if (running() && !confirmDiscard(model))
        return false;
    // A session runs: leaving it needs no word about the console link.
    if (running() || !consoleLinkActive(model))
        return true;
    // With no dialogs object nobody can agree, so the console link is kept.
    return dialogs_ && dialogs_->confirm(title, text, ok);
}

// Starts and fills the new simulator while the old session is still untouched, so a failed start
// costs the user nothing. Only then is the old server stopped and replaced. True means the session
// was taken over, not that the model connected; that result is in start.connected.
bool OfflineSession::begin(MixerModel& model, Start& start)
{
    FakeXAir::Created created = FakeXAir::create(start.options);
    if (!created.server) {
        if (start.report)
            alert(start.failureTitle, created.errorText);
        return false;
    }
    // The reference stays valid after the pointer is moved into fake_ below: ownership changes
    // hands, the simulator itself stays where it is.
    FakeXAir& sim = *created.server;
    if (start.load)
        start.load(sim);

    // Recorded only when coming from outside a session. When one session replaces another,
    // model.host() is the old simulator's address and would overwrite the host noted before the
    // first.
    if (!running())
        previousHost_ = model.host();
    stopServer();
    fake_ = std::move(created.server);
    setPort(sim.port());
    // The document fields are set before the model connects, so they already describe the new
    // session when the model starts to talk to it.
    start.adopt(sim);
    start.connected = model.connectTo(*host(), false);
    return true;
}

// Only the exact text "0" turns the meters off; an unset variable, or any other text such as
// "false", leaves them on.
bool OfflineSession::demoMeters()
{
    return qgetenv("DORVEL_DEMO_METERS") != "0";
}

// The model comes from the argument, else the environment variable, else the stored setting, else
// XR18. The question comes before any of this, so declining leaves the stored choice as it was.
void OfflineSession::startDemo(MixerModel& model, const std::optional<QString>& demoModel)
{
    if (!askToLeave(model, true, say("믹서 연결을 끊고 데모로 엽니다"),
                    L10n::text(QStringLiteral("{0} 연결을 끊습니다. 믹서 값은 바뀌지 않습니다."), consoleName(model)),
                    say("끊고 데모")))
        return;
    const bool meters = demoMeters();

    QString name;
    if (demoModel) {
        name = demoModel->toUpper();
        // Remembered only when demoModels() lists it; another name still serves for this one
        // start.
        if (demoModels().contains(name) && settings_)
            settings_->setValue(QStringLiteral("demoModel"), name);
    } else if (!qEnvironmentVariableIsEmpty("DORVEL_DEMO_MODEL")) {
        // An override from the environment is used without being stored, so the user's remembered
        // choice survives it.
        name = qEnvironmentVariable("DORVEL_DEMO_MODEL").toUpper();
    } else {
        const QString stored = settings_ ? settings_->value(QStringLiteral("demoModel")).toString() : QString();
        // The stored text is compared as it stands: an empty, unlisted or lower-case entry such as
        // "x32" gives XR18.
        name = demoModels().contains(stored) ? stored : QStringLiteral("XR18");
    }
    const MixerProfile profile = MixerProfile::detect(name);
    // One text feeds both the simulator's version and the document's mixer record, so the two
    // cannot disagree.
    const QString firmware = profile.isX32() ? QStringLiteral("4.06") : QStringLiteral("1.19");

    Start start;
    start.failureTitle = say("데모를 시작하지 못했습니다");
    start.options.demo = true;
    start.options.name = QStringLiteral("DEMO");
    start.options.model = name;
    start.options.version = firmware;
    start.options.meters = meters;
    start.load = [](FakeXAir& sim) { sim.load(OfflineSeeds::demo(sim.profile())); };
    start.adopt = [this, name, firmware](FakeXAir&) {
        setUrl(std::nullopt);
        setDemo(true);
        blank_ = false;
        leftOut_ = 0;
        fileMixer_ = QJsonObject { { QStringLiteral("model"), name }, { QStringLiteral("firmware"), firmware } };
        // The demo keeps no starting values to compare with; startBlank() and open() fill the
        // baseline instead.
        baseline_.clear();
        baselineAliases_.clear();
    };
    begin(model, start);
}

// True only when the simulator started and the model took its address. A refused connection
// therefore returns false although the session has already been taken over by begin().
bool OfflineSession::startBlank(MixerModel& model, const QString& mixerModel, bool ask)
{
    // Checked ahead of the question, so an unknown model name neither bothers the user nor
    // disturbs a running session.
    if (!blankModels().contains(mixerModel))
        return false;

    if (!askToLeave(model, ask, say("믹서 연결을 끊고 새로 편집합니다"),
                    say("현재 믹서의 설정은 유지됩니다. 이 컴퓨터에서 새 설정을 만듭니다."), say("새로 편집")))
        return false;

    Start start;
    start.report = ask;
    start.failureTitle = say("오프라인 편집을 시작하지 못했습니다");
    start.options.demo = false;
    start.options.name = QStringLiteral("OFFLINE");
    start.options.model = mixerModel;
    start.options.version = QString(); // empty, not the simulator's default
    start.options.meters = false;
    start.load = [](FakeXAir& sim) { sim.load(OfflineSeeds::blank(sim.profile())); };
    start.adopt = [this, mixerModel](FakeXAir& sim) {
        setUrl(std::nullopt);
        setDemo(false);
        blank_ = true;
        leftOut_ = 0;
        // Only the model is recorded. open() reads a mixer record without a firmware as an empty
        // version, the same as the one given to the simulator above.
        fileMixer_ = QJsonObject { { QStringLiteral("model"), mixerModel } };
        baseline_.clear();
        // Taken from the simulator after loading rather than from the seeds, so the baseline
        // matches what it really holds.
        const FakeXAir::Values held = sim.allValues();
        const MixerProfile& profile = sim.profile();
        // On the X32 family the simulator's keys pass through profile.app() before they are
        // stored; on the others they are stored as they are.
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            baseline_.insert(profile.isX32() ? profile.app(it.key()) : it.key(), it.value());
        baselineAliases_.clear();
    };
    return begin(model, start) && start.connected;
}

// Reads, screens and only then asks, so the user is never asked to give up a console or a document
// for a file that gets refused. Once the session is taken over, the channel names are handed over
// and the left-out entries reported. `why` is written only on failure.
bool OfflineSession::open(const QString& path, MixerModel& model, bool ask, QString* why)
{
    const QString shownName = QFileInfo(path).fileName();
    // Shown to the user when asked; said to the caller in one line.
    const auto refuse = [&](const QString& title, const QString& detail) {
        if (ask)
            alert(title, detail);
        // The copy is needed because replace() edits in place. A detail of two lines such as
        // "a.dorvel" and a reason becomes "title: a.dorvel reason".
        if (why)
            *why = title + QStringLiteral(": ") + QString(detail).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return false;
    };
    const StateFileFormat::Read read = StateFileFormat::readFile(path);
    switch (read.outcome) {
    case StateFileFormat::Read::Outcome::notState:
        return refuse(say("Dorvel 상태 파일이 아닙니다"),
                      shownName + QLatin1Char('\n') + StateFileFormat::reasonText(read.reason));
    case StateFileFormat::Read::Outcome::newer:
        return refuse(say("더 새 버전의 파일입니다"),
                      L10n::text(QStringLiteral("파일 버전 {0} — 이 앱은 {1}까지 읽습니다."), read.fileVersion,
                                 StateFileFormat::version));
    case StateFileFormat::Read::Outcome::unknownModel:
        return refuse(say("믹서 모델을 알 수 없는 파일입니다"),
                      shownName + QLatin1Char('\n') + say("모델 정보 없이 X32 · M32 값이 들어 있어 XR18 파일로 읽지 않습니다."));
    case StateFileFormat::Read::Outcome::ok:
        break;
    }
    const QJsonObject& doc = read.document;
    const QJsonValue mixerMember = doc.value(QLatin1String("mixer"));
    const QJsonObject mixer = mixerMember.isObject() ? mixerMember.toObject() : QJsonObject();
    const QJsonValue modelMember = mixer.value(QLatin1String("model"));
    // A missing, non-text or empty model means XR18. That holds only because readFile() has
    // already answered unknownModel for such a file when it carries addresses found on X32
    // consoles alone.
    const QString mixerModel = modelMember.isString() && !modelMember.toString().isEmpty() ? modelMember.toString()
                                                                                          : QStringLiteral("XR18");
    const QJsonValue firmwareMember = mixer.value(QLatin1String("firmware"));
    const QString firmware = firmwareMember.isString() ? firmwareMember.toString() : QString();

    // The document shows only what a console of its model would take.
    const MixerProfile profile = MixerProfile::detect(mixerModel);
    // Used twice: to widen the addresses accepted from the file, and later to work out the
    // simulator's silent set.
    const QStringList tools = toolAddresses(model, profile);
    const StateFile::Screened screened = StateFile::accept(
        doc.value(QLatin1String("values")).toObject(), OfflineSeeds::stateAddresses(profile, tools), profile);
    // A reference into `screened`, which must live until begin() has run both callbacks.
    const OfflineSeeds::Values& values = screened.values;
    const int unknown = StateFileFormat::unknownMembers(doc);
    // A file with no value this console could take would open as a document
    // whose every control waits for a value that never comes.
    if (values.isEmpty()) {
        return refuse(say("쓸 수 있는 값이 없는 파일입니다"),
                      shownName + QLatin1Char('\n')
                          + L10n::text(QStringLiteral("이 믹서({0})가 받을 수 있는 값이 하나도 없습니다. (무시한 항목 {1} · 지원하지 않는 값 {2})"),
                                       mixerModel, screened.ignored, screened.badValue));
    }

    if (!askToLeave(model, ask, say("믹서 연결을 끊고 오프라인으로 엽니다"),
                    L10n::text(QStringLiteral("{0} 연결을 끊습니다. 믹서 값은 바뀌지 않습니다."), consoleName(model)),
                    say("끊고 열기"))) {
        if (why)
            *why = say("믹서 연결을 끊고 오프라인으로 엽니다");
        return false;
    }

    Start start;
    start.report = ask;
    start.failureTitle = say("오프라인 편집을 시작하지 못했습니다");
    start.options.demo = false;
    start.options.name = QStringLiteral("OFFLINE");
    start.options.model = mixerModel;
    start.options.version = firmware;
    start.options.meters = false;
    // Capturing by reference is sound because begin() runs load and adopt before it returns, while
    // the locals still exist.
    start.load = [&](FakeXAir& sim) {
        sim.load(values);
        sim.setSilent(OfflineSeeds::silent(sim.profile(), tools, values));
    };
    start.adopt = [&](FakeXAir&) {
        setUrl(path);
        setDemo(false);
        blank_ = false;
        // The record is kept as the file had it, without the assumed model: a file with no mixer
        // member opens as XR18 but leaves this empty.
        fileMixer_ = mixer;
        baseline_ = values;
        // Three ignored records, two unsupported values and one unknown member give 6. Names that
        // were merely changed are not counted, since their values did open.
        leftOut_ = screened.ignored + screened.badValue + unknown;
    };
    // A refused connection still leaves the document set up; the model
    // shows its own connection state.
    if (!begin(model, start)) {
        if (why)
            *why = start.failureTitle;
        return false;
    }

    // Connecting cleared the model's pending names, so they are handed over now.
    const QJsonValue aliasMember = doc.value(QLatin1String("channelAliases"));
    // A file without the member gives no value at all, whereas a JSON null is passed on as a value
    // for read() to judge.
    const std::optional<ChannelAliases> aliases =
        ChannelAliases::read(aliasMember.isUndefined() ? std::nullopt : std::optional<QJsonValue>(aliasMember));
    const QJsonValue nameMember = mixer.value(QLatin1String("name"));
    const QString mixerName = nameMember.isString() ? nameMember.toString() : QString();
    // Cleared first so that names of the previous document cannot remain when the file has none or
    // they belong to another model or mixer name.
    baselineAliases_.clear();
    // The model binds aliases to the document's own console while it runs,
    // so the names come back when the simulator has been read.
    if (aliases && aliases->model == mixerModel && aliases->mixer == mixerName)
        baselineAliases_ = aliases->names;
    // Handed over even when the names did not match above, and also when there are none.
    model.setPendingChannelAliases(aliases);

    if (ask && (leftOut_ > 0 || !screened.changedNames.empty())) {
        QStringList lines;
        if (screened.ignored > 0)
            lines << L10n::text(QStringLiteral("이 앱이 쓰지 않는 항목 {0}개는 무시"), screened.ignored);
        if (screened.badValue > 0)
            lines << L10n::text(QStringLiteral("⚠︎ 이 믹서에서 지원하지 않는 값 {0}개는 제외"), screened.badValue);
        // These names are already part of the badValue count; the lines add the reasons without
        // raising the total.
        lines << NameChangeText::refusedLines(screened.refusedNames);
        if (unknown > 0)
            lines << L10n::text(QStringLiteral("이 앱이 모르는 파일 항목 {0}개는 무시"), unknown);
        lines << NameChangeText::lines(screened.changedNames);
        if (leftOut_ > 0)
            lines << say("이 파일에 다시 저장하면 빠진 값은 파일에서 사라집니다.");
        // The title counts left-out entries when there are any. With none left out and two names
        // changed, it speaks of 2 changed names instead.
        const QString title = leftOut_ > 0
            ? L10n::text(QStringLiteral("파일 값 {0}개를 열지 않았습니다"), leftOut_)
            : L10n::text(QStringLiteral("파일의 이름 {0}개를 고쳐 열었습니다"), qsizetype(screened.changedNames.size()));
        if (dialogs_)
            dialogs_->alert(StateDialogs::Style::informational, title, lines.join(QLatin1Char('\n')));
    }
    return true;
}

void OfflineSession::openPanel(MixerModel& model)
{
    if (!dialogs_)
        return;
    const std::optional<QString> file = url();
    // A demo or a blank document has no file, so the panel gets an empty folder; otherwise it
    // starts beside the open document.
    const QString folder = file ? QFileInfo(*file).absolutePath() : QString();
    const std::optional<QString> chosen = dialogs_->openDocument(say("오프라인 편집 파일 불러오기"), folder);
    // Cancelling or an empty path changes nothing. The result of open() can be dropped because
    // with `ask` set it reports refusals itself.
    if (chosen && !chosen->isEmpty())
        open(*chosen, model, true);
}
