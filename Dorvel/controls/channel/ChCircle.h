#pragma once

#include "controls/channel/ChLampKey.h"

#include <QString>

#include <functional>

// A round lamp button whose state its owner decides (a group, automix or
// DCA assignment); a click calls the owner's action.
class ChCircle : public ChLampKey {
    Q_OBJECT
public:
    ChCircle(QString title, bool lit, const QColor& color, double d, std::function<void()> action,
             QWidget* parent = nullptr);

    bool lit() const { return lit_; }
    void setLit(bool lit);
    // The whole key's opacity (a group whose mask is not known yet is dimmed).
    void setOpacity(double opacity);
    // The label's point size: 14 from a diameter of 28, else 12.
    static double fontSize(double d) { return d >= 28 ? 14 : 12; }

protected:
    void refresh() override;

private:
    QString title_;
    bool lit_;
    QColor color_;
    double d_;
};
