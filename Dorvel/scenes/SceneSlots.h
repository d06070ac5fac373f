#pragma once

#include <optional>

#include "observation/Observation.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class MixerModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SceneSlotList;

// Pieces the scenes and library sheets share.
namespace SceneText {

// The slot-name field ("name"): cut to the console's 31 graphemes as typed.
QLineEdit* nameField(const QString& placeholder, QWidget* parent);
// What the user is told while the field shows a name cut from a longer
// one given at once (a paste), translated; none after any other edit.
std::optional<QString> cutNote(const QLineEdit* field);
// Takes the picked slot's name `now` into `field` while the user has not
// typed over the last one taken (`followed`, updated here).
void followName(QLineEdit* field, QString& followed, const QString& now);
// The question's action button for "load", "save" or "delete", translated.
QString askButton(const QString& ask);
// Whether the asked action destroys what is stored (anything but load/save).
bool askDestroys(const QString& ask);

} // namespace SceneText

// The sheets' and panels' common widgets.
namespace SceneLook {

// A plain-text label in the controls' font and `colour`.
QLabel* text(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent,
             bool digits = false);
void setColour(QLabel* label, const QColor& colour);
QColor white(double opacity);
// A push button named `name` that never becomes the dialog's default.
QPushButton* button(const QString& text, const char* name, QWidget* parent);
// The frameless, bar-less scroll area `width` wide that holds `list`
// without painting over the sheet's colour.
QScrollArea* slotScroll(SceneSlotList* list, int width, QWidget* parent);

} // namespace SceneLook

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
    int slotCount() const { return count_ ? count_() : 0; }
    int columnCount() const { return columns_; }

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
