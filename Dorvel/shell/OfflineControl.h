#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class MixerModel;

// What the shell needs of the offline session: whether a simulated console
// runs on loopback (an offline document or the demo), whether it is the
// demo, the question before unsaved offline changes are dropped, and the
// demo start. The offline session implements it; until it exists the
// application object uses BuiltInDemo.
class OfflineControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The simulator's loopback port; 0 when none runs.
    virtual uint16_t port() const = 0;
    // True while the running simulation is the demo.
    virtual bool demo() const = 0;
    // True when there are no unsaved offline changes or the user agreed to
    // drop them; false cancels what was about to happen.
    virtual bool confirmDiscard(MixerModel& model) = 0;
    // Starts the demo of a console model ("XR18", "X32", ...; none: the
    // default) and connects the model to it.
    virtual void startDemo(MixerModel& model, const std::optional<QString>& consoleModel) = 0;

signals:
    // port() or demo() changed.
    void changed();
};
