#include "surface/XTouchLayout.h"

QString XTouchLayout::defaultName() { return QStringLiteral("기본 공연 배치"); }

XTouchLayout::XTouchLayout(const QString& layoutName) : id(QUuid::createUuid()), name(layoutName)
{
    XTouchLayer layer;
    layer.knobs = QList<XTouchKnob>(knobCount);
    layer.buttons = QList<XTouchBinding>(buttonCount);
    layers = {layer, layer};
}

bool XTouchLayout::isValid() const
{
    if (layers.size() != 2)
        return false;
    for (const auto& layer : layers)
        if (layer.knobs.size() != knobCount || layer.buttons.size() != buttonCount)
            return false;
    return true;
}
