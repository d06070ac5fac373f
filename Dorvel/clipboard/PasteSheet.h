#pragma once

#include "clipboard/CopySection.h"
#include "clipboard/StripCopyPaste.h"
#include "observation/Observation.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sheet that shows what pasting the clipboard onto the selected strip
// would change and asks for confirmation. It offers only the sections the
// clip holds values for, starting with the sections the clip was made
// with, and follows the clipboard, the target's values and the connection
// while it is open. Closing it clears the model's open sheet.
class PasteSheet : public QDialog {
    Q_OBJECT

public:
    explicit PasteSheet(StripCopyPaste& copier, QWidget* parent = nullptr);

    CopySections pick() const { return pick_; }
    void setPicked(CopySection section, bool on);
    // The sections the clip holds values for.
    CopySections available() const;
    // The plan for the current pick (an empty plan without a clip).
    PastePlan plan() const;
    // The summary lines as shown.
    QStringList summary() const;
    bool canConfirm() const;
    // "Paste": writes the plan shown and closes at once.
    void paste();

    void done(int result) override;

private:
    void refresh();

    StripCopyPaste& copier_;
    CopySections pick_;
    PastePlan plan_;
    QLabel* header_ = nullptr;
    QHash<int, QCheckBox*> boxes_;
    QVBoxLayout* lines_ = nullptr;
    QPushButton* paste_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
