#pragma once

#include "fx/FXParam.h"

#include <QString>

#include <vector>

// One FX algorithm of the catalogue: its console code, display name and
// parameters in console order (element i is parameter number i + 1).
struct FXType {
    QString id;
    QString name;
    std::vector<FXParam> params;

    bool isGraphicEQ() const
    {
        return id == QLatin1String("GEQ") || id == QLatin1String("GEQ2") || id == QLatin1String("TEQ")
            || id == QLatin1String("TEQ2");
    }

    friend bool operator==(const FXType&, const FXType&) = default;
};
