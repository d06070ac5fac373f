#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QSize>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ControlDefaults;
class DorTypedSelect;
class MixerModel;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QVBoxLayout;
class WorkspaceStore;
class XTouchController;

// The settings tab of workspaces. The left half lists the saved workspaces
// and saves the current arrangement under a name, updates a picked one with
// it, opens a picked one and deletes one (after a question). The right half
// edits the user's own channel order and switches the strip area between
// that order and the banks. Nothing here writes to the console; both halves
// are disabled while a fader of the X-Touch is held, since opening a
// workspace then would fight the hand on the fader.
class WorkspaceSetupTab : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Not owned; none: the tab keeps a store of its own on the model's
        // user defaults.
        WorkspaceStore* store = nullptr;
        // The surface captured and restored; unset: the shared controller,
        // or none in a screenshot run.
        std::optional<XTouchController*> controller;
        // The fader-cap preference; none: ControlDefaults::shared().
        ControlDefaults* preferences = nullptr;
        // The window captured and resized; none: the window named "main",
        // else the window a sheet is shown over.
        std::function<QWidget*()> window;
        // The room the window may take when a workspace opens; none: its
        // screen's available area.
        std::optional<QSize> available;
    };

    explicit WorkspaceSetupTab(MixerModel& model, QWidget* parent = nullptr);
    WorkspaceSetupTab(MixerModel& model, Options options, QWidget* parent = nullptr);
    ~WorkspaceSetupTab() override;

    WorkspaceStore& store() const { return *store_; }
    std::optional<QUuid> picked() const { return picked_; }
    QString name() const;
    void setName(const QString& name);
    // The status line as shown.
    QString status() const;

    // The actions of the buttons (the buttons call these).
    void pick(const QUuid& id);
    void save(bool replace);
    void open();
    // Asks whether to delete the picked workspace; the answer deletes it or
    // leaves everything as it was.
    void askDelete();
    QMessageBox* deleteQuestion() const { return question_; }
    void toggleOwnOrder();
    void moveChannel(const Strip& strip, int by);
    void removeChannel(const Strip& strip);
    void addChannel(const Strip& strip);

    // The strips "채널 추가" offers now, in order.
    std::vector<Strip> addable() const;

    // Widgets by role, for tests and the screenshot harness.
    QPushButton* saveButton() const { return saveNew_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* orderButton() const { return order_; }
    QWidget* leftColumn() const { return left_; }
    QWidget* rightColumn() const { return right_; }
    QLineEdit* nameField() const { return nameField_; }
    DorTypedSelect* addSelect() const { return add_; }

private:
    void build();
    void refresh();
    void rebuildRows();
    void rebuildChannelRows();
    void nameEdited(const QString& text);
    QWidget* window() const;
    XTouchController* controller() const;
    ControlDefaults& preferences() const;
    bool held() const;

    MixerModel& model_;
    Options options_;
    std::unique_ptr<WorkspaceStore> ownStore_;
    WorkspaceStore* store_ = nullptr;
    std::optional<QUuid> picked_;
    QString message_;
    std::optional<QUuid> deleteID_;

    QWidget* left_ = nullptr;
    QWidget* right_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* lead_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* saveNew_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* orderTitle_ = nullptr;
    QPushButton* order_ = nullptr;
    QLabel* orderLead_ = nullptr;
    QVBoxLayout* channelRows_ = nullptr;
    DorTypedSelect* add_ = nullptr;
    QPointer<QMessageBox> question_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
