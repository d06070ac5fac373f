#pragma once

#include <QHash>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A lit display window painted over the rack art of some FX types: a title
// and a few parameter values in a green liquid-crystal or blue fluorescent
// style. Also holds the small constant tables other rack pieces read:
// readout captions, the one extra readout, and the mode title and words of
// text displays. The tables are built on first use and never change.
struct ArtWindow {
    enum class Style { lcd, vfd };

    QRectF rect; // layout points of the art, top-left origin
    Style style = Style::lcd;
    std::optional<QString> header;
    std::optional<QString> title;
    std::vector<std::pair<QString, int>> values; // (label, parameter number from 1)

    friend bool operator==(const ArtWindow&, const ArtWindow&) = default;

    // FX type id to its window.
    static const QHash<QString, ArtWindow>& table();
    // FX type id to (parameter number to the caption under its readout).
    static const QHash<QString, QHash<int, QString>>& captions();
    // FX type id to the parameter of the one readout added on art faces.
    static const QHash<QString, int>& extraReadout();
    // Parameter name to the title of its text display.
    static const QHash<QString, QString>& modeTitle();
    // Item text to the word a text display shows for it.
    static const QHash<QString, QString>& modeWord();
};
