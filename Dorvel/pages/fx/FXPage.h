#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class FXParamsPanel;
class FXSlotCard;
class LitKey;
class MixerModel;
class X32FXColumn;

// The FX page. On an X Air console the detail view: a row of slot cards over
// every parameter of the selected slot. On an X32 a column of bank and view
// keys beside either four FX columns of the chosen bank or that bank's
// detail view. The selected slot and the view are the model's, so they
// survive page changes.
class FXPage : public QWidget {
    Q_OBJECT
public:
    explicit FXPage(MixerModel& model, QWidget* parent = nullptr);

    // The slots of the bank of `slot` (1-4 or 5-8) that a profile with
    // `fxSlots` slots has.
    static std::vector<int> bankSlots(int slot, int fxSlots);
    // The card row's scale for `count` cards in `width` points: never above
    // 1, and 1 when there is nothing to scale (no cards, no width).
    static double cardScale(double width, int count, bool x32);

    // The page for the model's state now.
    void body();
    // The X32 key column.
    QWidget* bankKeys();
    // The card row over the selected slot's parameters.
    QWidget* detail(const std::vector<int>& slotList, bool x32);

    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }

    QWidget* keyColumn() const { return keys_; }
    LitKey* bankKey(int first) const;
    LitKey* viewKey(bool detail) const;
    const std::vector<X32FXColumn*>& columns() const { return columns_; }
    const std::vector<FXSlotCard*>& cards() const { return cards_; }
    FXParamsPanel* panel() const { return panel_; }
    // The slots shown now (columns or cards).
    const std::vector<int>& shownSlots() const { return shown_; }
    double shownScale() const;

private:
    class CardRow;
    void refresh();

    QPointer<MixerModel> model_;
    bool reduceMotion_ = false;
    bool built_ = false;
    bool x32_ = false;
    bool detail_ = false;
    int panelSlot_ = 0;
    std::vector<int> shown_;
    QWidget* keys_ = nullptr;
    QWidget* content_ = nullptr;
    CardRow* row_ = nullptr;
    LitKey* bankKeys_[2] = { nullptr, nullptr };
    LitKey* viewKeys_[2] = { nullptr, nullptr };
    std::vector<X32FXColumn*> columns_;
    std::vector<FXSlotCard*> cards_;
    FXParamsPanel* panel_ = nullptr;
    ObservationTracker tracker_;
};
