#pragma once

#include "observation/Observation.h"

#include <QString>
#include <QWidget>

#include <functional>

// Pieces the scenes and library sheets share.
namespace SceneText {

// The first `count` user-perceived characters (graphemes) of `text`.
QString firstGraphemes(const QString& text, int count);
// Whether `text` holds more than `count` graphemes.
bool longerThan(const QString& text, int count);

} // namespace SceneText

// A list of console slots as painted rows: the selected row tinted and
// outlined in the accent colour, the others raised. The owner says what a
// row shows; the rows are read inside an observation scope while painting,
// so a slot name that arrives repaints the list. A click picks a row.
class SceneSlotList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        QString text;
        QColor labelColour;
        QColor textColour;
        // Channel-library contents marks: six names and which are set.
        QStringList badges;
        int badgeBits = 0;
    };

    // `columns` rows side by side (3 for scenes, 1 for libraries).
    SceneSlotList(int columns, std::function<int()> count, std::function<int()> pick,
                  std::function<Row(int slot)> row, QWidget* parent = nullptr);

    // The slot under a point, 1-based; 0 for none.
    int slotAt(const QPoint& point) const;
    QRect slotRect(int slot) const;
    void setLabelWidth(int width) { labelWidth_ = width; }

    QSize sizeHint() const override;

signals:
    void picked(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int columns_;
    std::function<int()> count_;
    std::function<int()> pick_;
    std::function<Row(int)> row_;
    int labelWidth_ = 0;
    ObservationTracker tracker_ { this, [this] {
                                     updateGeometry();
                                     update();
                                 } };
};
