/*
 * Translates a stored layout name when it equals the default name exactly, and otherwise returns
 * it unchanged.
 */
#include "surface/XTouchLayoutTitle.h"

#include "l10n/L10n.h"
#include "surface/XTouchLayout.h"

QString XTouchLayoutTitle::shown(const QString& stored)
{
    return stored == XTouchLayout::defaultName() ? L10n::text(XTouchLayout::defaultName()) : stored;
}
