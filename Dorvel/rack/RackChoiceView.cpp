/*
 * Reads one FX parameter as an index and turns mouse input into writes of a new index. A left
 * press and release inside contentRect() leads to click(), which asks the subclass for
 * clickValue(); a context menu entry supplies its own position. Both paths end in choose(), the
 * one place that writes. The model is held by a QPointer, so it can go away first and is checked
 * before use.
 */
#include "rack/RackChoiceView.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

RackChoiceView::RackChoiceView(MixerModel& m, QString address, FXParam param, std::optional<double> fixed,
                               QWidget* parent)
    : QWidget(parent), m_(&m), address_(std::move(address)), param_(std::move(param)), fixed_(fixed),
      tracker_(this, [this] { update(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (frozen())
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

int RackChoiceView::value() const
{
    if (fixed_)
        return std::isfinite(*fixed_) ? int(std::clamp(std::round(*fixed_), -1e6, 1e6)) : 0;
    if (!m_ || !m_->known(address_))
        return 0;
    const ParamBox::Value& v = m_->box(address_).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    // Clamped while still 64 bits wide, so narrowing cannot change the value; one without an
    // integer reading counts as 0.
    return n ? int(std::clamp<int64_t>(*n, -1000000, 1000000)) : 0;
}

bool RackChoiceView::received() const
{
    return fixed_ || (m_ && m_->known(address_));
}

void RackChoiceView::choose(int index)
{
    if (!m_ || frozen())
        return;
    // The index is written as given, with no check against the item list. A refused write is
    // reported to the user by a tip.
    if (!m_->programmaticWrite(address_, OSC::Arg::i(index)))
        EditRefusalTip::tell(this, *m_);
}

void RackChoiceView::click()
{
    if (const std::optional<int> n = clickValue(); n && !frozen())
        choose(*n);
}

std::unique_ptr<QMenu> RackChoiceView::menu()
{
    const QStringList entries = menuEntries();
    if (entries.isEmpty() || frozen())
        return nullptr;
    auto popup = std::make_unique<QMenu>(this);
    for (int i = 0; i < entries.size(); ++i) {
        QAction* action = popup->addAction(entries[i]);
        // i is captured by value, so each action keeps its own index after the loop ends.
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    return popup;
}

bool RackChoiceView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (!frozen() && contentRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), tooltipText(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void RackChoiceView::mousePressEvent(QMouseEvent* event)
{
    // Any new press overwrites the flag, so pressing another button while the left one is held
    // cancels the click.
    pressed_ = event->button() == Qt::LeftButton && contentRect().contains(event->position());
    if (pressed_)
        event->accept();
    else
        event->ignore();
}

void RackChoiceView::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared on every release, whatever its button, so one press gives at most one
    // click.
    if (!std::exchange(pressed_, false) || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Dragging off the content before letting go cancels the click.
    if (contentRect().contains(event->position()))
        click();
}

void RackChoiceView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!contentRect().contains(event->pos())) {
        event->ignore();
        return;
    }
    // exec() blocks until the menu closes, and popup owns the menu for that time.
    if (std::unique_ptr<QMenu> popup = menu())
        popup->exec(event->globalPos());
}

MixerModel* RackChoiceView::model() const
{
    return m_.data();
}
