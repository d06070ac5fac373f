#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The small vocabularies of the standard-mode layouts. Each is a value that
// converts to its plain enumeration (so it can be switched on and compared)
// and carries its stored text.

// How the surface speaks: Mackie Control or the device's standard MIDI mode.
class XTouchProtocol {
public:
    enum Value : uint8_t { mc, standard };
    constexpr XTouchProtocol(Value v = mc) : v_(v) {}
    constexpr operator Value() const { return v_; }

    static constexpr std::array<Value, 2> allCases{mc, standard};
    // "MC" or "Standard".
    QString rawValue() const;
    static std::optional<XTouchProtocol> fromRaw(const QString& raw);

private:
    Value v_;
};

// What a control of the standard mode does.
class XTouchAction {
public:
    enum Value : uint8_t {
        none,
        pan,
        gain,
        send,
        eqFrequency,
        eqGain,
        eqQ,
        lowCut,
        compressorThreshold,
        mute,
        solo,
        select,
        centerPan,
        bank,
        channel,
        page,
        nextPage,
        previousPage,
    };
    constexpr XTouchAction(Value v = none) : v_(v) {}
    constexpr operator Value() const { return v_; }

    static constexpr std::array<Value, 18> allCases{
        none, pan, gain, send, eqFrequency, eqGain, eqQ, lowCut, compressorThreshold,
        mute, solo, select, centerPan, bank, channel, page, nextPage, previousPage,
    };
    // Offered for encoder turns, in the editor's menu order.
    static constexpr std::array<Value, 12> rotations{
        none, pan, gain, send, eqFrequency, eqGain, eqQ, lowCut, compressorThreshold, bank, channel, page,
    };
    // Offered for encoder pushes and buttons, in the editor's menu order.
    static constexpr std::array<Value, 9> presses{
        none, mute, solo, select, centerPan, nextPage, previousPage, bank, channel,
    };

    // The case name, as stored.
    QString rawValue() const;
    static std::optional<XTouchAction> fromRaw(const QString& raw);
    // The editor's Korean label; views translate it.
    QString title() const;
    // True for the eight actions that move a console parameter.
    bool usesParameter() const;

private:
    Value v_;
};

// How an encoder reports a turn.
class XTouchEncoding {
public:
    enum Value : uint8_t { absolute, relative, twosComplement };
    constexpr XTouchEncoding(Value v = absolute) : v_(v) {}
    constexpr operator Value() const { return v_; }

    static constexpr std::array<Value, 3> allCases{absolute, relative, twosComplement};
    // The Korean label, which is also what a layout stores.
    QString rawValue() const;
    static std::optional<XTouchEncoding> fromRaw(const QString& raw);

private:
    Value v_;
};
