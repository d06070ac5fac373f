#pragma once

#include <QString>

#include <optional>

// Purchase record of a bought pack. Carried through reading and writing; the
// program never checks it.
struct DorPresetLicense {
    std::optional<QString> packId;
    std::optional<QString> purchaseToken;
    std::optional<QString> signature;
    std::optional<QString> account;

    friend bool operator==(const DorPresetLicense&, const DorPresetLicense&) = default;
};
