#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <variant>

// One preset value in human units: a number (dB, Hz, ms, percent...), a text
// (a choice name, "-inf" for a closed fader) or a switch.
class DorPresetValue {
public:
    enum class Kind { number, text, boolean };

    DorPresetValue() : v_(0.0) {}
    static DorPresetValue number(double x) { return DorPresetValue(Payload(std::in_place_index<0>, x)); }
    static DorPresetValue text(QString s) { return DorPresetValue(Payload(std::in_place_index<1>, std::move(s))); }
    static DorPresetValue boolean(bool b) { return DorPresetValue(Payload(std::in_place_index<2>, b)); }

    Kind kind() const { return Kind(v_.index()); }
    bool isNumber() const { return v_.index() == 0; }
    bool isText() const { return v_.index() == 1; }
    bool isBool() const { return v_.index() == 2; }

    // Raw payloads; valid only for the matching kind.
    double numberValue() const { return std::get<0>(v_); }
    const QString& textValue() const { return std::get<1>(v_); }
    bool boolValue() const { return std::get<2>(v_); }

    // The payload untyped (double, QString or bool), for the human-unit converter.
    QVariant any() const;

    // Same kind and equal payload; numbers compared exactly.
    friend bool operator==(const DorPresetValue& a, const DorPresetValue& b) { return a.v_ == b.v_; }
    friend bool operator!=(const DorPresetValue& a, const DorPresetValue& b) { return !(a == b); }

private:
    using Payload = std::variant<double, QString, bool>;
    explicit DorPresetValue(Payload p) : v_(std::move(p)) {}
    Payload v_;
};

// Values keyed by value key ("/gate/thr", "#headamp/gain", ...).
using DorPresetValues = std::map<QString, DorPresetValue>;
