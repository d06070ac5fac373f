#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"
#include "rack/FXLayout.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MixerModel;

// The text of an LCD rack unit's panel: over each slider column the name
// of the parameter that slider controls on this page and its value, in a
// glowing monospaced font. Covers the face (face coordinates) and takes no
// clicks; it follows the console live unless given fixed values.
class RackLCD : public QWidget {
public:
    using Fixed = std::function<double(int)>;

    struct Options {
        int slot = 1;
        FXType type;
        FXLayout::Box box;                     // layout points, top-left corner
        std::vector<FXLayout::Control> cols;   // slider columns: p and x
        int first = 0;                         // parameters before this page
        std::optional<QStringList> labels;
        std::optional<std::vector<double>> color;
        double k = 1;
        Fixed fixed;                           // none: live
        bool art = false;
    };

    // One column as drawn.
    struct Column {
        int n = 0; // parameter number
        QString label;
        QString value;
        QPointF centre; // face points
        QSizeF frame;
        friend bool operator==(const Column&, const Column&) = default;
    };

    RackLCD(MixerModel& m, Options options, QWidget* parent = nullptr);

    // The text colour: three numbers or more give it, else red.
    static QColor colour(const std::optional<std::vector<double>>& color);
    // The columns with a parameter on this page (observed reads).
    std::vector<Column> columns() const;
    double labelSize() const { return (options_.art ? 8.5 : 9.5) * options_.k; }
    double valueSize() const { return (options_.art ? 13.0 : 14.0) * options_.k; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> m_;
    Options options_;
    ObservationTracker tracker_ { this, [this] { update(); } };
};
