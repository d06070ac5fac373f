#include "controls/EditRefusalTip.h"

#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QToolTip>
#include <QWidget>

namespace EditRefusalTip {

namespace {

void showUnder(QWidget* widget, const QString& reason)
{
    const QPoint at = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height()));
    QToolTip::showText(at, PlainTip::of(reason), widget);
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
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace EditRefusalTip
