/*
 * Decides when the console's block may replace the draft: `edited_` blocks currentChanged(), and
 * only edit() can raise it, by comparing the new draft with known values.
 */
#include "setup/NetFollow.h"

NetFollow::State NetFollow::state(const std::optional<NetDraft>& current) const
{
    if (!current)
        return State::waiting;
    return edited_ ? State::edited : State::following;
}

void NetFollow::shown(const std::optional<NetDraft>& current)
{
    if (!current)
        return;
    // Showing the tab replaces even an edited draft, so unsent changes end here once the values
    // are known.
    draft_ = *current;
    edited_ = false;
}

void NetFollow::currentChanged(const std::optional<NetDraft>& current)
{
    if (current && !edited_) {
        draft_ = *current;
        edited_ = false;
    }
}

void NetFollow::edit(NetDraft draft, const std::optional<NetDraft>& current)
{
    if (draft == draft_)
        return;
    draft_ = std::move(draft);
    // Without the console's values there is nothing to compare with.
    if (current)
        edited_ = draft_ != *current;
}

void NetFollow::revert(const std::optional<NetDraft>& current)
{
    if (!edited_ || !current)
        return;
    draft_ = *current;
    edited_ = false;
}
