#pragma once

#include "observation/Observation.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class MixerModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SceneDialogs;
class SceneSlotList;

// The console's own scenes: the X Air family's 64 snapshots with their
// recall scope, or the X32 family's 100 scenes with their safes. Names,
// the current slot and every stored setting live in the console; the sheet
// reads them through the model and sends recall, save and delete through
// it, each after a question. Nothing survives closing the sheet.
class ScenesSheet : public QDialog {
    Q_OBJECT
public:
    // The slot a sheet opens on while set (the screenshot harness).
    static std::optional<int> capturePick;

    ScenesSheet(MixerModel& model, std::shared_ptr<SceneDialogs> dialogs, QWidget* parent = nullptr);

    // ---- what the sheet derives from the model (observed reads) ----------
    bool x32() const;
    int slotCount() const;
    QString slotLabel(int slot) const;
    QString slotName(int slot) const;
    // The slot the console reports as current; below 1 for none.
    int currentSlot() const;
    bool sceneMode() const;
    bool ready() const;
    // An offline document or the demo runs: its scenes are the simulated
    // console's (recall works there as on a real one), so the header says
    // the real ones need a real console.
    bool offline() const;
    QString subtitle() const;
    QString askTitle(const QString& ask) const;
    bool canRecall() const;
    bool canSave() const;
    // Why the console cannot store the typed name (translated); none when it can.
    std::optional<QString> nameRefusal() const;

    // ---- the sheet's own state -------------------------------------------
    int pick() const { return pick_.get(); }
    // The user's pick; from then on the pick no longer follows the console's
    // current slot.
    void setPick(int slot);
    QString name() const;
    void setName(const QString& name);
    const std::optional<std::vector<bool>>& scope() const { return scope_.get(); }
    void setScope(std::optional<std::vector<bool>> edit) { scope_.set(std::move(edit)); }
    const std::optional<int>& safes() const { return safes_.get(); }
    void setSafes(std::optional<int> edit) { safes_.set(edit); }

    // A bottom-row button: records the transfer epoch, asks, and sends the
    // command when the answer is yes and the epoch is still the same.
    void press(const QString& ask);

    QPushButton* recallButton() const { return recall_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QWidget* panel() const { return panel_; }
    MixerModel& model() const { return model_; }

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readConsole(bool fillName);
    void movePick(int slot);
    // Until the user picks a row, the pick starts on and follows the slot
    // the console reports as current.
    void followCurrent();
    void followName();

    MixerModel& model_;
    std::shared_ptr<SceneDialogs> dialogs_;
    Observed<int> pick_;
    std::optional<QString> ask_;
    Observed<std::optional<std::vector<bool>>> scope_;
    Observed<std::optional<int>> safes_;
    QString followed_;
    bool shownOnce_ = false;
    bool picked_ = false;

    QLabel* subtitle_ = nullptr;
    SceneSlotList* list_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* pickLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* refusal_ = nullptr;
    QPushButton* recall_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* delete_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
