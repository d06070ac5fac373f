#pragma once

#include "rack/RackChoiceView.h"

#include <QSizeF>
#include <QStringList>

#include <variant>
#include <vector>

// A choice parameter shown as a part picture picked by its value (a switch,
// a lamp, a selector position) or, on sprite-art faces, as a lamp, a red
// LED or an amber text display. A click cycles or picks the "on" value; the
// context menu lists the items. The view's frame includes room for the
// glow; the look sits centred in it (`contentRect`).
class RackSprite : public RackChoiceView {
    Q_OBJECT
public:
    struct Lamp {
        QSizeF size;
    };
    struct Text {
        QSizeF size;
    };
    struct Led {
        double d = 0;
    };
    using Art = std::variant<Lamp, Text, Led>;

    struct Options {
        QStringList sprites;
        std::optional<int> on;
        std::vector<int> lit;
        double k = 1;
        std::optional<double> fixed;
        std::optional<Art> art;
    };

    RackSprite(MixerModel& m, QString address, FXParam param, Options options, QWidget* parent = nullptr);

    // Items for cycling: the item count (1 for an empty list), 2 without items.
    int count() const;
    // Which of `sprites` is meant.
    int index() const;
    // Whether a lamp or LED look is lit.
    bool isLit() const;
    // The text display's label: the item at the value, else "대기".
    QString label() const;
    // The text display's lines: title and word when tall, else the label.
    QStringList textLines() const;
    bool tallText() const;

    std::optional<int> clickValue() const override;
    QStringList menuEntries() const override;
    QString tooltipText() const override;
    QRectF contentRect() const override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF contentSize() const;
    double margin() const;

    Options options_;
};
