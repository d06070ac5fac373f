#pragma once

#include "setup/NetDraft.h"

#include <optional>

// How a network tab's draft keeps in step with the console. Until the user
// makes it differ, the draft takes every value the console reports; once it
// differs, console changes no longer reach it, until an edit, a revert or a
// send brings it back. `current` is the console's block, none while any of
// its values is missing.
class NetFollow {
public:
    enum class State { waiting, following, edited };

    const NetDraft& draft() const { return draft_; }
    bool edited() const { return edited_; }
    State state(const std::optional<NetDraft>& current) const;

    // The tab came on screen.
    void shown(const std::optional<NetDraft>& current);
    // The console's values changed.
    void currentChanged(const std::optional<NetDraft>& current);
    // The user (or the scan list) changed the draft.
    void edit(NetDraft draft, const std::optional<NetDraft>& current);
    // "변경 취소": back to the console's values when they are known.
    void revert(const std::optional<NetDraft>& current);
    // After a send: follow the console again.
    void sent() { edited_ = false; }

private:
    NetDraft draft_;
    bool edited_ = false;
};
