/*
 * Forwards the manual-edit log's questions and writes to the mixer model, keeping no state beyond
 * the reference to it. Answers are therefore read from the model at the moment of each call.
 */
#include "model/MixerEditHost.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"

std::unique_ptr<MixerEditHost> MixerEditHost::attach(MixerModel& model)
{
    auto host = std::make_unique<MixerEditHost>(model);
    // The log is handed a bare pointer while ownership goes to the caller, so the host must stay
    // alive as long as the log may call it.
    model.manualEdits().attach(host.get());
    return host;
}

int64_t MixerEditHost::session() const { return model_.session(); }
int64_t MixerEditHost::syncGen() const { return model_.syncGen(); }
int64_t MixerEditHost::headampMapGen() const { return model_.headampMapGen(); }
int64_t MixerEditHost::transferEpoch() const { return model_.transferEpoch(); }
int64_t MixerEditHost::fxRevision(int slot) const { return model_.fxRevision(slot); }
const MixerProfile& MixerEditHost::profile() const { return model_.profile(); }
bool MixerEditHost::connected() const { return model_.status() == MixerModel::Status::connected; }
bool MixerEditHost::sceneLoading() const { return model_.sceneLoading(); }

ManualEditHost::Cell MixerEditHost::cell(const QString& address)
{
    // The lookup goes through box, which creates an empty cell for a new address and registers the
    // current reader.
    const ParamBox& box = model_.box(address);
    return Cell { box.v(), box.wrote, box.heard };
}

bool MixerEditHost::unconfirmed(const QString& address) const
{
    return model_.unconfirmedAddresses().contains(address);
}

void MixerEditHost::put(const QString& address, const OSC::Arg& value) { model_.put(address, value); }
bool MixerEditHost::sheetOpen() const { return model_.sheet().has_value(); }
double MixerEditHost::now() const { return model_.now(); }
QString MixerEditHost::translate(const QString& text) const { return L10n::text(text); }
