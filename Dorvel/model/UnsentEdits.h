#pragma once

#include "link/MixerInfo.h"
#include "observation/Observation.h"
#include "osc/OSC.h"

#include <QString>

#include <optional>
#include <vector>

class MixerModel;

// Edits the console never confirmed before the link to it was lost. The
// re-read after the reconnect puts the console's values back on screen; an
// edit that the console does not hold then is kept here, so that the user is
// told which ones did not land and can write them again at once or keep
// what the console has. Nothing is written without that choice.
//
// The model fills it: `abandon` when the link is lost with writes in
// flight, `settle` once the re-read is complete, `clear` when the
// connection ends or another begins (the edits belong to that console).
class UnsentEdits {
public:
    struct Edit {
        QString address;
        OSC::Arg wrote;                     // what the user set
        std::optional<OSC::Arg> console;    // what the console held after the re-read
        friend bool operator==(const Edit&, const Edit&) = default;
    };

    explicit UnsentEdits(MixerModel& model) : model_(model) {}

    // The edits to offer: filled once the re-read is complete, empty while
    // the link is lost or re-reading. Observed.
    const std::vector<Edit>& offered() const { return offered_.get(); }
    // Edits waiting for the re-read (lost or re-reading).
    const std::vector<Edit>& waiting() const { return waiting_; }
    // The console the offered edits were made for, and the one that was
    // read after the loss when that is another (another name, model or
    // firmware answered in its place); none when the same console came
    // back. Set with `offered`.
    const std::optional<MixerInfo>& madeFor() const { return madeFor_; }
    const std::optional<MixerInfo>& answeredInstead() const { return instead_; }

    // The link was lost while these writes were in flight (newest value per
    // address wins).
    void abandon(const std::vector<Edit>& edits);
    // The re-read is complete: every waiting edit whose value the console
    // does not hold now is offered, next to the console's value.
    void settle();
    // An edit held through a short silence of the console and not written,
    // as another client changed its address meanwhile: offered at once,
    // beside the console's value.
    void offer(const Edit& edit);
    // Writes the offered edits again. An address changed since the re-read
    // (by the user or by someone else) keeps its new value. Returns how many
    // were handed to the console.
    int rewrite();
    // Keeps the console's values: forgets the offered edits.
    void keepConsole();
    // Forgets everything (the connection ended or another began).
    void clear();

private:
    MixerModel& model_;
    // The console of the last complete read: what edits made from then on
    // are for. Taken at the re-read, as the loss may already carry the
    // identity of a console that answers in the old one's place.
    std::optional<MixerInfo> read_;
    std::optional<MixerInfo> madeFor_;
    std::optional<MixerInfo> instead_;
    std::vector<Edit> waiting_;
    Observed<std::vector<Edit>> offered_;
};
