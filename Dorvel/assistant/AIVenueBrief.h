#pragma once

#include <QString>

#include <cstdint>

// The user's short description of today's venue, as the assistant holds it
// (the draft the questionnaire edits and the brief in force). `context` is
// the prompt block put in front of every request sent while it is active.
struct AIVenueBrief {
    enum class Event : uint8_t { unspecified, speech, ceremony, wedding, band };
    enum class Space : uint8_t { unknown, indoor, outdoor };
    enum class Reverb : uint8_t { unknown, low, high };
    enum class Goal : uint8_t { overview, speech, feedback };

    Event event = Event::unspecified;
    Space space = Space::unknown;
    Reverb reverb = Reverb::unknown;
    Goal goal = Goal::overview;
    QString details;

    static constexpr int detailsLimit = 1200;

    static QString rawValue(Event event);
    static QString rawValue(Space space);
    static QString rawValue(Reverb reverb);
    static QString rawValue(Goal goal);

    // The prompt block: the raw choices, the notes fenced as user input and
    // the rules that keep the model from treating them as measurements.
    QString context() const;

    // Canonically equivalent notes compare equal.
    friend bool operator==(const AIVenueBrief& a, const AIVenueBrief& b);
};
