#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class FXMeter;
class FXRack;
class FXSendRow;
class FXTapButton;
class FXTypeMenu;
class MixerModel;
class QHBoxLayout;
class QLabel;
class ShrinkLabel;
class QVBoxLayout;

// The compact face of one FX slot: its input and output meters around the
// slot title with the return's name and the type button, the effect's rack
// face with its name and Tap key, and one routing row (X Air: send and
// return levels; X32 slots 1-4: the L and R sources and the return level;
// X32 insert slots: where the effect is inserted, or a hint to insert it).
// A click anywhere selects the slot.
class FXSlotCard : public QWidget {
    Q_OBJECT
public:
    FXSlotCard(MixerModel& model, int slot, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    bool selected() const { return selected_; }
    // Selects the slot (no write when it already is the selected one).
    void select();

    // The art row: the face, the name when `name`, the Tap key.
    QWidget* imageRow(const std::optional<FXType>& type, bool name);
    // The routing row, with the level rows' titles when `labels`.
    QWidget* sendRows(bool labels);

    QLabel* titleLabel() const { return title_; }
    ShrinkLabel* returnLabel() const { return returnName_; }
    FXTypeMenu* typeMenu() const { return typeMenu_; }
    // The rows shown now (first variants when they fit).
    QWidget* artRow() const;
    QWidget* routingRow() const;
    bool artNamed() const;
    bool routingLabelled() const;
    std::vector<FXSendRow*> levelRows() const;
    // The insert row's text of an X32 insert slot (observed reads): the
    // strips that insert it, else how to insert it.
    QString insertHint();
    FXTapButton* tapButton() const;
    // The live rack face in the art row shown now; none when the type value
    // names no effect (the plain artwork shows then).
    FXRack* rackFace() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildRows();
    void chooseVariants();

    QPointer<MixerModel> model_;
    int slot_;
    bool selected_ = false;
    bool x32_ = false;
    std::optional<FXType> type_;
    bool built_ = false;
    std::optional<QString> mirror_;
    FXMeter* in_ = nullptr;
    FXMeter* out_ = nullptr;
    QLabel* title_ = nullptr;
    ShrinkLabel* returnName_ = nullptr;
    FXTypeMenu* typeMenu_ = nullptr;
    QWidget* art_[2] = { nullptr, nullptr };
    QWidget* routing_[2] = { nullptr, nullptr };
    std::vector<QPointer<QLabel>> insertHints_;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    ObservationTracker tracker_;
};
