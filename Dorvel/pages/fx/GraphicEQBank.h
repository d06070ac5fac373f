#pragma once

#include "fx/FXType.h"

#include <QColor>
#include <QWidget>

class GEQFaceEditor;
class MixerModel;

// The fader editor of a graphic-EQ effect: 31 bands and a master per bank
// (parameters 1-32, then 33-64 on a dual type), titled and coloured by kind.
class GraphicEQBank : public QWidget {
    Q_OBJECT
public:
    GraphicEQBank(MixerModel& model, int slot, const FXType& type, QWidget* parent = nullptr);

    static int banks(const FXType& type);
    static QString title(const FXType& type);
    static QColor accent(const FXType& type);

    GEQFaceEditor* editor() const { return editor_; }

private:
    GEQFaceEditor* editor_ = nullptr;
};
