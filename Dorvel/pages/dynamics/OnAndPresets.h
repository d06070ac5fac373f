#pragma once

#include "console/Strip.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class DynToggle;
class MixerModel;
class QAbstractButton;
class StripTitle;

// The left column of a dynamics page, 112 pt wide: the strip's title, the
// stage's on key, and under the caption "Presets" one button per starting
// preset. A preset button runs its action at once; its tooltip is the
// preset's help. The buttons share the height left under the on key.
class OnAndPresets : public QWidget {
    Q_OBJECT
public:
    struct Preset {
        QString name;
        QString help;
        std::function<void()> action;
    };

    static constexpr double width = 112;

    // The spacing and button height for a column `H` high with `count` presets.
    struct Sizes {
        int n;
        double gap;
        double row;
        friend bool operator==(const Sizes&, const Sizes&) = default;
    };
    static Sizes sizes(double H, int count);
    // A preset button's tooltip: the help and the note that these are the
    // program's own values.
    static QString tip(const QString& help);

    OnAndPresets(MixerModel& model, const Strip& strip, const QString& title, const QString& address,
                 const QColor& tint, std::vector<Preset> presets, QWidget* parent = nullptr);

    DynToggle* toggle() const { return toggle_; }
    StripTitle* stripTitle() const { return title_; }
    const std::vector<QAbstractButton*>& buttons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Preset> presets_;
    StripTitle* title_;
    DynToggle* toggle_;
    std::vector<QAbstractButton*> buttons_;
    QRectF caption_;
};
