#pragma once

#include <QString>
#include <QStringList>

// The category vocabulary of presets: identifiers in display order and their titles.
namespace DorPresetCategory {

inline const QString scene = QStringLiteral("scene");

// Category identifiers in display order.
const QStringList& order();

// The Korean display title of an identifier; an unknown identifier comes back unchanged.
QString title(const QString& id);

} // namespace DorPresetCategory
