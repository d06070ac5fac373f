#pragma once

#include "assistant/AIRecords.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <vector>

class AIAssistant;
class AIIconButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The requests waiting to be sent, above the input row: a count, cancel
// all, why they wait, and one row per request with "send now" and remove.
class AIQueuedRequests : public QWidget {
    Q_OBJECT
public:
    explicit AIQueuedRequests(AIAssistant& ai, QWidget* parent = nullptr);

    void refresh();

    // ---- read by tests -------------------------------------------------------
    QLabel* countLabel() const { return count_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* cancelAllButton() const { return cancelAll_; }
    QScrollArea* list() const { return list_; }
    struct Row {
        QUuid id;
        QWidget* row = nullptr;
        QLabel* text = nullptr;
        QPushButton* sendNow = nullptr;
        AIIconButton* remove = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    void rebuild(const std::vector<AIQueuedRequest>& requests);

    QPointer<AIAssistant> ai_;
    ObservationTracker tracker_;
    QLabel* count_ = nullptr;
    QPushButton* cancelAll_ = nullptr;
    QLabel* status_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* listBox_ = nullptr;
    QVBoxLayout* listColumn_ = nullptr;
    std::vector<Row> rows_;
    std::vector<std::pair<QUuid, QString>> shown_;
};
