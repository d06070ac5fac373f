#pragma once

#include "Dorvel/model/RecordingModel.h"
#include "FakeMidiBackend.h"

#include "model/GuiTask.h"
#include "surface/XTouchController.h"

#include <QCoreApplication>
#include <QEvent>

// A controller on the fake MIDI system, a driven clock and no running
// timers, bridging to a model connected to an XR18 over a recording link;
// both share one user-defaults file.
class ControllerFixture : public RecordingModel {
protected:
    static MidiEndpoint port(const char* name) { return virtualPort(QString::fromUtf8(name)); }
    static MidiEndpoint xtouch() { return port("X-TOUCH COMPACT"); }

    // Plugs a device in: a source and a destination of one name.
    void plug(const MidiEndpoint& endpoint)
    {
        midi.sources.push_back(endpoint);
        midi.destinations.push_back(endpoint);
    }
    void unplugAll()
    {
        midi.sources.clear();
        midi.destinations.clear();
    }

    XTouchController& make(bool attach = true, bool testRun = false)
    {
        c.reset();
        XTouchController::Options o;
        o.settings = store ? store : settings.get();
        o.backend = std::make_unique<FakeMidiBackend>(&midi);
        o.clock = &clock;
        o.highlightTimer = &tasks;
        o.testRun = testRun;
        o.timers = false;
        c = std::make_unique<XTouchController>(std::move(o));
        if (attach)
            c->attach(*m);
        return *c;
    }

    // The device plays bytes; the controller takes them from its queue.
    void play(const MIDIBytes& bytes)
    {
        midi.play(bytes);
        deliver();
    }
    void deliver() { QCoreApplication::sendPostedEvents(c.get(), QEvent::MetaCall); }

    // The controller's user defaults when set, else the model's.
    QSettings* store = nullptr;
    FakeMidiBackend::State midi;
    ManualTaskTimer tasks{clock};
    std::unique_ptr<XTouchController> c;
};
