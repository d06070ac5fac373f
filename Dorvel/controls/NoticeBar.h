#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The bar a notice stands in under the top bar (an update on offer, edits
// a lost link kept from the console): a raised card edged in the notice's
// colour, its lines in a column that takes the width, its keys at the
// right. The notices fill it; this draws it and makes its parts alike.
class NoticeBar : public QWidget {
    Q_OBJECT
public:
    NoticeBar(const QColor& edge, QWidget* parent = nullptr);

    // The row (margins 12 across) and the column of lines in it.
    QHBoxLayout* row() const { return row_; }
    QVBoxLayout* lines() const { return lines_; }

    // A line of plain text in the notices' 12-point type.
    static QLabel* line(QWidget* parent, const QColor& colour, bool semibold = false);
    // A key at the right end of the row: the framed main key, or the flat
    // dim one that lets the notice go. Tab reaches both; a click never
    // hands them the keyboard.
    QPushButton* addKey(const QString& name, bool main);
    // "#aarrggbb", for the style sheets of what a notice adds.
    static QString colourText(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor edge_;
    QHBoxLayout* row_;
    QVBoxLayout* lines_;
};
