#pragma once

#include "controls/NoticeBar.h"
#include "updater/Updater.h"

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// The update notice: an icon, one or two lines that follow the phase (the
// new version with its notes, the download with its bar, installing, or
// the failure), why installing must wait now, and "update" and "later" (a
// spinner instead while downloading or installing). Above the working
// screen (not compact) the notes stand beside the version, shortened to the
// room left, so the notice takes one line of the height the console's
// panels need; on the start screen (compact) they wrap below it.
class UpdateNotice : public NoticeBar {
    Q_OBJECT
public:
    UpdateNotice(Updater::Release release, Updater::Phase phase, std::optional<QString> blocked, bool compact,
                 std::function<void()> install, std::function<void()> later, QWidget* parent = nullptr);

    QLabel* titleLine() const { return title_; }
    QLabel* notesLine() const { return notes_; }
    QLabel* blockedLine() const { return blocked_; }
    QProgressBar* progress() const { return bar_; }
    QPushButton* installButton() const { return install_; }
    QPushButton* laterButton() const { return later_; }
    QWidget* spinner() const { return spinner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The notes shortened to the width their line has now.
    void fitNotes();

    QString notesText_;
    bool notesBeside_ = false;
    QLabel* title_;
    QLabel* notes_;
    QLabel* blocked_;
    QProgressBar* bar_;
    QPushButton* install_ = nullptr;
    QPushButton* later_ = nullptr;
    QWidget* spinner_ = nullptr;
};
