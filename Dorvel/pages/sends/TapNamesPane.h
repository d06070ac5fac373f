#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// The names of the tap rows kept in sight while the sends scroll sideways:
// once the view's left edge passes where the names stand, this pane stands
// at that edge instead, over the columns that scrolled under it, reaching
// to the left edge of the first column it leaves whole, with the names at
// the rows' heights. So no row of tap dots shows without its name, and no
// column shows in part beside the pane.
class TapNamesPane : public QWidget {
    Q_OBJECT
public:
    // What the pane shows and where, in its parent's coordinates.
    struct Names {
        QStringList texts;
        QList<double> centres; // the rows' middles down
        QFont font;
        QColor ink;
        double left = 0;       // where the names' room begins as laid out
    };
    // `row` holds the columns (its children) the pane's right edge keeps to.
    TapNamesPane(QWidget* parent, QWidget* row, std::function<Names()> names);

    // Places the pane for a view whose left edge stands at `left` (none:
    // the view does not scroll the page), or hides it.
    void place(std::optional<double> left);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double pad = 10;

    QPointer<QWidget> row_;
    std::function<Names()> names_;
};
