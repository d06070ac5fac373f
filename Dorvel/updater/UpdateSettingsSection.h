#pragma once

#include "observation/Observation.h"
#include "updater/Updater.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class StatisticsSharingPreference;

// The settings' update section: the running version, what the updater is
// doing with a check or install button, the release notes, the automatic
// check switch, the sharing choice and the device number (public builds).
class UpdateSettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit UpdateSettingsSection(Updater& updater = Updater::shared(), QWidget* parent = nullptr);

    static QString title(const Updater& updater);
    static std::optional<QString> note(const Updater& updater);
    static bool canInstall(const Updater& updater);
    // The first six characters of the device id, hyphens dropped, upper case.
    static QString deviceNumber(const QString& deviceID);

    QLabel* versionRow() const { return version_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* noteLabel() const { return note_; }
    QPushButton* actionButton() const { return action_; }
    QLabel* deviceRow() const { return device_; }
    QCheckBox* autoCheckToggle() const { return autoCheck_; }

    void refresh();

private:
    Updater& updater_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
    QLabel* header_;
    QLabel* versionLabel_;
    QLabel* version_;
    QLabel* title_;
    QLabel* note_;
    QWidget* spinner_;
    QProgressBar* bar_;
    QPushButton* action_;
    QWidget* notes_;
    QVBoxLayout* notesColumn_;
    QCheckBox* autoCheck_ = nullptr;
    StatisticsSharingPreference* sharing_ = nullptr;
    QLabel* device_;
};
