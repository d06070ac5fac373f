/*
 * Hands over the payload a preset value holds as a QVariant of the matching type.
 */
#include "presets/DorPresetValue.h"

QVariant DorPresetValue::any() const
{
    switch (kind()) {
    case Kind::number: return QVariant(numberValue());
    case Kind::text: return QVariant(textValue());
    case Kind::boolean: return QVariant(boolValue());
    }
    return {};
}
