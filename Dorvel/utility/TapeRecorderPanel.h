#pragma once

#include "controls/shared/LitKey.h"
#include "model/GuiTask.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

class MixerModel;

// The transport of the console's USB recorder: a lamp, the state, the file
// and the elapsed and remaining times over six keys that set the state, and
// on X Air the stick's file list. While on screen it keeps the recorder's
// (and on X Air the stick's) status fresh by asking the console again and
// again.
class TapeRecorderPanel : public QWidget {
    Q_OBJECT
public:
    // `timer` times the poll's waits (tests); none: the event loop.
    explicit TapeRecorderPanel(MixerModel& model, TaskTimer* timer = nullptr, QWidget* parent = nullptr);
    ~TapeRecorderPanel() override;

    struct Glow {
        static const LitKey::Glow green;
    };

    // One transport key: the face, its symbol and title; a press writes
    // `code` to "/-stat/tape/state".
    class Key : public LitKey {
    public:
        Key(MixerModel& model, const QString& title, const QString& symbol, std::function<int()> code,
            std::function<bool()> lit, const LitKey::Glow& glow, QWidget* parent = nullptr);
        int code() const { return code_(); }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QString caption_;
        QString symbol_;
        std::function<int()> code_;
    };
    Key* key(const QString& title, const QString& symbol, std::function<int()> code, std::function<bool()> lit,
             const LitKey::Glow& glow);
    Key* keyNamed(const QString& title) const;

    // What the status row shows now (observed reads).
    static QString stateText(MixerModel& model);
    static QString fileText(MixerModel& model);

    // The poll: the recorder's addresses (and on X Air the stick's) every
    // pass, the entry list when the count, the folder or the stick changes.
    static GuiTask<void> poll(QPointer<MixerModel> model, TaskToken token);
    bool polling() const { return token_.has_value(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stopPoll();
    void refresh();

    QPointer<MixerModel> model_;
    TaskTimer* timer_;
    std::optional<TaskToken> token_;
    QList<Key*> keys_;
    QWidget* column_;
    QWidget* list_ = nullptr;
    QWidget* x32Note_ = nullptr;
    ObservationTracker watch_;
};
