#include "controls/EditRefusalTip.h"

#include "controls/ProxyHost.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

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

} // namespace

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
