#include "model/UnsentEdits.h"

#include "console/MixerGrid.h"
#include "model/MixerModel.h"

#include <algorithm>

namespace {
// Values compared as the console stores them: a float on a stepped scale
// counts as held when it lands on the same step.
bool holds(const OSC::Arg& console, const OSC::Arg& wrote, const QString& address, const MixerProfile& profile)
{
    return MixerGrid::snap(console, address, profile) == wrote;
}

// Another console by what it says of itself; its address may be the old one's.
bool sameConsole(const MixerInfo& a, const MixerInfo& b)
{
    return a.name == b.name && a.model == b.model && a.version == b.version;
}
} // namespace

void UnsentEdits::abandon(const std::vector<Edit>& edits)
{
    // Edits still waiting or offered from an earlier loss keep the console
    // they were made for.
    if (waiting_.empty() && offered_.peek().empty())
        madeFor_ = read_;
    for (const Edit& e : edits) {
        auto same = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const Edit& w) { return w.address == e.address; });
        if (same != waiting_.end())
            same->wrote = e.wrote;
        else
            waiting_.push_back(Edit { e.address, e.wrote, std::nullopt });
    }
    // What was offered and not yet answered waits for the next re-read too.
    std::vector<Edit> offered = offered_.peek();
    for (const Edit& o : offered) {
        const bool known = std::any_of(waiting_.begin(), waiting_.end(),
                                       [&](const Edit& w) { return w.address == o.address; });
        if (!known)
            waiting_.push_back(Edit { o.address, o.wrote, std::nullopt });
    }
    offered_.set({});
}

void UnsentEdits::settle()
{
    read_ = model_.info();
    if (waiting_.empty())
        return;
    instead_ = madeFor_ && read_ && !sameConsole(*madeFor_, *read_) ? read_ : std::nullopt;
    const MixerProfile& profile = model_.profile();
    std::vector<Edit> offered = offered_.peek();
    for (const Edit& w : std::exchange(waiting_, {})) {
        const ParamBox* cell = model_.existingBox(w.address);
        // An address the console did not report again cannot be compared,
        // and one it reports as written landed after all.
        if (!cell || !cell->peek() || holds(*cell->peek(), w.wrote, w.address, profile))
            continue;
        offered.erase(std::remove_if(offered.begin(), offered.end(),
                                     [&](const Edit& o) { return o.address == w.address; }),
                      offered.end());
        offered.push_back(Edit { w.address, w.wrote, *cell->peek() });
    }
    offered_.set(std::move(offered));
}

void UnsentEdits::offer(const Edit& edit)
{
    // Held through a silence of the console that is there now: no other
    // console answered for it.
    if (offered_.peek().empty()) {
        madeFor_ = read_;
        instead_.reset();
    }
    std::vector<Edit> offered = offered_.peek();
    offered.erase(std::remove_if(offered.begin(), offered.end(), [&](const Edit& o) { return o.address == edit.address; }),
                  offered.end());
    offered.push_back(edit);
    offered_.set(std::move(offered));
}

int UnsentEdits::rewrite()
{
    const std::vector<Edit> offered = offered_.peek();
    offered_.set({});
    int written = 0;
    for (const Edit& e : offered) {
        const ParamBox* cell = model_.existingBox(e.address);
        if (!cell || !cell->peek() || cell->writing() || !e.console || !ParamBox::sameValue(cell->peek(), e.console))
            continue;
        if (model_.programmaticWrite(e.address, e.wrote))
            ++written;
    }
    return written;
}

void UnsentEdits::keepConsole()
{
    offered_.set({});
}

void UnsentEdits::clear()
{
    read_.reset();
    madeFor_.reset();
    instead_.reset();
    waiting_.clear();
    offered_.set({});
}
