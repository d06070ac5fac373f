#pragma once

// Narrow stand-ins for the vendor online services the start screen shows,
// until those services are built: an updater with nothing to offer, its
// banner (which then shows nothing) and the statistics-sharing choice as a
// bare checkbox. Replace these when the updater and the device ping land.

#include <QObject>
#include <QWidget>

class QCheckBox;
class QSettings;

// The process's updater. Nothing to offer yet.
class Updater : public QObject {
    Q_OBJECT
public:
    static Updater& shared();
};

// The updater's notice. With nothing to offer it takes no room.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    UpdateBanner(Updater& updater, bool compact, QWidget* parent = nullptr);

    bool compact() const { return compact_; }
    QSize sizeHint() const override { return QSize(0, 0); }

private:
    bool compact_;
};

// Whether anonymous usage statistics may be shared: one checkbox whose
// choice is stored as a Boolean under "deviceStatisticsSharing" (off while
// nothing is stored).
class StatisticsSharingPreference : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsSharingPreference(QSettings* settings, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }

private:
    QSettings* settings_;
    QCheckBox* toggle_;
};
