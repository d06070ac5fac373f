#pragma once

#include "x32/X32Routing.h"

#include <QScrollArea>

#include <optional>

class MixerModel;

// The source and tap of every output of one X32 output group, and of a
// second group listed below it when given (AES/EBU with the Rec outputs).
class X32OutputList : public QScrollArea {
    Q_OBJECT
public:
    X32OutputList(MixerModel& model, X32::OutputGroup group, std::optional<X32::OutputGroup> also = std::nullopt,
                  QWidget* parent = nullptr);

    // Row n's label: the first word of the group's title, a space and n.
    static QString rowLabel(const X32::OutputGroup& group, int n);
    // 2 columns for more than 6 outputs, else 1.
    static int columnCount(int count) { return count > 6 ? 2 : 1; }
};
