#pragma once

#include <QTimer>
#include <QWidget>

class MixerModel;
class OfflineControl;
class QLabel;
class QPushButton;

// The top of the connect view while an offline document or a demo runs:
// its badge and title, what the mode means, the unsaved-change count (not in
// a demo), and its save, new/open and close buttons. The change count walks
// every state address, so it is taken when the card shows and then four
// times a second, never on a repaint.
class OfflineCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int countInterval = 250; // milliseconds

    OfflineCard(MixerModel& model, OfflineControl& offline, QWidget* parent = nullptr);

    // Follows the session: badge, title, texts and which buttons stand.
    void refresh();
    // Takes the change count now.
    void recount();
    int shownCount() const { return count_; }

signals:
    void saveClicked();
    void newClicked();
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    MixerModel& model_;
    OfflineControl& offline_;
    QLabel* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* changes_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer timer_;
    int count_ = 0;
};
