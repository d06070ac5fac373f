#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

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

    // Exact, case-sensitive lookups of a raw value; none for anything else.
    static std::optional<Event> eventFrom(const QString& raw);
    static std::optional<Space> spaceFrom(const QString& raw);
    static std::optional<Reverb> reverbFrom(const QString& raw);
    static std::optional<Goal> goalFrom(const QString& raw);

    // Every case in option order.
    static constexpr std::array<Event, 5> allEvents { Event::unspecified, Event::speech, Event::ceremony,
                                                      Event::wedding, Event::band };
    static constexpr std::array<Space, 3> allSpaces { Space::unknown, Space::indoor, Space::outdoor };
    static constexpr std::array<Reverb, 3> allReverbs { Reverb::unknown, Reverb::low, Reverb::high };
    static constexpr std::array<Goal, 3> allGoals { Goal::overview, Goal::speech, Goal::feedback };

    // Display labels, translated now ("Feedback" stays as it is).
    static QString label(Event event);
    static QString label(Space space);
    static QString label(Reverb reverb);
    static QString label(Goal goal);

    // The panel line of a brief in force: event, space and goal labels.
    QString summary() const;

    // The prompt block: the raw choices, the notes fenced as user input and
    // the rules that keep the model from treating them as measurements.
    QString context() const;

    // Canonically equivalent notes compare equal.
    friend bool operator==(const AIVenueBrief& a, const AIVenueBrief& b);
};
