#pragma once

#include "fx/FXParam.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class LitKey;
class MixerModel;

// One FX parameter: an ON/OFF key for a two-choice list whose first choice
// is "OFF", a drop-down for any other list with choices, else a knob whose
// double click sets 0.5 and whose text is the parameter's own.
class FXParamControl : public QWidget {
    Q_OBJECT
public:
    enum class Kind { toggle, menu, knob };
    static Kind kind(const FXParam& param);

    FXParamControl(MixerModel& model, QString address, FXParam param, double knob, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    const QString& address() const { return address_; }
    // The key, the menu or the knob.
    QWidget* control() const { return control_; }
    // The label of the key and the menu: the title in capitals.
    static QString label(const FXParam& param);
    // The ON/OFF key's press: 0 when on, else 1, as a program write.
    void pressToggle();

private:
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    FXParam param_;
    Kind kind_;
    QWidget* control_ = nullptr;
    LitKey* key_ = nullptr;
    ObservationTracker tracker_;
};
