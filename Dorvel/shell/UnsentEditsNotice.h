#pragma once

#include "observation/Observation.h"

#include <QWidget>

class MixerModel;
class QLabel;
class QPushButton;

// Shown under the top bar once the console was read again after a lost
// link, when edits made before the loss never reached it: each one named
// (strip · parameter: the value set, and the console's value), with one
// key that writes them all again and one that keeps the console's values.
// Hidden while there is nothing to offer.
class UnsentEditsNotice : public QWidget {
    Q_OBJECT
public:
    // At most this many edits are named one a line; the rest are counted.
    static constexpr int shownLines = 4;

    explicit UnsentEditsNotice(MixerModel& model, QWidget* parent = nullptr);

    // What it shows (tests and the audits read these).
    QString titleText() const;
    QStringList lineTexts() const;
    QPushButton* rewriteKey() const { return rewrite_; }
    QPushButton* keepKey() const { return keep_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    MixerModel& model_;
    QLabel* title_ = nullptr;
    QLabel* lines_ = nullptr;
    QPushButton* rewrite_ = nullptr;
    QPushButton* keep_ = nullptr;
    ObservationTracker tracker_;
};
