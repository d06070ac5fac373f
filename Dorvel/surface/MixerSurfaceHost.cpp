/*
 * Carries a control surface's reads, writes and fader touches to the mixer model, and works out
 * from the model's state which strips, master and gain control the surface gets. The model is held
 * by a pointer that clears itself when the model is destroyed, so each method that uses it tests
 * it first and otherwise returns a fixed default or does nothing.
 */
#include "surface/MixerSurfaceHost.h"

#include "model/MixerModel.h"
#include "model/Page.h"
#include "xair/XR18Choices.h"

#include <algorithm>

namespace {

constexpr size_t bankSize = 8;

} // namespace

MixerSurfaceHost::MixerSurfaceHost(MixerModel& model) : QObject(&model), model_(&model) {}

QString MixerSurfaceHost::gestureName(int index) { return QStringLiteral("xtouch:") + QString::number(index); }

MixerProfile MixerSurfaceHost::profile() const { return model_ ? model_->profile() : MixerProfile::xr18(); }

bool MixerSurfaceHost::canWrite() const { return model_ && model_->canWrite(); }

Strip MixerSurfaceHost::surfaceSelected() const { return model_ ? model_->selected() : Strip::ch(1); }

void MixerSurfaceHost::setSurfaceSelected(const Strip& strip)
{
    if (model_)
        model_->setSelected(strip);
}

std::optional<OSC::Arg> MixerSurfaceHost::value(const QString& address) const
{
    if (!model_)
        return std::nullopt;
    return model_->box(address).v();
}

void MixerSurfaceHost::surfaceWrite(const QString& address, const OSC::Arg& value)
{
    if (model_)
        model_->manualWrite(address, value);
}

void MixerSurfaceHost::surfaceTouch(int index, bool down)
{
    if (!model_)
        return;
    ManualEditLog& log = model_->manualEdits();
    const QString name = gestureName(index);
    if (down) {
        log.begin(name);
        return;
    }
    // The undo entry stays open while another fader is still held.
    log.gestures.remove(name);
    // With faders 0 and 3 held, releasing 0 leaves "xtouch:3" in the set; only the release of 3
    // empties it and finishes the entry.
    if (log.gestures.isEmpty())
        log.finish();
}

std::optional<std::vector<std::optional<Strip>>> MixerSurfaceHost::surfaceStrips() const
{
    if (!model_ || !model_->workspaceBank() || model_->workspaceChannels().empty())
        return std::nullopt;
    const MixerProfile p = model_->profile();
    const std::vector<Strip> mains = p.mainStrips();
    std::vector<std::optional<Strip>> out;
    // Main strips and strips this mixer's profile lacks are left out; the rest keep the
    // workspace's order.
    for (const Strip& s : model_->workspaceChannels())
        if (p.has(s) && std::find(mains.begin(), mains.end(), s) == mains.end())
            out.emplace_back(s);
    // Fills the last bank with blanks: 10 strips become 16 entries, 8 stay 8. If the filter left
    // nothing, the result is an empty list, not none.
    while (out.size() % bankSize != 0)
        out.emplace_back(std::nullopt);
    return out;
}

std::optional<QString> MixerSurfaceHost::faderAddress(const Strip& strip) const
{
    return model_ ? model_->faderAddress(strip) : std::nullopt;
}

Strip MixerSurfaceHost::surfaceMaster() const
{
    if (!model_)
        return Strip::lr();
    // A selected DCA takes precedence over the current target.
    if (const std::optional<int> dca = model_->dcaSelect())
        return Strip::dca(*dca);
    return model_->target().strip();
}

std::optional<SurfaceHost::GainControl> MixerSurfaceHost::gainControl(const Strip& strip) const
{
    if (!model_)
        return std::nullopt;
    // A headamp wins over the trim, which is offered only on an X32 and once the model knows its
    // address.
    if (const std::optional<int> headamp = model_->headamp(strip)) {
        const auto [lo, hi] = model_->gainRange(strip);
        return GainControl{XR18::headampGain(*headamp), lo, hi};
    }
    const QString trim = strip.base() + QStringLiteral("/preamp/trim");
    if (model_->profile().isX32() && model_->known(trim))
        return GainControl{trim, -18.0, 18.0};
    return std::nullopt;
}

void MixerSurfaceHost::surfaceChangePage(int delta)
{
    if (!model_ || model_->sheet())
        return;
    const std::vector<Page>& pages = Pages::all();
    const auto at = std::find(pages.begin(), pages.end(), model_->page());
    if (at == pages.end())
        return;
    const int64_t here = at - pages.begin();
    // Stops at either end instead of wrapping: on the first page a delta of -1 clamps to 0, equal
    // to `here`, so no page is set.
    const int64_t next = std::clamp<int64_t>(here + delta, 0, int64_t(pages.size()) - 1);
    if (next != here)
        model_->setPage(pages[size_t(next)]);
}
