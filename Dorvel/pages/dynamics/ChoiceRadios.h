#pragma once

#include "observation/Observation.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class MixerModel;
class Radio;

// A list of radios, one per name, for one integer choice. Bound to an
// address, the radio whose index the console holds is lit and a click
// writes the index (a program write, not undoable); until the console has
// reported the address every radio is disabled and none is lit.
class ChoiceRadios : public QWidget {
    Q_OBJECT
public:
    // What the list shows and does, for lists that are not a plain index
    // (the knee steps of a float).
    struct Binding {
        std::function<bool()> known;
        std::function<int()> current;
        std::function<void(int)> choose;
    };

    static constexpr double rowHeight = 21;
    static constexpr double spacing = 2;

    // `scale` draws the whole list smaller (dots, labels, rows and spacing).
    ChoiceRadios(MixerModel& model, QString address, const QStringList& items, const QColor& tint,
                 QWidget* parent = nullptr, double scale = 1);
    ChoiceRadios(const QStringList& items, const QColor& tint, Binding binding, QWidget* parent = nullptr,
                 double scale = 1);

    // Rows share `height` equally with no spacing, instead of 21 pt rows 2 pt apart.
    void stretchTo(double height);
    const std::vector<Radio*>& radios() const { return radios_; }
    // The lit radio's index, -1 when none is lit.
    int lit() const;

private:
    void build(const QStringList& items, const QColor& tint);
    void arrange();
    void refresh();

    Binding binding_;
    std::vector<Radio*> radios_;
    double stretch_ = 0;
    double scale_ = 1;
    ObservationTracker tracker_;
};
