#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// What an address's value means: a linear or logarithmic range with a unit,
// a position in a list of named choices, a fader position, an on/off switch
// or a free text. The human-unit layer turns values into text and back by it
// and the simulated console derives its defaults from it.
class ParamKind {
public:
    // Normalised 0…1 on a linear scale from lo (at 0) to hi (at 1).
    struct Lin {
        double lo = 0;
        double hi = 1;
        QString unit;
        friend bool operator==(const Lin&, const Lin&) = default;
    };
    // Normalised 0…1 on a logarithmic scale; lo may exceed hi (EQ quality).
    struct Log {
        double lo = 0;
        double hi = 1;
        QString unit;
        friend bool operator==(const Log&, const Log&) = default;
    };
    // An integer that is a position in `items`, counted from 0.
    struct Choice {
        QStringList items;
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    struct Fader {
        friend bool operator==(const Fader&, const Fader&) = default;
    };
    struct Toggle {
        friend bool operator==(const Toggle&, const Toggle&) = default;
    };
    struct Text {
        friend bool operator==(const Text&, const Text&) = default;
    };

    using Value = std::variant<Lin, Log, Choice, Fader, Toggle, Text>;
    // The case, in the order of the variant's alternatives.
    enum class Case : uint8_t { lin, log, choice, fader, toggle, text };

    // The kind of an address nobody knows: a plain 0…1 number.
    ParamKind() : v_(Lin {}) {}
    ParamKind(Value v) : v_(std::move(v)) {}

    static ParamKind lin(double lo, double hi, QString unit = {}) { return Value(Lin { lo, hi, std::move(unit) }); }
    static ParamKind log(double lo, double hi, QString unit = {}) { return Value(Log { lo, hi, std::move(unit) }); }
    static ParamKind choice(QStringList items) { return Value(Choice { std::move(items) }); }
    static ParamKind fader() { return Value(Fader {}); }
    static ParamKind toggle() { return Value(Toggle {}); }
    static ParamKind text() { return Value(Text {}); }

    Case which() const { return Case(v_.index()); }
    const Value& value() const { return v_; }

    // The payload of one case; null for any other case.
    const Lin* asLin() const { return std::get_if<Lin>(&v_); }
    const Log* asLog() const { return std::get_if<Log>(&v_); }
    const Choice* asChoice() const { return std::get_if<Choice>(&v_); }
    bool isFader() const { return which() == Case::fader; }
    bool isToggle() const { return which() == Case::toggle; }
    bool isText() const { return which() == Case::text; }

    // Short readable form for logs and test output: lin(-15, 15, "dB"),
    // choice(3: PEQ, GEQ, TEQ), fader.
    QString debugText() const;

    friend bool operator==(const ParamKind&, const ParamKind&) = default;

private:
    Value v_;
};

// An address split at "/" with empty pieces dropped, plus the names the kind
// rules test. Components are compared as whole, case-sensitive texts.
struct AddressParts {
    QStringList c;

    explicit AddressParts(const QString& address);

    qsizetype n() const { return c.size(); }
    // Component i counted from 0; the empty text when there is none.
    QString at(qsizetype i) const { return i >= 0 && i < c.size() ? c[i] : QString(); }
    QString first() const { return at(0); }
    QString last() const { return at(c.size() - 1); }
    // The one before the last; the empty text for fewer than two components.
    QString prev() const { return at(c.size() - 2); }
    bool has(QLatin1String component) const { return c.contains(component); }

    // A whole decimal integer with an optional sign ("07", "+3", "-1"); none
    // for any other text and for numbers that do not fit 64 bits.
    static std::optional<int64_t> decimal(QStringView text);
};

// For test output.
void PrintTo(const ParamKind& kind, std::ostream* os);

// Building blocks of the ordered address → kind rule tables of both families.
namespace KindRules {
struct Rule {
    bool (*when)(const AddressParts&);
    ParamKind (*kind)(const AddressParts&);
};
bool oneOf(const QString& s, std::initializer_list<const char*> words);
ParamKind linear(double lo, double hi, const char* unit = "");
ParamKind logarithmic(double lo, double hi, const char* unit = "");
ParamKind choices(std::initializer_list<const char*> items);
} // namespace KindRules
