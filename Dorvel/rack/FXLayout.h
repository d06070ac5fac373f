#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Where each control of one FX type sits on its rack picture and how it is
// drawn, read from "fxlayout/<id>.json" (a "/" in the id read as "-").
// Decoding is strict: a missing required member or a member of the wrong
// JSON type anywhere empties the whole layout; null counts as absent and
// unknown members are ignored. Loaded once per id and root, failures too.
struct FXLayout {
    // A rectangle in layout points: a corner or a centre, as its holder says.
    struct Box {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };

    // One control; only `p` and `type` are required, the readers supply
    // the defaults of the others.
    struct Control {
        int64_t p = 0;
        QString type;
        std::optional<double> x;
        std::optional<double> y;
        std::optional<QString> strip;
        std::optional<double> scale;
        std::optional<double> len;
        std::optional<double> w;
        std::optional<double> h;
        std::optional<QStringList> sprites;
        std::optional<int64_t> on;
        std::optional<std::vector<int64_t>> lit;
        std::optional<std::vector<double>> color;
        std::optional<double> font;
        std::optional<QString> align;
        std::optional<bool> unit;
        std::optional<QString> text;
        std::optional<std::vector<double>> ys;
        std::optional<std::vector<double>> vals;
        std::optional<double> mul;
        friend bool operator==(const Control&, const Control&) = default;
    };

    QString id;
    QString image;
    std::vector<Control> controls;
    std::optional<Box> lcd;
    std::optional<std::vector<double>> lcdColor;
    std::optional<QStringList> labels;
    std::optional<Box> lit;

    friend bool operator==(const FXLayout&, const FXLayout&) = default;

    // The layout of an FX type id from the cache, else from its file.
    static std::optional<FXLayout> of(const QString& id);
    // Decodes one layout; none on any error.
    static std::optional<FXLayout> decode(const QByteArray& json);
    // What has been asked for under the current root (failures as none).
    static const QHash<QString, std::optional<FXLayout>>& cache();
};
