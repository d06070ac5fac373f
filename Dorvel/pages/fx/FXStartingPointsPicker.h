#pragma once

#include "model/MixerModel.h"
#include "observation/Observation.h"
#include "presets/DorFXPreset.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QSpinBox;
class QVBoxLayout;

// The built-in FX starting points of one slot: pick one, set the tempo for
// the time-based ones, "Apply…", confirm, and read the one-line result.
// Only the slot's FX type and parameters change. The apply runs beside the
// model, so closing the picker does not stop it; while the slot's apply
// runs, "Apply…" stays off.
//
// The confirmation is drawn inside the picker, over its content: the
// picker is a popup, and a window system closes a popup (and with it any
// window it owns) when another window takes the pointer or the focus, so a
// box of its own would vanish before it could be answered.
class FXStartingPointsPicker : public QWidget {
    Q_OBJECT
public:
    struct Request {
        DorFXPreset preset;
        double bpm = 120;
        int slot = 1;
        MixerModel::TransferContext context;
        int revision = 0;
    };

    FXStartingPointsPicker(MixerModel& m, int slot, QWidget* parent = nullptr);

    const QString& selected() const { return selected_; }
    void select(const QString& id);
    std::optional<DorFXPreset> choice() const;
    double bpm() const { return bpm_; }
    void setBpm(double bpm);
    const std::optional<Request>& pending() const { return pending_; }
    bool applying() const { return applying_; }
    const QString& result() const { return result_; }

    // Whether "Apply…" may be pressed now (observed reads of the model).
    bool gate() const;
    // "Apply…": takes the request and asks for confirmation.
    void requestApply();
    // The confirmation's "적용" and "취소".
    void confirm();
    void dismiss();

    QPushButton* applyButton() const { return apply_; }
    QSpinBox* stepper() const { return stepper_; }
    // The confirmation over the picker (shown while a request waits), its
    // question and its "적용" and "취소" keys.
    QWidget* confirmation() const { return box_; }
    QLabel* confirmationTitle() const { return boxTitle_; }
    QPushButton* confirmButton() const { return boxApply_; }
    QPushButton* cancelButton() const { return boxCancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildConfirmation();
    void refresh();
    void rebuildDetail();
    void finished(int slot, const QString& text);

    QPointer<MixerModel> m_;
    int slot_;
    std::vector<DorFXPreset> presets_;
    QString selected_;
    double bpm_ = 120;
    std::optional<Request> pending_;
    bool applying_ = false;
    QString result_;

    std::vector<QPushButton*> rows_;
    QWidget* detail_ = nullptr;
    QLabel* summary_ = nullptr;
    QWidget* bpmRow_ = nullptr;
    QSpinBox* stepper_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QWidget* box_ = nullptr;
    QLabel* boxTitle_ = nullptr;
    QLabel* boxMessage_ = nullptr;
    QPushButton* boxApply_ = nullptr;
    QPushButton* boxCancel_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};

// The "Presets" key of an FX slot: opens the slot's starting points in a
// popup. Off for slots above 4.
class FXStartingPointsButton : public QPushButton {
public:
    FXStartingPointsButton(MixerModel& m, int slot, QWidget* parent = nullptr);

    bool isOpen() const { return picker_ != nullptr; }
    FXStartingPointsPicker* picker() const { return picker_; }
    void open();
    // Where a picker of `size` opens, in global coordinates: under the key,
    // kept whole inside the window.
    QPoint placement(const QSize& size) const;

private:
    QPointer<MixerModel> m_;
    int slot_;
    QPointer<FXStartingPointsPicker> picker_;
};
