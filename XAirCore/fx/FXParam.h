#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// One parameter of an FX algorithm, as the FX catalogue describes it.
struct FXParam {
    QString n;                       // name, the key FX presets use ("input gain")
    QString k;                       // kind: "list", "log", anything else is linear
    std::optional<double> lo;        // real value at normalised 0
    std::optional<double> hi;        // real value at normalised 1
    std::optional<QString> u;        // unit; "Hz" gets frequency text
    std::optional<QStringList> items; // choice texts of a "list" parameter
    std::optional<int64_t> d;        // decimals of the display text (clamped 0…3)

    // Real value of a normalised console value; x unchanged without a range.
    double value(double x) const;
    // Display text of a console value.
    QString text(double x) const;
    // The name with its first character upper-cased.
    QString title() const;
    bool isList() const { return k == QLatin1String("list"); }
    bool isToggle() const { return isList() && items && items->size() == 2; }

    friend bool operator==(const FXParam&, const FXParam&) = default;
};
