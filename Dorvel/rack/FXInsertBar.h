#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <optional>
#include <vector>

class FXInsertStage;
class LitKey;
class MixerModel;
class QLabel;

// The insert selector of one FX slot: an Insert key that switches the
// slot's insert on or off, a drop-down per side listing the strips that can
// take that side, and a "+N곳" note when more strips use the slot than the
// two menus show. All logic is the model's insert operations; the bar only
// reads them at each change and calls them on a gesture.
class FXInsertBar : public QWidget {
    Q_OBJECT
public:
    FXInsertBar(MixerModel& model, int slot, bool vertical, double menuWidth, FXInsertStage& stage,
                QWidget* parent = nullptr);
    ~FXInsertBar() override;

    // What one side shows now.
    struct Side {
        std::optional<Strip> shown;
        QString title;      // the face's text
        QColor titleColour;
        bool staged = false;
        bool locked = false;
        QString help;
        // The menu's entries after "OFF", in order.
        std::vector<Strip> strips;
        QStringList items;  // their texts (itemTitle)
    };

    int slot() const { return slot_; }
    bool on() const { return on_; }
    const Side& side(int index) const { return sides_[size_t(index)]; }
    LitKey* insertKey() const { return key_; }
    // The note's text and help; empty text when no note shows.
    QString noteText() const;
    QString noteHelp() const;
    // The text of a strip's menu entry ("Ch 03 · Vox (지금 FX2A)").
    QString itemTitle(const Strip& strip);
    // The note's text for `count` more places.
    static QString more(int count);

    // The menu's gestures: "OFF" (none) or a strip for a side.
    void choose(int side, const std::optional<Strip>& strip);
    void pressInsert();

    // Reads the model now (the bar also does so by itself after a change).
    void refresh();

private:
    class SideMenu;

    void buildMenu(int side);

    QPointer<MixerModel> model_;
    int slot_;
    bool vertical_;
    double menuWidth_;
    FXInsertStage& stage_;
    bool on_ = false;
    int extra_ = 0;
    QString noteHelp_;
    std::vector<Side> sides_ { 2 };
    LitKey* key_ = nullptr;
    SideMenu* menus_[2] = { nullptr, nullptr };
    QLabel* letters_[2] = { nullptr, nullptr };
    QLabel* note_ = nullptr;
    ObservationTracker tracker_;
};
