#pragma once

#include <QScrollArea>

class MixerModel;

// The X32 user patch: the 32 User In slots, each with the input it takes,
// or the 48 User Out slots, each with the signal it sends.
class X32UserPatch : public QScrollArea {
    Q_OBJECT
public:
    X32UserPatch(MixerModel& model, bool output, QWidget* parent = nullptr);

    // "UI 01" … or "UO 01" …
    static QString slotLabel(bool output, int n);

    static constexpr int columns = 4;
};
