/*
 * Finds or makes the one style object hung on a settings object, then keeps its observed number
 * and the stored key in step.
 */
#include "assistant/panel/AICardStyle.h"

#include <QSettings>

const QString AICardStyle::key = QStringLiteral("aiCardStyle");

AICardStyle& AICardStyle::of(QSettings* store)
{
    if (!store) {
        static AICardStyle* none = new AICardStyle(nullptr);
        return *none;
    }
    // A child of the settings object: it lives exactly as long.
    if (auto* style = store->findChild<AICardStyle*>(QString(), Qt::FindDirectChildrenOnly))
        return *style;
    // The constructor parents it to the store, which is how the next call finds it.
    return *new AICardStyle(store);
}

AICardStyle::AICardStyle(QSettings* store) : QObject(store), store_(store)
{
    // Stored text that is not a number reads as 0, not as the default 1.
    if (store_)
        value_.set(store_->value(key, 1).toInt());
}

void AICardStyle::setValue(int style)
{
    if (!store_)
        return;
    store_->setValue(key, style);
    value_.set(style);
}
