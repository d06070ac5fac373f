#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class MixerModel;
class QVBoxLayout;

// The entries of the folder the X Air console's USB stick lists, read
// only: the folder and a count over one row per entry, folders and files
// told apart by their icon, the recorder's current file marked. It asks
// nothing itself: the recorder panel's poll keeps these cells fresh.
class USBFileList : public QWidget {
    Q_OBJECT
public:
    explicit USBFileList(MixerModel& model, QWidget* parent = nullptr);

    // One entry as a row shows it.
    struct Entry {
        QString name;  // empty while not answered
        bool folder = false;
        bool current = false;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // Entry n (from 1) against the current file name; observed reads.
    static Entry entry(MixerModel& model, int n, const QString& current);
    // The row view of entry n.
    QWidget* row(int n, const QString& current);

    // What the header and the list show now.
    static int rowCount(MixerModel& model);   // 0 … 200
    static QString path(MixerModel& model);   // "/" when none
    static QString status(MixerModel& model); // "대기", "12개", "USB 없음"
    static QString emptyText(MixerModel& model);
    int shownRows() const { return shown_; }

private:
    void rebuild();

    QPointer<MixerModel> model_;
    QWidget* rows_;
    QVBoxLayout* rowColumn_;
    int shown_ = -1;
    QString shownCurrent_;
    ObservationTracker watch_;
};
