/*
 * Replaces the clip field by field and emits changed() at most once, after all four fields are
 * set.
 */
#include "clipboard/StripClipboard.h"

StripClipboard::StripClipboard(QObject* parent) : QObject(parent) {}

StripClipboard& StripClipboard::shared()
{
    static StripClipboard* clipboard = new StripClipboard();
    return *clipboard;
}

void StripClipboard::take(const Strip& source, Values values, CopySections sections, std::optional<int> headamp)
{
    bool changed = source_.set(source);
    // set() stands left of the || so that short-circuiting cannot skip the assignment.
    changed = values_.set(std::move(values)) || changed;
    changed = sections_.set(std::move(sections)) || changed;
    changed = headamp_.set(headamp) || changed;
    if (changed)
        emit this->changed();
}
