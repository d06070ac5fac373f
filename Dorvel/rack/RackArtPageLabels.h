#pragma once

#include "fx/FXType.h"
#include "rack/FXLayout.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

// The name plates over the printed slider names of an LCD rack art: where
// the page shows a parameter other than the one printed under a slider
// position, a small cream plate carries the right name (an empty plate past
// the last parameter). Drawn in face coordinates; takes no clicks.
class RackArtPageLabels : public QWidget {
public:
    struct Plate {
        QRectF frame; // face points
        QString text;
        friend bool operator==(const Plate&, const Plate&) = default;
    };

    // The names printed under the six slider positions of the LCD art.
    static const QStringList& printed();
    static QColor plate();
    static QColor ink();

    // The plates of the columns `cols` on the page starting after `first`
    // parameters, in column order.
    static std::vector<Plate> plates(const FXType& type, const std::vector<FXLayout::Control>& cols, int first,
                                     const std::optional<QStringList>& labels, double k);

    RackArtPageLabels(const FXType& type, const std::vector<FXLayout::Control>& cols, int first,
                      const std::optional<QStringList>& labels, double k, QWidget* parent = nullptr);

    const std::vector<Plate>& shown() const { return plates_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Plate> plates_;
    double k_;
};
