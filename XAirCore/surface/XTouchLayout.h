#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

// How the surface speaks: Mackie Control or the device's standard MIDI mode.
enum class XTouchProtocol : uint8_t { mc, standard };

// What a control of the standard mode does. Only "nothing" for now; the
// action vocabulary comes with the layout editor.
enum class XTouchAction : uint8_t { none };

// How an encoder reports a turn.
enum class XTouchEncoding : uint8_t { absolute };

// One control's assignment.
struct XTouchBinding {
    XTouchAction action = XTouchAction::none;
    QString target = QStringLiteral("selected");
    int64_t index = 0;
    bool fine = false;
    friend bool operator==(const XTouchBinding&, const XTouchBinding&) = default;
};

struct XTouchKnob {
    XTouchBinding turn;
    XTouchBinding push;
    XTouchEncoding encoding = XTouchEncoding::absolute;
    friend bool operator==(const XTouchKnob&, const XTouchKnob&) = default;
};

// One device layer: encoders 0-15 and buttons 0-38.
struct XTouchLayer {
    QList<XTouchKnob> knobs;
    QList<XTouchBinding> buttons;
    friend bool operator==(const XTouchLayer&, const XTouchLayer&) = default;
};

// A named standard-mode layout: layer A, then layer B.
struct XTouchLayout {
    static constexpr int knobCount = 16;
    static constexpr int buttonCount = 39;
    static QString defaultName();

    QUuid id;
    QString name;
    QList<XTouchLayer> layers;

    // Empty and not valid; a starting point for decoding.
    XTouchLayout() = default;
    // A fresh id and the default bindings of both layers.
    explicit XTouchLayout(const QString& name);

    // Exactly 2 layers, each with 16 knobs and 39 buttons.
    bool isValid() const;

    friend bool operator==(const XTouchLayout&, const XTouchLayout&) = default;
};
