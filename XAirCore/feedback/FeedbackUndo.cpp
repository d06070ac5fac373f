// Taking back what FeedbackCore did: restore everything the console still
// holds as the controller wrote it, or clear single notches and GEQ cuts.
#include "feedback/FeedbackCore.h"

#include "console/Law.h"
#include "console/MixerGrid.h"
#include "console/MixerProfile.h"
#include "feedback/FeedbackHost.h"
#include "xair/XR18Choices.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const bandSuffixes[] = {"type", "f", "g", "q"};

QString busyText()
{
    return QStringLiteral("믹서 연결 중이라 지우기 불가");
}

} // namespace

// Decides whether a console value still counts as the one expected; recording, undo and the clear
// methods all rely on it. Values of different types never match, even an integer 1 and a float
// 1.0.
bool FeedbackCore::same(const QString& address, const OSC::Arg& a, const OSC::Arg& b, const MixerProfile& profile)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case OSC::Arg::Type::s:
        return a.text() == b.text();
    case OSC::Arg::Type::i:
        return a.intValue() == b.intValue();
    case OSC::Arg::Type::f: {
        const double x = a.floatValue();
        const double y = b.floatValue();
        // NaN matches nothing, not even another NaN, so such a value can never confirm a write.
        if (std::isnan(x) || std::isnan(y))
            return false;
        // The console keeps an X Air value on its step grid and echoes that
        // step back; a fixed tolerance finer than the grid would take our
        // own write for a user's change.
        if (const auto n = MixerGrid::steps(address, profile))
            return MixerGrid::nearest(x, *n) == MixerGrid::nearest(y, *n);
        // For an address without a step grid: 0.500 and 0.504 match, 0.500 and 0.506 do not.
        return std::fabs(x - y) <= 0.005;
    }
    case OSC::Arg::Type::b:
        return a.blob() == b.blob();
    }
    return false;
}

int FeedbackCore::bandsOfBase(const QString& base) const
{
    for (const Strip& s : targets()) {
        if (s.base() == base)
            return s.eqBands();
    }
    // Falls back to six bands when no target has this base.
    return 6;
}

// ---- undo everything --------------------------------------------------------------------

void FeedbackCore::undoAll()
{
    // Works in two passes: parameter groups first, EQ switches second. The order matters, because
    // a switch goes back only over flat bands and allFlat reads the gains that the first pass has
    // just restored.
    auto* h = live();
    if (!h)
        return;
    if (!h->canWrite()) {
        // Returns before any record is touched, so the same undo can be tried again once writing
        // is possible.
        setLastMiss(QStringLiteral("믹서 연결 중이라 복원 불가"));
        note(QStringLiteral("믹서 연결 중이라 복원 불가 — 복원 기록은 남김"));
        return;
    }
    if (wrote_.empty())
        return;

    int restored = 0;
    QStringList changedPlaces;
    QStringList failedPlaces;
    // Asks for the host anew on each call; a host that is gone or a value that is missing counts
    // as no match.
    const auto matches = [&](const QString& address, const OSC::Arg& expected) {
        auto* hh = live();
        const auto current = hh ? hh->value(address) : std::nullopt;
        return current && same(address, *current, expected, hh->profile());
    };

    // Parameter groups: the four values of a PEQ band together, anything else alone.
    std::set<QString> groups;
    // The set keeps one entry per group, however many of its addresses were written.
    for (const auto& [address, value] : wrote_) {
        if (!address.endsWith(QStringLiteral("/eq/on")))
            groups.insert(group(address));
    }
    for (const QString& g : groups) {
        QStringList addresses;
        // Looks through both maps, because a group can hold an address that was saved but whose
        // write was never recorded; it has to be judged and forgotten with the others.
        for (const auto* records : {&saved_, &wrote_}) {
            for (const auto& [address, value] : *records) {
                if (group(address) == g && !addresses.contains(address))
                    addresses.append(address);
            }
        }
        // Only what still holds the controller's values is put back. A value
        // already back at its prior value also counts: a restore that failed
        // half-way must not make the next try read the group as the user's.
        const bool untouched = std::ranges::all_of(addresses, [&](const QString& a) {
            // With prior 0.5 and written 0.3, a console value of 0.3 or 0.5 passes, while 0.4 on
            // an address without a grid means that someone else moved it.
            const auto w = wrote_.find(a);
            const auto s = saved_.find(a);
            return (w != wrote_.end() && matches(a, w->second))
                   || (s != saved_.end() && matches(a, s->second));
        });
        // One changed value keeps the whole group from being written, so a band the user has
        // retuned is not left half old and half new. Its records go too, and later undos leave it
        // alone.
        if (!untouched) {
            changedPlaces.append(place(g));
            forget(addresses);
            continue;
        }
        // Copies the prior values, so the writes and the check after them do not depend on entries
        // in saved_.
        std::vector<std::pair<QString, OSC::Arg>> priors;
        for (const QString& a : addresses) {
            const auto s = saved_.find(a);
            if (s != saved_.end())
                priors.emplace_back(a, s->second);
        }
        for (const auto& [a, v] : priors) {
            if (auto* hh = live())
                hh->write(a, v);
        }
        // Checked only after the whole group has been sent. A restore counts when the host reports
        // each prior value, not when the write call returns.
        const bool confirmed = std::ranges::all_of(priors, [&](const auto& prior) {
            return matches(prior.first, prior.second);
        });
        // The records stay, so the next undoAll takes this group up again.
        if (!confirmed) {
            failedPlaces.append(place(g));
            continue;
        }
        forget(addresses);
        ++restored;
    }

    // EQ switches the controller turned on go back off only over flat bands.
    QStringList switches;
    // Collects the addresses first, since forget erases from wrote_ and would invalidate the
    // iterator of a loop over it.
    for (const auto& [address, value] : wrote_) {
        if (address.endsWith(QStringLiteral("/eq/on")))
            switches.append(address);
    }
    for (const QString& k : switches) {
        // Cuts the six characters of "/eq/on", so "/x/eq/on" leaves the base "/x".
        const QString base = k.chopped(6);
        const auto o = saved_.find(k);
        const auto w = wrote_.find(k);
        // Turning the EQ off would also silence the effect of any band that is not flat, so one
        // such band is enough to leave the switch as it is. A missing record or a switch the user
        // has moved does the same.
        if (o == saved_.end() || w == wrote_.end() || !matches(k, w->second)
            || !allFlat(base, bandsOfBase(base), 0)) {
            changedPlaces.append(place(k));
            forget({k});
            continue;
        }
        // A copy, because forget below erases the entry that o points to.
        const OSC::Arg prior = o->second;
        if (auto* hh = live())
            hh->write(k, prior);
        if (matches(k, prior)) {
            forget({k});
            ++restored;
        } else {
            failedPlaces.append(place(k));
        }
    }

    const auto notchCount = notches_.size();
    // A notch stays listed only while its gain still has a saved value. After a failed restore
    // that is the case, so the notch remains visible together with its records.
    std::erase_if(notches_, [&](const Notch& n) {
        return !saved_.count(band(n.band) + QStringLiteral("g"));
    });
    if (notches_.size() != notchCount) {
        emit notchesChanged();
        notchBandFreed();
    }

    // Keeps a cut only while its write is still on record. The iterator moves on by itself when
    // erase is not called; after an erase the returned one is already the next entry.
    for (auto it = geqCutsBy_.begin(); it != geqCutsBy_.end();) {
        const QString base = it.key().base();
        std::erase_if(it.value(), [&](const auto& cut) {
            const QString name = XR18::geqNames().value(cut.first);
            return !wrote_.count(base + QStringLiteral("/geq/") + name);
        });
        it = it.value().empty() ? geqCutsBy_.erase(it) : std::next(it);
    }
    emit geqCutsChanged();

    suggestions_.clear();
    emit suggestionsChanged();

    // Whole lines, so that each reads as one text in the translation table.
    const QString count = QString::number(restored);
    const QString changed = changedPlaces.join(QStringLiteral(", "));
    const QString failed = failedPlaces.join(QStringLiteral(", "));
    if (changed.isEmpty() && failed.isEmpty())
        note(line(QStringLiteral("복원 {0}개"), { count }));
    else if (failed.isEmpty())
        note(line(QStringLiteral("복원 {0}개 · 사용자가 바꾼 항목은 그대로: {1}"), { count, changed }));
    else if (changed.isEmpty())
        note(line(QStringLiteral("복원 {0}개 · 복원 실패(기록 남김): {1}"), { count, failed }));
    else
        note(line(QStringLiteral("복원 {0}개 · 사용자가 바꾼 항목은 그대로: {1} · 복원 실패(기록 남김): {2}"),
                  { count, changed, failed }));
}

QStringList FeedbackCore::undoPlaces() const
{
    QStringList out;
    for (const Strip& s : targets()) {
        // The closing slash stops a base such as "/x/1" from also claiming the addresses of
        // "/x/10".
        const QString prefix = s.base() + QStringLiteral("/");
        const bool holds = std::ranges::any_of(wrote_, [&](const auto& entry) {
            return entry.first.startsWith(prefix);
        });
        if (holds)
            out.append(label(s));
    }
    return out;
}

// ---- clearing ----------------------------------------------------------------------------

bool FeedbackCore::clearNotch(int n)
{
    auto* h = live();
    if (!h || !h->canWrite())
        return refuse(busyText());
    // A recorded notch may be cleared even if its present values no longer look like one, for
    // instance after its gain was raised to 0 dB.
    const bool recorded = std::ranges::any_of(notches_, [n](const Notch& x) { return x.band == n; });
    if (!looksLikeNotch(n) && !recorded)
        return refuse(line(QStringLiteral("밴드 {0}은(는) 노치가 아님"), { QString::number(n) }));

    const QString p = band(n);
    QStringList addresses;
    for (const char* s : bandSuffixes)
        addresses.append(p + QLatin1String(s));
    // Frequency and gain are read before the writes below, because the final note and cleared need
    // the notch as it was.
    const double hz = bandHz(h->f(p + QStringLiteral("f")));
    const double db = gainDB(h->f(p + QStringLiteral("g")));

    std::vector<std::pair<QString, OSC::Arg>> priors;
    // Adopted bands are left out: their saved values are the notch's own settings, so restoring
    // them would change nothing.
    if (ownsBand(n)) {
        for (const QString& a : addresses) {
            const auto s = saved_.find(a);
            if (s != saved_.end())
                priors.emplace_back(a, s->second);
        }
    }
    // Restores only with all four prior values at hand. With three of four, the band would end up
    // as a mix of old and new settings, so the gain path is taken.
    const bool restore = priors.size() == size_t(addresses.size());
    bool ok = false;
    if (restore) {
        for (const auto& [a, v] : priors)
            h->write(a, v);
        ok = std::ranges::all_of(priors, [&](const auto& prior) {
            auto* hh = live();
            const auto current = hh ? hh->value(prior.first) : std::nullopt;
            return current && same(prior.first, *current, prior.second, hh->profile());
        });
    } else {
        // A notch we did not place only loses its gain.
        const QString g = p + QStringLiteral("g");
        // Raw 0.5 is 30 × 0.5 − 15 = 0 dB. Type, frequency and Q keep their values.
        h->set(g, 0.5);
        auto* hh = live();
        const auto current = hh ? hh->value(g) : std::nullopt;
        ok = current && same(g, *current, OSC::Arg::f(0.5f), hh->profile());
    }
    // Leaves before any record is dropped, so a failed clear can be repeated or undone later.
    if (!ok)
        return refuse(line(QStringLiteral("밴드 {0} 지우기 실패"), { QString::number(n) }));

    forget(addresses);
    if (std::erase_if(notches_, [n](const Notch& x) { return x.band == n; }) > 0) {
        emit notchesChanged();
        notchBandFreed();
    }
    cleared(hz);
    // Comes after the band has been written, since it reads the present gains to decide whether
    // the EQ switch can go back.
    releaseEQOn(target_);
    const QStringList values { Law::hzText(hz), Law::fixedText(db, 0), QString::number(n) };
    note(restore ? line(QStringLiteral("노치 지움: {0} Hz {1} dB (밴드 {2}) — 원래 값으로"), values)
                 : line(QStringLiteral("노치 지움: {0} Hz {1} dB (밴드 {2}) — 게인 0 dB"), values));
    return true;
}

bool FeedbackCore::clearGEQ(int index)
{
    auto* h = live();
    if (!h || !h->canWrite())
        return refuse(busyText());
    // An index outside the table is turned down without a message, before it is used to look up a
    // name or a frequency.
    if (index < 0 || index >= XR18::geqBandCount)
        return false;
    const QString name = XR18::geqNames().value(index);
    const QString address = target_.base() + QStringLiteral("/geq/") + name;
    // A fader whose value has not arrived is not written, as its present setting is unknown.
    if (!h->known(address))
        return refuse(line(QStringLiteral("GEQ {0} 값 미수신"), { name }));

    const auto s = saved_.find(address);
    // Without a saved value the fader goes to raw 0.5, the same centre value clearNotch uses.
    // Being a copy, prior can still be used for the note after forget has erased the entry.
    const OSC::Arg prior = s != saved_.end() ? s->second : OSC::Arg::f(0.5f);
    h->write(address, prior);
    auto* hh = live();
    const auto current = hh ? hh->value(address) : std::nullopt;
    if (!current || !same(address, *current, prior, hh->profile()))
        return refuse(line(QStringLiteral("GEQ {0} 지우기 실패"), { name }));

    forget({address});
    const auto cuts = geqCutsBy_.find(target_);
    if (cuts != geqCutsBy_.end()) {
        cuts.value().erase(index);
        // Removes the strip's entry along with its last cut, as undoAll does, so geqCutsBy_ holds
        // no empty entry after either.
        if (cuts.value().empty())
            geqCutsBy_.erase(cuts);
        emit geqCutsChanged();
    }
    cleared(XR18::geqHz[size_t(index)]);
    const auto x = prior.asFloat();
    const double db = x ? gainDB(double(*x)) : 0.0;
    note(line(QStringLiteral("GEQ 컷 지움: {0} → {1} dB"), { name, Law::fixedText(db, 0) }));
    return true;
}

int FeedbackCore::clearAll()
{
    auto* h = live();
    if (!h || !h->canWrite()) {
        refuse(busyText());
        return 0;
    }
    int count = 0;
    // Loops over a list returned by value, so clearNotch may erase from notches_ meanwhile. Only
    // clears that succeeded are counted.
    for (const LiveNotch& n : liveNotches()) {
        if (clearNotch(n.band))
            ++count;
    }
    for (const auto& [index, db] : geqCuts()) {
        if (clearGEQ(index))
            ++count;
    }
    note(line(QStringLiteral("{0} 노치 · 컷 {1}개 지움"), { label(target_), QString::number(count) }));
    return count;
}

void FeedbackCore::notchBandFreed()
{
    // Suggestions held back because no notch band was free lose their reason once one is free.
    // Comparing the sizes keeps the signal from going out when nothing was removed.
    const auto before = suggestions_.size();
    std::erase_if(suggestions_, [](const Suspect& s) { return s.cause == Cause::notchBandsFull; });
    if (suggestions_.size() != before)
        emit suggestionsChanged();
    // The last miss goes if it was about full bands, or if no suggestion is left for it to refer
    // to.
    if (lastMiss_ && (suggestions_.empty() || lastMissCause_ == Cause::notchBandsFull))
        setLastMiss(std::nullopt);
}

bool FeedbackCore::canClear() const
{
    // Also true for notches the controller did not place, since liveNotches judges by what the
    // console holds.
    return !liveNotches().empty() || !geqCuts().empty();
}

void FeedbackCore::cleared(double hz)
{
    // Starts detection afresh and drops suspects close to the cleared frequency, as they were
    // found while the cut was still in place.
    detector_.reset();
    removeSuspectsNear(hz, 1.0 / 6.0);
    if (suggestions_.empty())
        setLastMiss(std::nullopt);
}

// Puts the EQ switch back to its prior value only if the controller changed it, it still holds
// that written value, and no band is in use. Any doubt leaves it on.
void FeedbackCore::releaseEQOn(const Strip& strip)
{
    auto* h = live();
    if (!h)
        return;
    const QString base = strip.base();
    const QString k = base + QStringLiteral("/eq/on");
    // In GEQ or TEQ mode the EQ stays on: the graphic EQ still works.
    if (h->profile().hasOutputGEQ(strip)) {
        const QString mode = base + QStringLiteral("/eq/mode");
        // An unknown mode is treated like a graphic one and leaves the switch alone.
        if (!h->known(mode) || h->i(mode) != 0)
            return;
    }
    const auto o = saved_.find(k);
    const auto w = wrote_.find(k);
    if (o == saved_.end() || w == wrote_.end())
        return;
    const auto current = h->value(k);
    if (!current || !same(k, *current, w->second, h->profile()))
        return;
    // A strip without parametric bands has nothing to judge by: leave it on.
    const int bands = strip.eqBands();
    // The band count is tested first because allFlat returns true when there are no bands to look
    // at.
    if (bands <= 0 || !allFlat(base, bands, 0))
        return;
    const OSC::Arg prior = o->second;
    h->write(k, prior);
    auto* hh = live();
    const auto after = hh ? hh->value(k) : std::nullopt;
    // The record goes only after the host shows the prior value; otherwise undoAll can still try
    // the switch again.
    if (after && same(k, *after, prior, hh->profile()))
        forget({k});
}

// NaN fails the lower limit and infinity the upper one, so neither is sent.
void FeedbackCore::testFeedback(double hz)
{
    // Only a real frequency is sent; a float out of range would be meaningless on the wire.
    if (auto* h = live(); h && hz > 0 && hz < 1e6)
        h->fakeSend(QStringLiteral("/fake/feedback"), OSC::Arg::f(float(hz)));
    note(line(QStringLiteral("시험 Feedback {0} Hz (가짜 믹서)"), { Law::hzText(hz) }));
}
