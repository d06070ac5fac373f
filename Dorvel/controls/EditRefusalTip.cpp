#include "controls/EditRefusalTip.h"

#include "controls/ProxyHost.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace EditRefusalTip {

namespace {

// Breaks `text` at its spaces into lines no wider than `room`; a word
// wider than that stands on a line of its own.
QString wrapped(const QString& text, const QFontMetrics& metrics, int room)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

// The last reason shown, and the tip text it was shown as (wrapped).
struct Shown {
    QString tip;
    QString reason;
};
Shown& lastShown()
{
    static Shown shown;
    return shown;
}

// The tip on screen now (Qt keeps one).
QWidget* tipLabel()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits("QTipLabel"))
            return top;
    }
    return nullptr;
}

// A reason is read whole inside the window it is about: wrapped to the
// window's width and moved in from its edges (under the rightmost strip
// too), or above the control where the window ends below it.
void showUnder(QWidget* widget, const QString& reason)
{
    QWidget* window = ProxyHost::screenWindow(widget);
    if (!window)
        window = widget->window();
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    constexpr int edge = 8;
    const int room = std::min(inside.width() - 2 * edge - 24, 480);
    const QPoint at = ProxyHost::mapToScreen(widget, QPointF(widget->width() / 2.0, widget->height())).toPoint();
    const QString text = PlainTip::of(wrapped(reason, QFontMetrics(QToolTip::font()), room));
    lastShown() = { text, reason };
    QToolTip::showText(at, text, widget);
    QWidget* tip = tipLabel();
    if (!tip)
        return;
    QRect r = tip->geometry();
    if (r.right() > inside.right() - edge)
        r.moveRight(inside.right() - edge);
    if (r.left() < inside.left() + edge)
        r.moveLeft(inside.left() + edge);
    if (r.bottom() > inside.bottom() - edge) {
        const int top = ProxyHost::mapToScreen(widget, QPointF(0, 0)).toPoint().y();
        r.moveBottom(top - 4);
    }
    if (r.topLeft() != tip->pos())
        tip->move(r.topLeft());
}

// Watches the presses on one control that turns them away. It sees them
// before the control does, whether or not the control is enabled, and
// speaks when the button comes up (wherever a drag took it): a tip shown
// at the press would close at the release.
class RefusedPressWatch : public QObject {
public:
    RefusedPressWatch(QWidget* widget, MixerModel& model, std::function<bool()> refuses)
        : QObject(widget), widget_(widget), model_(&model), refuses_(std::move(refuses))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_ || !model_)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (type != QEvent::MouseButtonRelease)
            refusedPress_ = refuses_ ? refuses_() : !widget_->isEnabled();
        else if (std::exchange(refusedPress_, false))
            tellAfterRelease(widget_, *model_);
        return false;
    }

private:
    QWidget* widget_;
    QPointer<MixerModel> model_;
    std::function<bool()> refuses_;
    bool refusedPress_ = false;
};

} // namespace

void tellAfterRelease(QWidget* widget, const MixerModel& model)
{
    if (!widget)
        return;
    QTimer::singleShot(0, widget, [widget, m = QPointer<const MixerModel>(&model)] {
        if (!m || !m->editRefusal())
            return;
        // A tip the leave already set to close is put up afresh.
        QToolTip::hideText();
        tell(widget, *m);
    });
}

void tellOnRefusedPress(QWidget* widget, MixerModel& model, std::function<bool()> refuses)
{
    if (widget)
        new RefusedPressWatch(widget, model, std::move(refuses));
}

bool tell(QWidget* widget, const MixerModel& model)
{
    const std::optional<QString> reason = model.editRefusal();
    if (!reason || !widget)
        return bool(reason);
    showUnder(widget, *reason);
    return true;
}

void refuseTyped(QWidget* widget, const QString& reason)
{
    if (widget && !reason.isEmpty())
        showUnder(widget, L10n::displayStored(reason));
}

QString shown()
{
    if (!QToolTip::isVisible())
        return QString();
    // The reason as given, not as it was wrapped to the window.
    return QToolTip::text() == lastShown().tip ? lastShown().reason : QToolTip::text();
}

} // namespace EditRefusalTip
