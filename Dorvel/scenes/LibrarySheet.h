#pragma once

#include "model/LibraryCommands.h"
#include "observation/Observation.h"

#include "console/Strip.h"
#include "x32/X32Scenes.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class MixerModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SceneDialogs;
class SceneSlotList;
class SectionTitle;

// The X32 family's four preset libraries kept in the console (channel,
// effects, routing, AES50), 100 slots each. The sheet lists what the
// console reports and has the library commands recall, save and delete,
// each after a question, and shows what the console answered. Nothing
// survives closing it.
class LibrarySheet : public QDialog {
    Q_OBJECT
public:
    LibrarySheet(MixerModel& model, std::shared_ptr<SceneDialogs> dialogs, QWidget* parent = nullptr);

    // ---- derived (observed reads) ------------------------------------------
    QString slotName(int slot) const;
    // The slot holds a preset: "hasdata" non-zero or a name.
    bool has(int slot) const;
    static QString slotLabel(int slot);
    // The sheet's title of a channel-recall scope bit.
    static QString scopeTitle(int bit);
    int scopeMask() const;
    bool idle() const;
    std::optional<int64_t> selectIndex() const;
    bool canRecall() const;
    bool canSave() const;
    // Why the console cannot store the typed name (translated); none when it can.
    std::optional<QString> nameRefusal() const;
    bool canDelete() const;
    // Why the side panel's buttons cannot act now (not connected, reading,
    // loading), translated; none when they can.
    std::optional<QString> unavailable() const;
    // The line of the latest press in this tab: sent, then what the console
    // answered or that it did not; empty for a press of another tab.
    QString answerText() const;
    QString askTitle(const QString& ask) const;

    // ---- state -------------------------------------------------------------
    X32::Lib kind() const { return X32::Lib(X32::Lib::Case(kind_.get())); }
    void setKind(X32::Lib kind);
    int pick() const { return pick_.get(); }
    void setPick(int slot);
    QString name() const;
    void setName(const QString& name);
    const std::vector<bool>& scope() const { return scope_.get(); }
    void flipScope(int bit);
    int fxSlot() const { return fxSlot_.get(); }
    void setFxSlot(int slot) { fxSlot_.set(slot); }
    const std::optional<Strip>& actionTarget() const { return actionTarget_; }
    const std::optional<int64_t>& actionEpoch() const { return actionEpoch_; }

    // A side-panel button: records target and epoch, asks, runs on yes.
    void press(const QString& ask);
    // Has the command of `action` sent for the target and epoch of the press.
    void run(const QString& action);

    // Where the commands' re-read is timed (the event loop unless a test sets one).
    void setTaskTimer(TaskTimer* timer) { commands_.setTaskTimer(timer); }

    QPushButton* recallButton() const { return recall_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* hintLabel() const { return hint_; }
    // What became of the latest press (or why a typed name cannot be saved).
    QLabel* answerLabel() const { return answer_; }
    MixerModel& model() const { return model_; }

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readLibrary();
    void followName();
    void answered(const LibraryCommands::Outcome& outcome);
    QWidget* buildTabs();
    QWidget* buildPanel();

    MixerModel& model_;
    std::shared_ptr<SceneDialogs> dialogs_;
    LibraryCommands commands_ { model_ };
    Observed<int> kind_ { int(X32::Lib::ch) };
    Observed<int> pick_ { 1 };
    Observed<std::vector<bool>> scope_;
    Observed<int> fxSlot_ { 1 };
    std::optional<QString> ask_;
    std::optional<Strip> actionTarget_;
    std::optional<int64_t> actionEpoch_;
    // The latest command sent and, once it came or the wait ran out, the
    // console's answer; its text is made when shown, in the language then.
    struct Said {
        X32::Lib lib;
        int entry = 0;
        LibraryCommands::Command command = LibraryCommands::Command::save;
        std::optional<LibraryCommands::Answer> answer;
    };
    std::optional<Said> said_;
    QString followed_;
    bool shownOnce_ = false;

    std::vector<QWidget*> tabs_;
    SceneSlotList* list_ = nullptr;
    SectionTitle* panelTitle_ = nullptr;
    QStackedWidget* blocks_ = nullptr;
    QLabel* target_ = nullptr;
    QLabel* fxNow_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* recall_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* answer_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
