#pragma once

#include "ControlEvents.h"
#include "Dorvel/model/RecordingModel.h"

// A connected model on a driven clock over a recording link, for the
// controls: the console's reports and the writes that reached the link.
class ControlFixture : public RecordingModel {
protected:
    // The console confirms the last edit of the address and, later, reports
    // a new value (a report while an edit is unconfirmed would be held).
    void report(const QString& address, const OSC::Arg& value)
    {
        advance(1);
        if (const ParamBox::Value& shown = m->box(address).peek())
            hear(address, *shown);
        advance(1);
        hear(address, value);
        ASSERT_EQ(m->box(address).peek(), value);
    }
    int writes(const QString& address) const
    {
        int n = 0;
        for (const auto& s : rec.sets)
            n += s.first == address;
        return n;
    }
};
