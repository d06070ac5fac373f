#pragma once

#include "controls/NoticeBar.h"
#include "observation/Observation.h"

class MixerModel;
class QLabel;
class QPushButton;
class QScrollArea;

// Opened from the top bar's key (UnsentEditsKey) once the console was read
// again after a lost link, when edits made before the loss never reached
// it: each one named
// (strip · parameter: the value set, and the console's value), with one
// key that writes them all again and one that keeps the console's values.
// Every edit can be read before it is written again: past a few lines the
// list scrolls. Hidden while there is nothing to offer.
class UnsentEditsNotice : public NoticeBar {
    Q_OBJECT
public:
    // The list shows this many lines before it scrolls.
    static constexpr int shownLines = 4;

    explicit UnsentEditsNotice(MixerModel& model, QWidget* parent = nullptr);

    // What it shows (tests and the audits read these).
    QString titleText() const;
    QStringList lineTexts() const;
    QScrollArea* list() const { return scroll_; }
    QPushButton* rewriteKey() const { return rewrite_; }
    QPushButton* keepKey() const { return keep_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    MixerModel& model_;
    QLabel* title_ = nullptr;
    QLabel* lines_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* rewrite_ = nullptr;
    QPushButton* keep_ = nullptr;
    ObservationTracker tracker_;
};
