#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class FXInsertBar;
class FXRack;
class FXSendRow;
class FXTapButton;
class MixerModel;
class QLabel;
class ShrinkLabel;
class QVBoxLayout;
struct FXType;

// One X32 FX slot as a vertical panel of the side-by-side FX view: title and
// type menu, starting points, the rack picture that opens the slot's
// parameters, the input and output meters and the slot's routing (sources
// and return level for slots 1 to 4, the insert users for 5 to 8). Its
// fixed sizes follow its own size: below 290 points wide it is narrow,
// below 300 points high it is short.
class X32FXColumn : public QWidget {
    Q_OBJECT
public:
    // The sizes derived from a column w × h points.
    struct Sizes {
        bool wide = false;
        bool tall = false;
        double meterWidth = 12;
        double lineGap = 6;
        double controlGap = 5;
        double menuWidth = 58;
        double rackHeight = 28;
        double rackWidthLimit = 0;
        double outerInset = 9;
        double rackInset = 3;
        double keyWidth = 44;
        friend bool operator==(const Sizes&, const Sizes&) = default;
    };
    static Sizes sizes(double w, double h);

    X32FXColumn(MixerModel& model, int slot, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    const Sizes& shownSizes() const { return sizes_; }
    bool selected() const { return selected_; }

    // The column for the current size (rebuilt when the type or the column's
    // form changes; a resize within one form only sizes the rack picture).
    void column();
    // The source menus and the return level of a send slot.
    QWidget* sendControls(double spacing, bool narrow, double menuW);
    // The insert selector of an insert slot.
    QWidget* insertUsers(double menuWidth);

    // Selects the slot and opens the detail view (rack picture, "편집").
    void openDetail();
    // A tap on the background: selects the slot only.
    void select();

    QWidget* rackButton() const { return rack_; }
    QWidget* editKey() const { return edit_; }
    ShrinkLabel* nameLabel() const { return name_; }
    QLabel* typeLine() const { return typeLine_; }
    FXSendRow* returnRow() const { return return_; }
    FXInsertBar* insertBar() const { return insert_; }
    FXTapButton* tapButton() const { return tap_; }
    // The side labels shown ("L"/"R" or "In L"/"In R"); empty for insert slots.
    QStringList sideLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    int slot_;
    bool selected_ = false;
    bool built_ = false;
    Sizes sizes_;
    std::optional<QString> typeId_;
    std::optional<QString> mirror_;
    bool hasReturn_ = false;
    QWidget* content_ = nullptr;
    QLabel* title_ = nullptr;
    ShrinkLabel* name_ = nullptr;
    QLabel* typeLine_ = nullptr;
    QWidget* rack_ = nullptr;
    FXRack* rackFace_ = nullptr;
    QWidget* edit_ = nullptr;
    FXSendRow* return_ = nullptr;
    FXInsertBar* insert_ = nullptr;
    FXTapButton* tap_ = nullptr;
    QList<QLabel*> sides_;
    ObservationTracker tracker_;
};
