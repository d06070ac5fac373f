#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class MixerModel;
class OfflineSession;
class QComboBox;

// The sheet from which offline editing starts: a new blank document of a
// chosen console model, or a saved state file opened for more editing. It
// only collects the model; the session does the work. The picker opens on
// the model of the mixer model's current profile when a blank document can
// be made of it, else on "XR18".
class OfflineStartSheet : public QDialog {
    Q_OBJECT

public:
    OfflineStartSheet(MixerModel& model, OfflineSession& session, QWidget* parent = nullptr);

    // The model the picker starts on for a profile's model name.
    static QString initialModel(const QString& profileModel);

    QString chosenModel() const;
    void chooseModel(const QString& model);

    // "새로 편집": starts a blank document and closes the sheet when it
    // runs; a declined question or a failure keeps the sheet open.
    void startBlank();
    // "파일 불러오기": closes the sheet, then shows the open panel on the
    // next turn of the event loop, never on top of the sheet.
    void openFile();

private:
    QWidget* option(const QString& title, const QString& detail, const QString& symbol, void (OfflineStartSheet::*act)());

    MixerModel& model_;
    QPointer<OfflineSession> session_;
    QComboBox* picker_ = nullptr;
};
