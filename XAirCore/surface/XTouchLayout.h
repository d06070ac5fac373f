#pragma once

#include "surface/XTouchAction.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

// One control's assignment. `target` is "selected", "bank:" and a position
// 0-7 on the surface's faders, or a strip's base address; `index` is the send
// position or 0-based EQ band where the action uses one; `fine` makes each
// step a fifth of the normal amount.
struct XTouchBinding {
    XTouchAction action = XTouchAction::none;
    QString target = QStringLiteral("selected");
    int64_t index = 0;
    bool fine = false;

    static XTouchBinding make(XTouchAction action, const QString& target, int64_t index = 0)
    {
        return {action, target, index, false};
    }
    friend bool operator==(const XTouchBinding&, const XTouchBinding&) = default;
};

// One encoder: what its turn and its push do and how it reports turns.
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

// A named standard-mode layout: layer A, then layer B. Workspaces embed one
// in the same JSON form the layout library stores.
struct XTouchLayout {
    static constexpr int knobCount = 16;
    static constexpr int buttonCount = 39;
    // A stored name is read up to this many characters; the rest is cut,
    // so a name in a hand-edited or foreign file cannot flood a menu.
    static constexpr int maximumNameLength = 64;
    // "기본 공연 배치", the built-in layout's name.
    static QString defaultName();

    QUuid id;
    QString name;
    QList<XTouchLayer> layers;

    // Empty and not valid; a starting point for decoding.
    XTouchLayout() = default;
    // A fresh random id and the default bindings of both layers.
    explicit XTouchLayout(const QString& name);

    // Exactly 2 layers, each with 16 knobs and 39 buttons.
    bool isValid() const;

    // The stored form: every key required on reading, exact JSON types,
    // texts byte for byte (a name cut to maximumNameLength), the id as a 36-character UUID in either case
    // (written upper-case). Shape is not checked here (see isValid).
    QJsonObject toJson() const;
    static std::optional<XTouchLayout> fromJson(const QJsonValue& value);

    friend bool operator==(const XTouchLayout&, const XTouchLayout&) = default;
};

// A UUID in its 36-character hyphenated form, hex digits in either case.
std::optional<QUuid> xtouchUuid(const QJsonValue& value);
// Upper-case 36-character text.
QString xtouchUuidText(const QUuid& id);
