/*
 * Keeps a sliding window of changes in which first_ plus the entry count equals revision_.
 */
#include "model/ChangeJournal.h"

void ChangeJournal::note(const QString& address)
{
    ++revision_;
    entries_.push_back(address);
    if (entries_.size() > capacity) {
        entries_.pop_front();
        ++first_;
    }
}

std::optional<QSet<QString>> ChangeJournal::since(int64_t revision) const
{
    if (revision < first_ || revision > revision_)
        return std::nullopt;
    QSet<QString> changed;
    // With first_ 10, since(12) starts at index 2, change 13.
    for (size_t i = size_t(revision - first_); i < entries_.size(); ++i)
        changed.insert(entries_[i]);
    return changed;
}
