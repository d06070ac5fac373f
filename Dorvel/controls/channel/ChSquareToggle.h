#pragma once

#include "controls/channel/ChLampKey.h"

#include <QString>

#include <optional>

// A square lamp key bound to an integer on/off address (phantom power,
// polarity, link, insert, main assignment...): lit while the address holds
// a non-zero integer; a click toggles it. Without an address the key is
// inert and faint (the strip has no such switch); before the console has
// reported the value it is dimmed but still toggles.
class ChSquareToggle : public ChLampKey {
    Q_OBJECT
public:
    struct Face {
        QString title;
        QString symbol;      // an icon name shown instead of the title
        bool hpfIcon = false; // the low-cut glyph instead of both
    };

    ChSquareToggle(MixerModel& model, std::optional<QString> address, Face face, const QColor& color, double width,
                   double height, QWidget* parent = nullptr);

    const std::optional<QString>& address() const { return address_; }
    const Face& face() const { return face_; }
    bool lit() const { return lit_; }

protected:
    void refresh() override;

private:
    std::optional<QString> address_;
    Face face_;
    QColor color_;
    bool lit_ = false;
};
