/*
 * Picks the pair by precedence: the offline record, then the console's identity, then the profile.
 */
#include "model/AliasBinding.h"

#include <QJsonValue>

AliasBinding AliasBinding::of(const std::optional<MixerInfo>& identity, const MixerProfile& profile,
                              const std::optional<QJsonObject>& offlineMixer)
{
    if (offlineMixer) {
        const QJsonValue model = offlineMixer->value(QLatin1String("model"));
        const QJsonValue name = offlineMixer->value(QLatin1String("name"));
        // Each member falls back separately: a record holding just the name "Stage" gives the
        // profile's model with "Stage".
        return AliasBinding { model.isString() ? model.toString() : profile.model,
                              name.isString() ? name.toString() : QString() };
    }
    if (identity)
        return AliasBinding { identity->model, identity->name };
    return AliasBinding { profile.model, QString() };
}
