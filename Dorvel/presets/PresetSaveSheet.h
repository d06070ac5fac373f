#pragma once

#include "clipboard/CopySection.h"
#include "model/GuiTask.h"

#include "console/Strip.h"

#include <QDialog>

#include <map>
#include <memory>

class DorTypedSelect;
class MixerModel;
class PresetDialogs;
class PresetLibrary;
class PresetUI;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Saves the current settings of one strip as a preset of the user's own:
// name, category, a one-line summary, the sections to capture and whether
// the headamp gain goes in. The preset goes to the account's store when the
// library has one, else to the local user pack. Every save from one sheet
// uses the same id, so a retry after a failure replaces rather than adds.
class PresetSaveSheet : public QDialog {
    Q_OBJECT
public:
    PresetSaveSheet(MixerModel& model, PresetLibrary& library, PresetUI& ui, std::shared_ptr<PresetDialogs> dialogs,
                    Strip strip, QWidget* parent = nullptr);

    // "my-" and a fresh lower-case UUID, drawn once per sheet.
    const QString& draftID() const { return draftID_; }
    QString name() const;
    const QString& category() const { return category_; }
    const CopySections& pick() const { return pick_; }
    bool saving() const { return saving_; }

    QLineEdit* nameField() const { return name_; }
    QLineEdit* summaryField() const { return summary_; }
    QCheckBox* sectionBox(CopySection section) const { return boxes_.at(section); }
    QCheckBox* gainBox() const { return gain_; }
    QPushButton* saveButton() const { return save_; }

    void setCategory(const QString& id);
    // The save; resolves true when the preset was stored and the sheet closed.
    GuiTask<bool> saveTask();
    void saveNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    void refresh();

    MixerModel& model_;
    PresetLibrary& library_;
    PresetUI& ui_;
    std::shared_ptr<PresetDialogs> dialogs_;
    const Strip strip_;
    QString category_ = QStringLiteral("mc");
    CopySections pick_ { CopySection::input, CopySection::gate, CopySection::eq, CopySection::dyn };
    bool saving_ = false;
    const QString draftID_;

    QLineEdit* name_ = nullptr;
    QLineEdit* summary_ = nullptr;
    std::map<CopySection, QCheckBox*> boxes_;
    QCheckBox* gain_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
