#pragma once

#include "surface/XTouchLayout.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

// The user's standard-mode layouts and the chosen one, stored as JSON.
// As the program keeps it: never empty, `selected` names one of the layouts,
// ids are distinct and every layout is valid.
struct XTouchLibrary {
    // A library holds at most this many layouts, stored in at most
    // maximumBytes; a larger one is not acceptable. Far more than anyone
    // keeps, and small enough to start quickly.
    static constexpr qsizetype maximumLayouts = 100;
    static constexpr qsizetype maximumBytes = 16 * 1024 * 1024;

    int64_t version = 1;
    QList<XTouchLayout> layouts;
    QUuid selected;

    // One new "기본 공연 배치" layout, selected.
    XTouchLibrary();

    // The selected layout, else the first; a fresh default layout for a
    // library without layouts (which the program never keeps).
    XTouchLayout active() const;

    // The library in stored bytes, or the default library when the bytes are
    // absent or not acceptable; never a partial repair. `rejected` tells
    // whether bytes were present but refused, so their owner can keep them.
    static XTouchLibrary load(const std::optional<QByteArray>& data, bool* rejected = nullptr);
    // Compact JSON.
    std::optional<QByteArray> encoded() const;

    friend bool operator==(const XTouchLibrary&, const XTouchLibrary&) = default;
};
