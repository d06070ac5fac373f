/*
 * Keeps row names at the left edge of a view that scrolls sideways. ColumnClip hands that edge to
 * place(), which asks the names callback for the current texts and position, then hides the pane
 * or fits its box to the columns. paintEvent() asks the callback again, so no names are stored
 * here and a change in them needs only a repaint or a new placing.
 */
#include "pages/sends/TapNamesPane.h"

#include "controls/ColumnClip.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

TapNamesPane::TapNamesPane(QWidget* parent, QWidget* row, std::function<Names()> names)
    : QWidget(parent), row_(row), names_(std::move(names))
{
    setObjectName(QStringLiteral("tapNamesPane"));
    // It lies over the columns that scrolled under it, on purpose.
    LayoutMarks::markOverlay(this);
    LayoutMarks::markCover(this);
    hide();
    ColumnClip::pin(row, this, [this](std::optional<double> left) { place(left); });
}

void TapNamesPane::place(std::optional<double> left)
{
    QWidget* parent = parentWidget();
    if (!parent || !row_ || !names_) {
        hide();
        return;
    }
    const Names names = names_();
    // The names show whole where they stand.
    if (!left || *left <= names.left + 0.5) {
        hide();
        return;
    }
    const QFontMetricsF metrics(names.font);
    double widest = 0;
    for (const QString& text : names.texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // With the edge at 300 and names up to 60 wide this is 380; columns starting at 304 and 428
    // then put the end at 428. With no column that far right, the end stays at 380.
    const double least = *left + widest + 2 * pad;
    // The pane ends where a column begins, so none shows in part beside it.
    double end = least;
    bool found = false;
    for (QObject* o : row_->children()) {
        auto* column = qobject_cast<QWidget*>(o);
        if (!column || column->isWindow() || column->isHidden() || column->width() <= 0)
            continue;
        const double at = column->mapTo(parent, QPoint(0, 0)).x();
        if (at >= least - 0.5 && (!found || at < end)) {
            end = at;
            found = true;
        }
    }
    const int x = int(std::floor(*left));
    const QRect box(x, 0, std::max(1, int(std::round(end)) - x), parent->height());
    if (geometry() != box)
        setGeometry(box);
    raise();
    if (isHidden())
        show();
    // Texts, font or ink may differ even when the box has not moved, so the repaint does not
    // depend on the geometry check.
    update();
}

void TapNamesPane::paintEvent(QPaintEvent*)
{
    if (!names_)
        return;
    const Names names = names_();
    QPainter p(this);
    p.fillRect(rect(), Theme::panel);
    p.setFont(names.font);
    p.setPen(names.ink);
    for (qsizetype i = 0; i < names.texts.size() && i < names.centres.size(); ++i) {
        const double y = names.centres[i] - pos().y();
        p.drawText(QRectF(0, y - 10, width() - pad, 20), Qt::AlignRight | Qt::AlignVCenter, names.texts[i]);
    }
}
