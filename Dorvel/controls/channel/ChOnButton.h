#pragma once

#include "controls/channel/ChLampKey.h"

#include <QString>

// The wide on key of a processor (gate, compressor, EQ...): lit while the
// address holds a non-zero integer; a click toggles it, also before the
// console has reported it (dimmed meanwhile).
class ChOnButton : public ChLampKey {
    Q_OBJECT
public:
    ChOnButton(MixerModel& model, QString title, QString address, const QColor& color, QWidget* parent = nullptr);

    bool lit() const { return lit_; }
    QSize sizeHint() const override { return QSize(150, 26); }

protected:
    void refresh() override;

private:
    QString title_;
    QString address_;
    QColor color_;
    bool lit_ = false;
};
