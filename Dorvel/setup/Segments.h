#pragma once

#include "controls/shared/DorSegment.h"

#include <functional>

// A segmented choice by index over a value its tab holds: segment i is
// names[i]; choosing one hands its index to `set`.
class Segments : public DorSegment {
    Q_OBJECT
public:
    Segments(const QStringList& names, std::function<int()> get, std::function<void(int)> set,
             QWidget* parent = nullptr);

    // The options (index, name) of a list of names, in order.
    static QList<std::pair<int, QString>> indexed(const QStringList& names);
};
