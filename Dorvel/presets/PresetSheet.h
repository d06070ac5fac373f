#pragma once

#include "account/OmbrettAccountSheet.h"
#include "model/GuiTask.h"
#include "observation/Observation.h"
#include "presets/PresetConfirmSheet.h"
#include "presets/PresetSaveSheet.h"

#include "console/Strip.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DorTypedSelect;
class MixerModel;
class OmbrettAccount;
class PresetDialogs;
class PresetFooter;
class PresetLibrary;
class PresetUI;
class QLabel;
class QPushButton;

// The Presets sheet: the packs and their categories, the presets of the
// chosen pack and the chosen preset's details, with the target channel,
// saving a channel as the user's own preset, importing pack files (open
// panel or drop) and exporting the chosen pack. Its selection lives in
// PresetUI, so it survives closing and reopening.
class PresetSheet : public QDialog {
    Q_OBJECT
public:
    PresetSheet(MixerModel& model, PresetLibrary& library, PresetUI& ui, OmbrettAccount& account,
                std::shared_ptr<PresetDialogs> dialogs, QWidget* parent = nullptr);
    // The application's sheet over the shared library, selection and account.
    PresetSheet(MixerModel& model, QWidget* parent = nullptr);

    // The file name an export proposes: the pack's stored name without path
    // separators, control characters or leading dots, then the extension.
    static QString exportFileName(const QString& packName);
    // A target's option label: the long label, and " · " and the name when
    // the strip has one.
    QString targetLabel(const Strip& strip) const;

    void openFile();
    // Imports every local file among dropped URLs, one import each; the
    // rest (remote addresses) are ignored.
    void dropUrls(const QList<QUrl>& urls);
    void exportPack();
    void pressSave();
    // What changes when the signed-in account changes while the sheet shows.
    void accountChanged(std::optional<qint64> before, std::optional<qint64> after);
    GuiTask<void> loadingTask();

    QPushButton* saveButton() const { return save_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* accountButton() const { return account_; }
    QPushButton* syncButton() const { return sync_; }
    QPushButton* importLocalButton() const { return importLocal_; }
    PresetFooter* footer() const { return footer_; }
    PresetConfirmSheet* confirmSheet() const { return confirmSheet_; }
    PresetSaveSheet* saveSheet() const { return saveSheet_; }
    OmbrettAccountSheet* accountSheet() const { return accountSheet_; }
    bool dropHover() const { return dropHover_; }

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void presentSheets();
    void openAccountSheet();
    bool localPackHasPresets() const;
    void setDropHover(bool on);

    MixerModel& model_;
    PresetLibrary& library_;
    PresetUI& ui_;
    OmbrettAccount& accountClient_;
    std::shared_ptr<PresetDialogs> dialogs_;
    bool dropHover_ = false;
    std::optional<qint64> shownAccount_;

    QLabel* title_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* targetCaption_ = nullptr;
    DorTypedSelect* target_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* account_ = nullptr;
    QPushButton* sync_ = nullptr;
    QPushButton* importLocal_ = nullptr;
    QLabel* storeError_ = nullptr;
    PresetFooter* footer_ = nullptr;
    QWidget* dropRing_ = nullptr;
    QPointer<PresetConfirmSheet> confirmSheet_;
    QPointer<PresetSaveSheet> saveSheet_;
    QPointer<OmbrettAccountSheet> accountSheet_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
