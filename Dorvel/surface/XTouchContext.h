#pragma once

#include <QString>
#include <QStringList>

class MixerModel;
class XTouchSurface;

// What the X-Touch's faders and knobs act on at this moment, as display
// texts: the bank, what the knobs turn and where the fader sends go, the
// eight fader channels and the master. Computed on demand; the model reads
// register observation, the surface is read directly.
struct XTouchContext {
    QString bank;
    QString operation;
    QStringList channels;
    QString master;

    static XTouchContext current(MixerModel& model, const XTouchSurface& surface);

    friend bool operator==(const XTouchContext&, const XTouchContext&) = default;
};
