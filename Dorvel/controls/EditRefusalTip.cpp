#include "controls/EditRefusalTip.h"

#include "controls/shared/PlainTip.h"
#include "model/MixerModel.h"

#include <QToolTip>
#include <QWidget>

namespace EditRefusalTip {

bool tell(QWidget* widget, const MixerModel& model)
{
    const std::optional<QString> reason = model.editRefusal();
    if (!reason || !widget)
        return bool(reason);
    const QPoint at = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height()));
    QToolTip::showText(at, PlainTip::of(*reason), widget);
    return true;
}

} // namespace EditRefusalTip
