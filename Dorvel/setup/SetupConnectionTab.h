#pragma once

#include "console/ConsoleName.h"
#include "observation/Observation.h"
#include "osc/UDPSocket.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MixerModel;
class QLabel;
class QPushButton;
class SetupField;
class SetupMixerList;

// The Setup sheet's connection page: on the left the typed address, the
// found consoles and the rename; on the right connect or disconnect, the
// state and read progress, the console model, the full re-read and this
// computer's addresses. It keeps no console state: everything is read from
// the model as it changes. Every time it comes on screen the address field
// takes the model's host and a discovery sweep starts.
class SetupConnectionTab : public QWidget {
    Q_OBJECT
public:
    using Addresses = std::function<std::vector<UDPSocket::AddressMask>()>;

    // `addresses` lists this computer's IPv4 addresses; none: the system's.
    explicit SetupConnectionTab(MixerModel& model, Addresses addresses = {}, QWidget* parent = nullptr);

    // The state line's text and colour for a link state.
    struct StatusLine {
        QString text;
        QColor colour;
    };
    static StatusLine statusText(MixerModel& model);

    // What the connect button connects to: the picked row, else the typed text.
    QString connectTarget() const;
    bool bad() const { return bad_; }
    const std::optional<QString>& pick() const { return pick_; }

    SetupField* addressField() const { return address_; }
    QPushButton* directButton() const { return direct_; }
    QPushButton* rescanButton() const { return rescan_; }
    SetupMixerList* mixerList() const { return list_; }
    QLabel* badNote() const { return badNote_; }
    SetupField* renameField() const { return rename_; }
    QPushButton* renameButton() const { return renameButton_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* rereadButton() const { return reread_; }
    QPushButton* initializeButton() const { return initialize_; }
    QLabel* statusValue() const { return status_; }
    QWidget* missingRow() const { return missingRow_; }
    QLabel* missingValue() const { return missing_; }
    QLabel* modelValue() const { return model_; }
    // The address lines under "This Mac", then the version line.
    QStringList computerLines() const;

    static constexpr int nameLimit = ConsoleName::consoleNameLength;
    static constexpr int missingListed = 30;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void attempt(const QString& target);
    void pressConnect();
    void reread();
    void renameConsole();

    MixerModel& m_;
    Addresses addresses_;
    bool bad_ = false;
    std::optional<QString> pick_;

    SetupField* address_ = nullptr;
    QPushButton* direct_ = nullptr;
    QLabel* badNote_ = nullptr;
    QLabel* listTitle_ = nullptr;
    QPushButton* rescan_ = nullptr;
    SetupMixerList* list_ = nullptr;
    SetupField* rename_ = nullptr;
    QPushButton* renameButton_ = nullptr;
    QLabel* firmware_ = nullptr;

    QPushButton* connect_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* missingRow_ = nullptr;
    QLabel* missingLabel_ = nullptr;
    QLabel* missing_ = nullptr;
    QLabel* modelLabel_ = nullptr;
    QLabel* model_ = nullptr;
    QPushButton* reread_ = nullptr;
    QPushButton* initialize_ = nullptr;
    QList<QWidget*> checks_;
    QWidget* ips_ = nullptr;
    QStringList shownIPs_;
    QLabel* version_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
