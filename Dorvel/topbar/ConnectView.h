#pragma once

#include "controls/RowList.h"
#include "link/MixerInfo.h"
#include "observation/Observation.h"

#include <QWidget>

#include <functional>
#include <vector>

class MixerModel;
class OfflineControl;
class OfflineCard;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The panel in which the user decides what the program talks to: a console
// given by its IPv4 address, one found on the local network, an offline
// document or a demo. It holds no connection logic: every control calls one
// operation of the model or the offline session, and everything it shows
// follows them. A new panel is made each time the connection pill opens it;
// on appearing it prefills the address (outside offline mode) and starts a
// discovery sweep.
class ConnectView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 360;

    // `dismiss` closes whatever holds the panel; `save` is the state file
    // save of the offline card.
    ConnectView(MixerModel& model, OfflineControl& offline, std::function<void()> dismiss,
                std::function<void()> save, QWidget* parent = nullptr);

    // The connect action: `bad` becomes whether the model refused `address`.
    void connectTo(const QString& address);
    // Closes the panel, then, once the current event is done, opens the
    // offline start sheet.
    void chooseOffline();
    // Ends the offline document or demo when the user allows it.
    void closeOffline();

    // The last connect attempt made here was refused.
    bool bad() const { return bad_; }
    QLineEdit* addressField() const { return field_; }
    OfflineCard* offlineCard() const { return card_; }
    // The row buttons of the found consoles, in the model's order.
    std::vector<QWidget*> foundRows() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();
    void refresh();
    void rebuildFound(const std::vector<MixerInfo>& found);

    MixerModel& model_;
    OfflineControl& offline_;
    std::function<void()> dismiss_;
    std::function<void()> save_;
    bool bad_ = false;
    bool appeared_ = false;
    RowList<MixerInfo> found_;

    OfflineCard* card_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* connect_ = nullptr;
    QLabel* badLine_ = nullptr;
    QLabel* syncing_ = nullptr;
    QLabel* missing_ = nullptr;
    QLabel* findTitle_ = nullptr;
    QPushButton* find_ = nullptr;
    QLabel* none_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* bottomRow_ = nullptr;
    QPushButton* offlineEntry_ = nullptr;
    QToolButton* demo_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    ObservationTracker tracker_;
};
