/*
 * Holds one undoable step of float edits made by hand and decides whether it can be undone now. A
 * hand write runs through beginWrite, the host's put and endWrite, which hands it to record to
 * start an entry or extend the open one; the settle timer or the end of the last gesture closes
 * it. Values from the console go to received, which marks an entry they contradict. undo runs only
 * when state finds stamps, cells and flags in order, and moves the entry to restoring_, so at most
 * one of the two is held.
 */
#include "model/ManualEditLog.h"

#include "console/Law.h"
#include "console/MixerGrid.h"

#include <QGuiApplication>
#include <QTimer>

#include <cmath>

bool ManualEditHost::leftMouseDragging() const
{
    // The cast keeps mouseButtons from being called in a process that runs without a GUI
    // application.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

QString ManualEditHost::valueText(const QString& address, double value) const
{
    const ParamKind kind = profile().kind(address);
    if (kind.isFader())
        return Law::faderText(Law::faderDB(value)) + QStringLiteral(" dB");
    if (const auto* lin = kind.asLin()) {
        const double v = Law::lin(value, lin->lo, lin->hi);
        QString text = Law::fixedText(v, 1);
        return lin->unit.isEmpty() ? text : text + QLatin1Char(' ') + lin->unit;
    }
    // A logarithmic range needs both ends above zero; otherwise the raw value is shown with two
    // decimals.
    if (const auto* lg = kind.asLog(); lg && lg->lo > 0 && lg->hi > 0) {
        const double v = Law::log(value, lg->lo, lg->hi);
        QString text = lg->unit == QLatin1String("Hz") ? Law::hzText(v) : Law::fixedText(v, 2);
        return lg->unit.isEmpty() ? text : text + QLatin1Char(' ') + lg->unit;
    }
    return Law::fixedText(value, 2);
}

namespace {

bool undoableFloat(const OSC::Arg& value)
{
    return value.isFloat() && value.asFloat().has_value();
}

} // namespace

ManualEditLog::ManualEditLog(QObject* parent)
    : QObject(parent)
    , settle_(new QTimer(this))
{
    settle_->setSingleShot(true);
    settle_->setInterval(settleMilliseconds);
    connect(settle_, &QTimer::timeout, this, &ManualEditLog::settled);
}

ManualEditLog::~ManualEditLog() = default;

const std::optional<ManualEditLog::Entry>& ManualEditLog::entry() const
{
    observable_.track();
    return entry_;
}

const std::optional<ManualEditLog::Entry>& ManualEditLog::restoring() const
{
    observable_.track();
    return restoring_;
}

int64_t ManualEditLog::revision() const
{
    observable_.track();
    return revision_;
}

void ManualEditLog::setRevision(int64_t value)
{
    if (value == revision_)
        return;
    revision_ = value;
    observable_.notify();
    emit revisionChanged(revision_);
}

// state also depends on gestures and collecting_, which have no setter that notifies. Bumping
// after they change makes observers evaluate the state again, including those that ran in the
// middle of an update.
void ManualEditLog::bump()
{
    ++revision_;
    observable_.notify();
    emit revisionChanged(revision_);
}

void ManualEditLog::setEntry(std::optional<Entry> entry)
{
    entry_ = std::move(entry);
    observable_.notify();
    emit entryChanged();
}

void ManualEditLog::setRestoring(std::optional<Entry> entry)
{
    restoring_ = std::move(entry);
    observable_.notify();
    emit restoringChanged();
}

bool ManualEditLog::settlePending() const
{
    return settle_->isActive();
}

void ManualEditLog::cancelSettle()
{
    settle_->stop();
}

void ManualEditLog::startSettle()
{
    settle_->start();
}

void ManualEditLog::runSettle()
{
    if (!settle_->isActive())
        return;
    settle_->stop();
    settled();
}

void ManualEditLog::settled()
{
    // A gesture still open closes the entry itself when it ends.
    if (gestures.isEmpty())
        finish();
}

void ManualEditLog::record(const QString& address, const OSC::Arg& before, const OSC::Arg& after, ManualEditHost& model, double now)
{
    if (before == after || !undoableFloat(before) || !undoableFloat(after))
        return;

    bool joins = false;
    // An entry that received has marked invalid is never extended, so the next edit starts afresh
    // from the value shown then.
    if (collecting_ && entry_ && !entry_->invalid) {
        const double since = now - entry_->last; // NaN compares false below
        // Without a gesture, an edit 0.3 s after the last joins if its address is already in the
        // entry (under 0.55 s), while a new address would have to follow within 0.025 s. An open
        // gesture joins edits whatever the time between them.
        joins = !gestures.isEmpty()
            || (since < sameAddressWindow && entry_->changes.count(address) > 0)
            || since < otherAddressWindow;
    }

    Entry next;
    if (joins) {
        next = *entry_;
    } else {
        // The stamps are taken when the entry starts and kept while it grows, so a resync halfway
        // through makes the whole entry stale, earlier changes included.
        next.session = model.session();
        next.sync = model.syncGen();
        next.mapping = model.headampMapGen();
        next.epoch = model.transferEpoch();
        for (int slot : model.profile().fxSlotNumbers())
            next.fx[slot] = model.fxRevision(slot);
    }
    if (restoring_)
        setRestoring(std::nullopt);

    // The first `before` is kept and only `after` moves: a drag through 0.50, 0.60 and 0.70 leaves
    // 0.50 and 0.70, and undo goes back to where the drag began.
    auto it = next.changes.find(address);
    if (it != next.changes.end())
        it->second.after = after;
    else
        next.changes.emplace(address, Change { before, after });
    next.last = now;
    setEntry(std::move(next));
    collecting_ = true;
    bump();

    // Each recorded edit restarts the 550 ms wait, so a run of quick edits is closed once, after
    // the last of them.
    cancelSettle();
    startSettle();
}

void ManualEditLog::begin(const QString& name)
{
    // With collecting_ off, the first write of a new gesture starts its own entry even inside the
    // time windows. A gesture opened while another is running leaves the entry open to both.
    if (gestures.isEmpty())
        collecting_ = false;
    gestures.insert(name);
    cancelSettle();
    bump();
}

void ManualEditLog::finish()
{
    collecting_ = false;
    cancelSettle();
    bump();
}

void ManualEditLog::clear(bool keepingGestures)
{
    cancelSettle();
    setEntry(std::nullopt);
    setRestoring(std::nullopt);
    // Gestures are kept when a write drops the entry in the middle of a drag; the next hand edit
    // of that drag then starts a new entry.
    if (!keepingGestures)
        gestures.clear();
    collecting_ = false;
    bump();
}

void ManualEditLog::endMouseGestures()
{
    for (auto it = gestures.begin(); it != gestures.end();) {
        if (it->startsWith(QLatin1String("mouse:")) || *it == QLatin1String("native-mouse"))
            it = gestures.erase(it);
        else
            ++it;
    }
    // Any other gesture still open keeps the entry collecting. With none left, finish closes it at
    // once instead of waiting for the timer.
    if (gestures.isEmpty())
        finish();
}

void ManualEditLog::programmaticWrite(const QString& address)
{
    const bool inEntry = entry_ && entry_->changes.count(address) > 0;
    const bool inRestoring = restoring_ && restoring_->changes.count(address) > 0;
    // The whole entry goes, not just this address, because undo restores the changes of an entry
    // together or not at all.
    if (inEntry || inRestoring)
        clear(true);
}

void ManualEditLog::received(const QString& address, const OSC::Arg& value)
{
    if (entry_) {
        auto it = entry_->changes.find(address);
        if (it != entry_->changes.end()) {
            // The mark stays even if a later value equals `after` again; it goes only with the
            // entry itself.
            if (value != it->second.after)
                entry_->invalid = true;
            // A matching value is announced too, since it can be the confirmation that takes the
            // state from awaitingMixer to ready.
            bump();
        }
    }
    if (restoring_) {
        auto it = restoring_->changes.find(address);
        if (it != restoring_->changes.end()) {
            // After an undo the console is expected to report the old value, so the comparison is
            // with `before` here.
            if (value != it->second.before)
                restoring_->invalid = true;
            bump();
        }
    }
}

bool ManualEditLog::valid(const Entry& entry, const ManualEditHost& model)
{
    if (entry.session != model.session() || entry.sync != model.syncGen()
        || entry.mapping != model.headampMapGen() || entry.epoch != model.transferEpoch())
        return false;
    for (const auto& [slot, revision] : entry.fx) {
        if (model.fxRevision(slot) != revision)
            return false;
    }
    return true;
}

ManualEditLog::State ManualEditLog::state(ManualEditHost& model) const
{
    observable_.track();
    const MixerProfile& profile = model.profile();
    const auto snapped = [&](const QString& address, const OSC::Arg& value) {
        return MixerGrid::snap(value, address, profile);
    };
    const bool canWrite = model.connected() && !model.sceneLoading();

    // A pending restore is judged first and alone; it stays until a new hand edit or clear drops
    // it.
    if (restoring_) {
        if (!valid(*restoring_, model) || !canWrite)
            return State::stale;
        if (restoring_->invalid)
            return State::changedSince;
        bool allRestored = true;
        for (const auto& [address, change] : restoring_->changes) {
            const ManualEditHost::Cell cell = model.cell(address);
            // Restored means that no write is outstanding, the console has reported exactly the
            // old value, and the value shown snaps to it. The value shown alone would prove
            // nothing, as it can run ahead of the console.
            const bool restored = !cell.wrote && cell.heard && *cell.heard == change.before
                && cell.v && snapped(address, *cell.v) == change.before;
            if (!restored) {
                allRestored = false;
                break;
            }
        }
        if (allRestored)
            return State::undone;
        // Looked at only after the full check, so a restore the console did confirm counts as
        // undone even where a write was once given up.
        for (const auto& [address, change] : restoring_->changes) {
            if (model.unconfirmed(address))
                return State::undoUnconfirmed;
        }
        return State::verifyingUndo;
    }

    if (!entry_ || entry_->changes.empty())
        return State::empty;
    if (!valid(*entry_, model) || !canWrite)
        return State::stale;
    if (entry_->invalid)
        return State::changedSince;
    if (!gestures.isEmpty() || collecting_)
        return State::editing;
    // With `after` at 0.70, a cell showing 0.65 gives changedSince; one showing 0.70 with its
    // write outstanding, or with another value last heard, gives awaitingMixer. Ready needs 0.70
    // both shown and heard for each address. The first address that fails decides.
    for (const auto& [address, change] : entry_->changes) {
        const ManualEditHost::Cell cell = model.cell(address);
        if (!cell.v || snapped(address, *cell.v) != change.after)
            return State::changedSince;
        if (cell.wrote)
            return State::awaitingMixer;
        if (!cell.heard || *cell.heard != change.after)
            return State::awaitingMixer;
    }
    return State::ready;
}

QString ManualEditLog::stateHelp(State state)
{
    switch (state) {
    case State::empty:
        return QStringLiteral("페이더·팬·게인 등 직전 수치 조절을 되돌립니다 (⌘Z)");
    case State::editing:
        return QStringLiteral("조절을 마치면 되돌릴 수 있습니다");
    case State::awaitingMixer:
        return QStringLiteral("믹서 반영을 확인하고 있습니다");
    case State::changedSince:
        return QStringLiteral("이후 값이 바뀌어 이전 값으로 덮어쓰지 않습니다");
    case State::stale:
        return QStringLiteral("연결이나 설정이 바뀌어 이전 조절을 되돌릴 수 없습니다");
    case State::ready:
        return QStringLiteral("되돌리기");
    case State::verifyingUndo:
        return QStringLiteral("되돌린 값을 믹서에서 확인하고 있습니다");
    case State::undone:
        return QStringLiteral("직전 수치 조절을 되돌렸습니다");
    case State::undoUnconfirmed:
        return QStringLiteral("믹서에서 되돌림을 확인하지 못했습니다. 현재 값을 확인해 주세요.");
    }
    return {};
}

QString ManualEditLog::help(ManualEditHost& model) const
{
    const State now = state(model);
    if (now != State::ready)
        return model.translate(stateHelp(now));
    if (!entry_ || entry_->changes.empty())
        return model.translate(QStringLiteral("되돌리기"));

    // std::map keeps the addresses in ascending order.
    const auto& [address, change] = *entry_->changes.begin();
    const MixerProfile& profile = model.profile();
    QString label;
    for (const Strip& strip : profile.allStrips()) {
        // The added slash keeps a strip's base from matching a longer one that merely begins with
        // the same characters. An address outside the strips gets no label.
        if (address.startsWith(strip.base() + QLatin1Char('/'))) {
            label = profile.label(strip) + QStringLiteral(" · ");
            break;
        }
    }
    const double after = change.after.asFloat().value_or(0);
    const double before = change.before.asFloat().value_or(0);
    // The text reads in the direction of the undo, from the edited value to the one it brings
    // back. An entry with several addresses is described by its first.
    return label + model.valueText(address, after) + QStringLiteral(" → ") + model.valueText(address, before)
        + QStringLiteral(" (⌘Z)");
}

bool ManualEditLog::undo(ManualEditHost& model)
{
    if (state(model) != State::ready)
        return false;
    // The writes below walk this local copy, so the loop stays valid even if an observer or a call
    // made during put replaces the members.
    Entry former = std::move(*entry_);
    setEntry(std::nullopt);
    // Set before the writes go out, so that an answer arriving during them is already checked
    // against `before`.
    setRestoring(former);
    collecting_ = false;
    cancelSettle();
    // The undo writes themselves are neither announced nor recorded.
    for (const auto& [address, change] : former.changes)
        model.put(address, change.before);
    bump();
    return true;
}

void ManualEditLog::beginWrite(ManualEditHost& model, const QString& address, const OSC::Arg& value)
{
    // A write whose endWrite never came must not be recorded by a later one.
    pending_.reset();
    // A write made now could not be confirmed in the usual way, so it counts as programmatic and
    // drops an entry that holds the address.
    if (!model.connected() || model.sceneLoading()) {
        programmaticWrite(address);
        return;
    }
    const std::optional<OSC::Arg> old = model.cell(address).v;
    // A cell with no value yet has nothing to go back to and is treated the same way.
    if (!old || !undoableFloat(*old) || !undoableFloat(value)) {
        // Integer, text and blob writes are never undoable.
        programmaticWrite(address);
        return;
    }
    // A whole drag on a standard control forms one entry.
    if (model.leftMouseDragging() && !gestures.contains(QStringLiteral("native-mouse")))
        begin(QStringLiteral("native-mouse"));
    const MixerProfile& profile = model.profile();
    // The old value has to be taken here, before put changes the cell. Both are snapped to the
    // parameter's grid, so a move too small to reach another step ends up with equal values and
    // records nothing.
    pending_ = Pending { address, MixerGrid::snap(*old, address, profile), MixerGrid::snap(value, address, profile) };
}

void ManualEditLog::endWrite(ManualEditHost& model, const QString& address, const OSC::Arg& value)
{
    if (!pending_ || pending_->address != address)
        return;
    // Cleared before record runs, since its signals may lead to another write that sets pending_
    // anew.
    const Pending p = *pending_;
    pending_.reset();
    // Recorded when the cell now shows the value: the gate accepted it (or
    // it was there already, which records nothing as before equals after).
    const std::optional<OSC::Arg> shown = model.cell(address).v;
    // The cell is compared with the value as written, while the entry stores the snapped pair.
    if (shown && *shown == value)
        record(address, p.before, p.after, model, model.now());
}

void ManualEditLog::willWrite(const QString& address, const OSC::Arg& value)
{
    if (host_)
        beginWrite(*host_, address, value);
}

void ManualEditLog::didWrite(const QString& address, const OSC::Arg& value, bool accepted)
{
    (void)accepted; // the cell itself tells whether the value is shown
    if (host_)
        endWrite(*host_, address, value);
}

void ManualEditLog::manualWrite(ManualEditHost& model, const QString& address, const OSC::Arg& value)
{
    beginWrite(model, address, value);
    model.put(address, value);
    endWrite(model, address, value);
}

ManualEditLog::State ManualEditLog::state() const
{
    if (!host_) {
        observable_.track();
        return State::empty;
    }
    return state(*host_);
}

QString ManualEditLog::help() const
{
    // Without a host there is nothing to translate with, so the source text is returned as it
    // stands.
    return host_ ? help(*host_) : stateHelp(State::empty);
}

bool ManualEditLog::undo()
{
    return host_ && undo(*host_);
}
