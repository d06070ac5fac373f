#pragma once

#include "fx/FXType.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The FX algorithm catalogue: what each console FX type is, with its
// parameters, loaded once from the library's "fx.json" resource. The position
// in `all` is the X Air FX type number (also the X32 slot 1-4 number).
namespace FXTable {

// Every FX type in catalogue order; empty when the resource is missing or
// broken. Loaded on first use (thread-safe), never changed afterwards.
const std::vector<FXType>& all();

// Decodes a catalogue document: a JSON array of FX type objects. Any
// malformed element fails the whole document, giving an empty list.
std::vector<FXType> decode(const QByteArray& json);

// The type at position n; none outside the catalogue.
std::optional<FXType> type(int64_t n);

QString typeAddress(int64_t slot);        // "/fx/<slot>/type"
QString par(int64_t slot, int64_t param); // "/fx/<slot>/par/NN"

struct Group {
    QString name;
    std::vector<int> types;
    friend bool operator==(const Group&, const Group&) = default;
};
// The fixed grouping of type numbers for pickers and the AI catalogue text.
const std::vector<Group>& groups();

// The 31 graphic-EQ band names, 20 Hz first.
const QStringList& geqBands();
// One band's name; none outside 0…30.
std::optional<QString> geqBand(int64_t band);

} // namespace FXTable
