#pragma once

#include "assistant/panel/BatchViews.h"
#include "observation/Observation.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AIAssistant;
class HoldButton;
class MixerModel;
class QLabel;
class QPushButton;
class QSettings;
class QVBoxLayout;
class Clock;
class TaskTimer;

// The card of one AI batch in the conversation: the proposed changes as
// rows (up to 8), kind blocks or channel lines ("aiCardStyle" 2), include
// switches, Cancel and Apply (a 1.2 s hold from 21 included changes), then
// each change's confirmation and a hold to restore. Everything shown comes
// from the assistant's proposals and the model at each refresh; the card
// keeps no state of its own and changes nothing but through the assistant.
class BatchCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QSettings* settings = nullptr; // "aiCardStyle"; the assistant's when none
        const Clock* clock = nullptr;  // for the hold buttons (tests drive them)
        TaskTimer* timer = nullptr;
    };
    BatchCard(int batch, AIAssistant& ai, MixerModel& model, QWidget* parent = nullptr);
    BatchCard(int batch, AIAssistant& ai, MixerModel& model, Options options, QWidget* parent = nullptr);
    ~BatchCard() override;

    int batch() const { return batch_; }
    // Shows another batch: a conversation reuses the card of a row it let
    // go for a new proposal rather than making one.
    void setBatch(int batch);

    // Recomputes everything now (also done once per event-loop turn after
    // anything the card read changes).
    void refresh();
    // A card far from the part of the conversation on screen puts off what
    // it read changing until it comes near again: then it shows the current
    // state at once. A card is near until told otherwise.
    void setNear(bool near);
    bool near() const { return near_; }
    // Changes it has not shown yet (it is far).
    bool stale() const { return stale_; }

    static constexpr int compactAbove = 8;
    static constexpr int holdFrom = 21;
    static constexpr double holdSeconds = 1.2;

    // ---- read by tests -------------------------------------------------------
    enum class Layout { rows, kinds, lines };
    Layout layout() const { return layout_; }
    QString titleText() const;
    QString countText() const;
    const std::vector<BatchViews::Row*>& rows() const { return rows_; }
    const std::vector<BatchViews::KindBlock*>& kindBlocks() const { return blocks_; }
    const std::vector<BatchViews::ChannelLine*>& channelLines() const { return lines_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    HoldButton* applyHold() const { return applyHold_; }
    HoldButton* restoreHold() const;
    QString excludedNote() const;
    QString statusText() const;
    QStringList notices() const;
    QString reasonLine() const;
    // How many change items of the proposal were refused, and why; empty
    // when none were.
    QString refusedLine() const;
    // The names of the batch that the name rule changed: each with what was
    // taken out and why; empty when none was.
    QString renamedLine() const;
    // The refused line of a refusal: the count, then its one reason, or
    // each reason on a line of its own with how many items it refused.
    static QString refusedText(const AIRefusal& refusal);
    bool restoring() const;
    int rebuilds() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void buildAppliedFooter();
    static void drawPlate(QPaintDevice& device, const QRect& r, bool applied);
    void include(const QList<QUuid>& ids, bool included);
    void showItems(const std::vector<AIProposal>& items);
    void showRenamed(const std::vector<AIProposal>& items);
    void showApplyFooter(const std::vector<AIProposal>& items);
    void showAppliedFooter(const std::vector<AIProposal>& items);
    BatchViews::ItemLook look(const AIProposal& p);
    int cardStyle() const;
    void clearList();

    int batch_;
    QPointer<AIAssistant> ai_;
    MixerModel& model_;
    Options options_;
    // What the assistant holds of this batch, as last shown.
    struct Batch {
        std::vector<AIProposal> items;
        QString reason;
        std::optional<AIRefusal> refusal;
        friend bool operator==(const Batch&, const Batch&) = default;
    };
    Batch readBatch();
    void batchChanged();
    Batch shown_;
    ObservationTracker batchTracker_; // the batch's proposals, reason and refusal
    ObservationTracker tracker_;      // everything else the card reads
    bool anyApplied_ = false;
    bool borderApplied_ = false;
    // Each address's identity, worked out once per refresh.
    QHash<QString, BatchRules::Who> whoMemo_;
    const BatchRules::Who& who(const QString& path);
    bool emptied_ = false; // hidden because the batch has no proposals left
    bool near_ = true;
    bool stale_ = false;
    void changed();

    QLabel* title_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listColumn_ = nullptr;
    QLabel* renamed_ = nullptr;
    QLabel* refused_ = nullptr;
    QWidget* applyFooter_ = nullptr;
    QLabel* excluded_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    HoldButton* applyHold_ = nullptr;
    QWidget* appliedFooter_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* waiting_ = nullptr;
    QLabel* restoringLabel_ = nullptr;
    HoldButton* restoreHold_ = nullptr;
    std::vector<QLabel*> notices_;
    QLabel* reason_ = nullptr;

    Layout layout_ = Layout::rows;
    QStringList shape_; // what the list was built for: layout and ids by group
    std::vector<BatchViews::Row*> rows_;
    std::vector<BatchViews::KindBlock*> blocks_;
    std::vector<BatchViews::ChannelLine*> lines_;
    int rebuilds_ = 0;
};
