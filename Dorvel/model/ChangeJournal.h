#pragma once

#include <QSet>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

// The model's recent value changes, by address, so that a reader that
// looks again and again (the AI memory on every status request) visits what
// changed since it last looked instead of the whole console. Bounded: a
// reader that fell further behind than the journal reaches is told so and
// looks at everything once.
class ChangeJournal {
public:
    static constexpr size_t capacity = 8192;

    // Counts every change the journal was told of.
    int64_t revision() const { return revision_; }
    void note(const QString& address);
    // The addresses changed after `revision`, each once; none when the
    // journal no longer reaches back that far.
    std::optional<QSet<QString>> since(int64_t revision) const;
    // How many changes came after `revision` (an address changed twice
    // counts twice); none when the journal no longer reaches back that far.
    std::optional<int64_t> countSince(int64_t revision) const
    {
        if (revision < first_ || revision > revision_)
            return std::nullopt;
        return revision_ - revision;
    }

private:
    std::deque<QString> entries_; // entries_[i] is the change numbered first_ + i + 1
    int64_t first_ = 0;
    int64_t revision_ = 0;
};
