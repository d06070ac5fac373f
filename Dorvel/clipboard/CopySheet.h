#pragma once

#include "clipboard/CopySection.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QPushButton;
class QSettings;
class StripCopyPaste;

// The sheet in which the user ticks which sections of the selected strip to
// copy. It starts with the sections of the previous copy (all eight the
// first time) and stores the choice under "copySections" when it copies.
// Closing it clears the model's open sheet.
class CopySheet : public QDialog {
    Q_OBJECT

public:
    CopySheet(StripCopyPaste& copier, QSettings* settings, QWidget* parent = nullptr);

    CopySections pick() const { return pick_; }
    void setPicked(CopySection section, bool on);
    // "Select All" / "Select None".
    void toggleAll();
    // "Copy": stores the choice, copies the strip and closes.
    void copy();

    void done(int result) override;

private:
    void sync();

    StripCopyPaste& copier_;
    QSettings* settings_;
    CopySections pick_;
    QHash<int, QCheckBox*> boxes_;
    QPushButton* all_ = nullptr;
    QPushButton* copy_ = nullptr;
};
