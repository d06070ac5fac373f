#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class MixerModel;

// What the shell needs of the offline session: whether a simulated console
// runs on loopback (an offline document or the demo), whether it is the
// demo, the question before unsaved offline changes are dropped, and the
// demo start. OfflineSessionControl implements it over the offline session.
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

    // The running document's title, shown untranslated by the connection
    // views (a demo's title is translated by the session itself); empty when
    // none runs.
    virtual QString fileName() const { return QString(); }
    // The document's own file; none for a demo, a new blank document, or
    // when nothing runs.
    virtual std::optional<QString> url() const { return std::nullopt; }
    // Unsaved changes of the document; 0 when none runs and during a demo.
    // Walks every state address: callers keep it off their repaint path.
    virtual int changedCount(MixerModel&) { return 0; }
    // Ends the running session and gives the model back its connection text
    // from before it; nothing when none runs. Callers ask confirmDiscard first.
    virtual void detach(MixerModel&) { }

signals:
    // port(), demo(), fileName() or url() changed.
    void changed();
};
