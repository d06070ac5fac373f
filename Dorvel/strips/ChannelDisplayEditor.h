#pragma once

#include "console/Strip.h"
#include "model/GuiTask.h"
#include "model/MixerModel.h"
#include "strips/ChannelDisplayDraft.h"

#include <QDialog>
#include <QString>

class ChannelIconPicker;
class ChannelIconView;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStyle;

// The sheet in which the user edits one strip's identity: the console's
// name, colour and icon and, on X32-family consoles, the app-only alias. It
// edits a draft taken when it opens; Apply validates and writes what
// changed, then keeps the sheet locked until the console has answered every
// written address with the written value (tested every 50 ms, at most 50
// times), and only then closes. A changed connection, a refusal or a console
// that does not answer leaves it open with a message.
//
// Identifiers (object names): "channel.display.preview", "channel.alias",
// "channel.consoleName", "channel.color.<n>", "channel.icon.<n>",
// "channel.display.apply".
class ChannelDisplayEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 600;
    static constexpr int x32Height = 640;
    static constexpr int xairHeight = 420;
    static constexpr double confirmInterval = 0.05;
    static constexpr int confirmTests = 50;

    // `timer` times the wait and the first scroll of the icon grid (the
    // event loop when none).
    ChannelDisplayEditor(MixerModel& model, const Strip& strip, QWidget* parent = nullptr,
                         TaskTimer* timer = nullptr);
    ~ChannelDisplayEditor() override;

    const ChannelDisplayDraft& draft() const { return draft_; }
    bool x32() const { return x32_; }
    bool waiting() const { return waiting_; }
    const QString& message() const { return message_; }
    // The name the preview shows: the alias, else the console name, else the
    // strip's label.
    QString shownName() const;
    ChannelIconPicker* iconPicker() const { return picker_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Apply: validate and write; close at once when nothing needs the
    // console's answer, otherwise wait for it.
    void apply();
    // Closes the sheet whatever it is doing; a wait in progress ends.
    void dismiss();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static GuiTask<void> confirm(QPointer<ChannelDisplayEditor> self, QPointer<MixerModel> model,
                                 MixerModel::TransferContext context, MixerModel::TransferItems changes,
                                 double started, TaskToken token);
    static bool confirmed(MixerModel& model, const MixerModel::TransferItems& changes, double started);
    void endWait(const QString& message);
    void finishConfirmed();

    QWidget* header();
    QWidget* names();
    QWidget* colors();
    QWidget* footer();
    void connectionChanged();
    void setMessage(const QString& message);
    // Brings every control in line with the draft, the wait and the link.
    void sync();

    MixerModel& m_;
    TaskTimer& timer_;
    TaskToken token_;
    ChannelDisplayDraft draft_;
    bool x32_;
    bool waiting_ = false;
    bool dismissed_ = false;
    QString message_;
    MixerModel::TransferContext seen_;

    ChannelIconView* headerIcon_ = nullptr;
    QWidget* preview_ = nullptr;
    QWidget* names_ = nullptr;
    QLineEdit* alias_ = nullptr;
    QLineEdit* name_ = nullptr;
    QWidget* colors_ = nullptr;
    std::vector<QAbstractButton*> swatches_;
    ChannelIconPicker* picker_ = nullptr;
    QLabel* messageLine_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* waitText_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QStyle* buttonStyle_ = nullptr;
};
