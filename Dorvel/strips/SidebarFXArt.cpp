#include "strips/SidebarFXArt.h"

#include "model/MixerModel.h"

#include <cmath>

SidebarFXArt::SidebarFXArt(MixerModel& model, int slot, qreal height, QWidget* parent)
    : QWidget(parent), model_(&model), slot_(slot), height_(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height_)));
}

QSize SidebarFXArt::sizeHint() const
{
    return QSize(0, int(std::ceil(height_)));
}

QSize SidebarFXArt::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(height_)));
}
