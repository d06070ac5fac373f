#pragma once

#include "assistant/AIRecords.h"
#include "assistant/panel/BatchRules.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ChipFlow;
class QGridLayout;
class QLabel;

// The painted parts of a batch card. Each takes finished display values
// (worked out by the card inside its observation scope) and draws them; a
// click on an include box reports the ids and the new flag through
// `Include`. Views are updated in place when only values change, so a
// verification result repaints without rebuilding a large card.
namespace BatchViews {

using Include = std::function<void(const QList<QUuid>& ids, bool included)>;

// What one change shows.
struct ItemLook {
    QUuid id;
    QString num;      // short strip number
    QString name;     // the row's name (per-item rows)
    QString title;    // the parameter title (channel lines)
    QString before;
    QString after;
    QColor tint;      // colour of the new value
    bool applied = false;
    bool included = true;
    bool undone = false; // undo done: new value struck through
    QString tooltip;
    BatchRules::Mark mark; // the item's own confirmation mark
    bool excluded() const { return !applied && !included; }
    friend bool operator==(const ItemLook&, const ItemLook&) = default;
};

// Either the status mark of all items (none pending) or the include box
// of the pending ones.
struct EndMark {
    std::optional<BatchRules::Mark> mark;
    std::optional<BatchRules::TriCheck> box;
    friend bool operator==(const EndMark&, const EndMark&) = default;
};
EndMark endMark(const std::vector<AIProposal>& items);

// Fonts of the card, in points of the view.
QFont cardFont(qreal size, int weight);

// An icon of the card, kept once made: every new proposal makes a card and
// every row paint draws its marks.
QPixmap cardIcon(const QString& symbol, int size, const QColor& colour, qreal devicePixelRatio = 1.0);

// Paints a status mark or include box centred in `area`.
void paintMark(QPainter& p, const QRectF& area, const BatchRules::Mark& mark);
void paintTriCheck(QPainter& p, const QRectF& area, const BatchRules::TriCheck& box);
qreal triCheckWidth(const BatchRules::TriCheck& box);
// A plain check box (the single item's include flag).
void paintCheck(QPainter& p, const QRectF& area, bool on, qreal size);

// One change in the per-item layout: name, before → after, and its check
// box until applied, then its mark.
class Row : public QWidget {
public:
    Row(Include include, QWidget* parent = nullptr);
    void setLook(const ItemLook& look);
    const ItemLook& look() const { return look_; }
    QSize sizeHint() const override;
    QRectF checkArea() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Include include_;
    ItemLook look_;
};

// The short number of one change in a same-value block.
class Chip : public QWidget {
public:
    Chip(Include include, QWidget* parent = nullptr);
    void setLook(const ItemLook& look);
    const ItemLook& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Include include_;
    ItemLook look_;
};

// One kind group: a header and a chip flow when every item gets the same
// new value, else a title and a two-column grid of cells.
class KindBlock : public QWidget {
public:
    struct Look {
        QString title;
        bool same = false;
        std::vector<ItemLook> items;
        QString countText;   // "{0}곳" (same) or "{0} {1}개" (grid)
        QString firstAfter;
        QColor firstAfterColour;
        QString befores;     // "지금 …" (same)
        EndMark end;
        friend bool operator==(const Look&, const Look&) = default;
    };
    KindBlock(Include include, QWidget* parent = nullptr);
    // The same number of items and variant as the block was built with.
    void setLook(const Look& look);
    const Look& look() const { return look_; }
    // Test access: the include box region of a same-value header.
    QWidget* header() const { return header_; }
    const std::vector<Chip*>& chips() const { return chips_; }

private:
    void build();
    Include include_;
    Look look_;
    bool built_ = false;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* befores_ = nullptr;
    std::vector<Chip*> chips_;
    std::vector<QWidget*> cells_;
};

// One strip's changes on one wrapping line.
class ChannelLine : public QWidget {
public:
    struct Look {
        QString num;
        QString name; // empty when the strip has no name of its own
        std::vector<ItemLook> items;
        EndMark end;
        bool faded = false; // pending items, none of them included
        friend bool operator==(const Look&, const Look&) = default;
    };
    ChannelLine(Include include, QWidget* parent = nullptr);
    void setLook(const Look& look);
    const Look& look() const { return look_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QRectF endArea() const;
    // The composed text run (tests read it).
    QString runText() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal textWidth(qreal width) const;
    Include include_;
    Look look_;
};

} // namespace BatchViews
