/*
 * Small builders that wrap views in margin-free boxes, plus two watchers that keep an effect or an
 * action in step with observed values. Row, column, grid and fixedWidth return a box without a
 * parent, which the caller must place or own; the views given become children of that box. The
 * watchers are children of the object they serve and rerun through their own trackers.
 */
#include "tools/ToolLayout.h"

#include "controls/ControlFonts.h"
#include "observation/Observation.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// Keeps an opacity effect in step with an observed value.
class FadeWatch : public QObject {
public:
    FadeWatch(QWidget* view, std::function<double()> opacity)
        : QObject(view)
        , opacity_(std::move(opacity))
        , effect_(new QGraphicsOpacityEffect(view))
        , watch_(this, [this] { refresh(); })
    {
        // The widget takes ownership of the effect and can hold just one: installing another
        // deletes the previous one. A view therefore has room for a single fade and no other
        // graphics effect.
        view->setGraphicsEffect(effect_);
        refresh();
    }

private:
    void refresh()
    {
        ObservationScope scope(watch_);
        const double o = opacity_();
        effect_->setOpacity(o);
        // Full opacity needs no offscreen pass.
        effect_->setEnabled(o < 0.999);
    }

    std::function<double()> opacity_;
    QGraphicsOpacityEffect* effect_;
    ObservationTracker watch_;
};

// Runs an action again whenever what it read changes.
class FollowWatch : public QObject {
public:
    FollowWatch(QObject* owner, std::function<void()> apply)
        : QObject(owner)
        , apply_(std::move(apply))
        , watch_(this, [this] { run(); })
    {
        // This first run also records what the action reads; an action that reads nothing observed
        // is not run again.
        run();
    }

private:
    void run()
    {
        ObservationScope scope(watch_);
        apply_();
    }

    std::function<void()> apply_;
    ObservationTracker watch_;
};

} // namespace

// The box is as tall as its layout needs, and `top` matters when the views differ in height.
// Without the trailing space, spare width is shared among the views' cells.
QWidget* ToolLayout::row(const QList<QWidget*>& views, int spacing, bool top, bool trailingSpace)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* v : views)
        layout->addWidget(v, 0, top ? Qt::AlignTop : Qt::AlignVCenter);
    if (trailingSpace)
        layout->addStretch(1);
    return box;
}

QWidget* ToolLayout::column(const QList<QWidget*>& views, int spacing)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* v : views)
        layout->addWidget(v, 0, Qt::AlignLeft);
    return box;
}

// `columns` must be above 0, since it divides the index below. Cells fill row by row: with 3
// columns, view 4 lands in row 1, column 1.
QWidget* ToolLayout::grid(const QList<QWidget*>& views, int columns, int hSpacing, int vSpacing)
{
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(hSpacing);
    layout->setVerticalSpacing(vSpacing);
    for (int k = 0; k < views.size(); ++k) {
        // Cells fill their column, so the keys of a column line up.
        QSizePolicy policy = views[k]->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        views[k]->setSizePolicy(policy);
        layout->addWidget(views[k], k / columns, k % columns);
    }
    // Flexible columns of at least 10 points, so a short last row keeps
    // the grid's column widths.
    for (int c = 0; c < columns; ++c) {
        layout->setColumnStretch(c, 1);
        layout->setColumnMinimumWidth(c, 10);
    }
    return box;
}

QLabel* ToolLayout::label(const QString& text, qreal size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ControlFonts::font(size, weight));
    // The colour goes into the label's own palette copy, under the role QLabel draws its text
    // with.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// The width is fixed on the wrapper, so the view's own size limits stay as they were.
QWidget* ToolLayout::fixedWidth(QWidget* view, int width)
{
    auto* box = new QWidget;
    box->setFixedWidth(width);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return box;
}

void ToolLayout::fade(QWidget* view, std::function<double()> opacity)
{
    // No pointer is kept because the view, as parent, deletes the watcher.
    new FadeWatch(view, std::move(opacity));
}

void ToolLayout::follow(QObject* owner, std::function<void()> apply)
{
    // The owner deletes the watcher, so whatever else `apply` captures must stay valid for as long
    // as the owner lives.
    new FollowWatch(owner, std::move(apply));
}
