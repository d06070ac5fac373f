#pragma once

#include <QString>

class MixerModel;
class Strip;

// The static transfer curve of one strip's gate or compressor, built from
// the values the model holds for it (the X Air ranges of the "/gate/" and
// "/dyn/" sections): `out` maps an input level in dB to the output level in
// dB. Graphs build it afresh on every redraw; reading the cells registers
// the redraw's observation. A plain value, compared field by field.
struct DynShape {
    bool on = false;
    bool gate = true;
    double thr = -80;                        // dB
    double range = 3;                        // dB of gate attenuation
    double ratio = 1.1;                      // n:1, or the expander's factor
    double knee = 0;                         // dB; 0 is a hard knee
    double mg = 0;                           // make-up gain, dB
    QString gateMode = QStringLiteral("EXP2"); // EXP2, EXP3, EXP4, GATE, DUCK
    bool expand = false;                     // the compressor works as an expander
    double mix = 1;                          // share of the processed signal, 0…1

    DynShape() = default;
    // The gate (`gate` true) or compressor of `strip` as `model` holds it.
    DynShape(MixerModel& model, const Strip& strip, bool gate);

    // Output level in dB for input level `x` in dB; the identity when off.
    // Allocates nothing, so a graph can sample it at every pixel.
    double out(double x) const;

    friend bool operator==(const DynShape&, const DynShape&) = default;
};
