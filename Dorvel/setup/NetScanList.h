#pragma once

#include "observation/Observation.h"

#include <QWidget>

#include <functional>
#include <optional>

class MixerModel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TaskTimer;

// The Wi-Fi tab's column of networks the console found around it: up to
// ten rows with strength and a lock for secured ones; pressing a row puts
// its name into the draft. "찾기" asks the console to scan and reads the
// results 1.5, 3 and 5 seconds later. The results are the model's cells,
// so they outlast the tab; each showing reads them again.
class NetScanList : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> ssid;              // the draft's name
        std::function<void(const QString&)> pick;   // puts a name into the draft
        std::function<std::optional<double>()> scanAt;
        std::function<void(double)> setScanAt;
    };
    // `timer` times the re-reads; none: the event loop's. `steps` ends the card.
    NetScanList(MixerModel& model, Hooks hooks, TaskTimer* timer, QWidget* steps, QWidget* parent = nullptr);

    // How much of the Wi-Fi symbol a strength fills, 0…1.
    static double fill(int strength);

    QPushButton* scanButton() const { return scan_; }
    // The rows' labels, top to bottom.
    QStringList rowNames() const;
    QWidget* row(int index) const;
    bool highlighted(int index) const;
    bool locked(int index) const;
    QLabel* emptyText() const { return empty_; }
    // The draft changed: the highlight follows it.
    void draftChanged() { refresh(); }
    // Presses the scan button as a click does.
    void scan();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void readResults();

    MixerModel& m_;
    Hooks hooks_;
    TaskTimer* timer_;
    QWidget* headingTitle_ = nullptr;
    QPushButton* scan_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<QWidget*> rows_;
    QLabel* empty_ = nullptr;
    QLabel* hint_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
