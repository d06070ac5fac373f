// Capturing a workspace from the running program and applying one to it.
#include "workspace/DorWorkspace.h"

#include "console/Human.h"
#include "console/MixerProfile.h"
#include "controls/ControlDefaults.h"
#include "model/ChannelPresentationText.h"
#include "model/MixerModel.h"
#include "model/Page.h"
#include "model/ViewChoices.h"
#include "state/StateCapture.h"
#include "model/BankScroll.h"
#include "model/UserBankStore.h"
#include "model/X32Bank.h"
#include "surface/XTouchController.h"

#include <QScreen>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the order and filters nothing, repeats included; restore() does the filtering on the way
// back, against the console in use by then.
QStringList codes(const std::vector<Strip>& strips)
{
    QStringList out;
    for (const Strip& s : strips)
        out << UserBankStore::code(s);
    return out;
}

// Stored codes as strips of this console: codes that do not parse, strips
// the console lacks and repeats are dropped, the first of each kept.
std::vector<Strip> restore(const QStringList& stored, const MixerProfile& profile)
{
    std::vector<Strip> out;
    QSet<Strip> seen;
    for (const QString& code : stored) {
        const std::optional<Strip> s = UserBankStore::strip(code);
        // With codes for A, A and B on a console that lacks B, the result is just A: the second A
        // is already in seen, and has() refuses B.
        if (!s || !profile.has(*s) || seen.contains(*s))
            continue;
        seen.insert(*s);
        out.push_back(*s);
    }
    return out;
}

bool anyHeld(const XTouchController& controller)
{
    const auto& touched = controller.surface().touched();
    return std::any_of(touched.begin(), touched.end(), [](bool held) { return held; });
}

// Anything that does not name a bus or an FX send of this console ends at the main target, so a
// workspace made with a target the console lacks still opens.
SendTarget sendTarget(const QString& code, const MixerProfile& profile)
{
    const std::optional<Strip> s = UserBankStore::strip(code);
    if (s && profile.has(*s)) {
        if (s->is(Strip::Kind::bus))
            return SendTarget::bus(s->number());
        if (s->is(Strip::Kind::fxsend))
            return SendTarget::fx(s->number());
    }
    return SendTarget::main();
}

} // namespace

// Both pointers may be null: without a window the size fields keep what the constructor gave them,
// and so do the X-Touch fields without a controller.
DorWorkspace DorWorkspace::capture(const QString& name, MixerModel& model, const QWidget* window,
                                   const XTouchController* controller, const ControlDefaults& preferences)
{
    DorWorkspace w;
    // Each capture gets an id of its own; a caller that means to replace a saved workspace puts
    // the old id back afterwards.
    w.id = QUuid::createUuid();
    // Trimmed before the cut, so leading blanks do not use up the limit.
    w.name = Human::leftGraphemes(name.trimmed(), nameLimit);
    const MixerProfile& profile = model.profile();
    w.model = profile.model;
    w.shape = shapeOf(profile);
    w.page = Pages::rawValue(model.page());
    w.selected = UserBankStore::code(model.selected());
    w.bank = model.bank().file();
    ViewChoices& choices = model.viewChoices();
    w.layer = choices.faderLayer() == FaderLayer::dca ? QStringLiteral("dca") : QStringLiteral("fx");
    w.presentation = channelPresentationRaw(choices.channelPresentation());
    w.cap = preferences.capStyleRaw();
    const SendTarget target = model.target();
    w.target = target.kind() == SendTarget::Kind::main ? QStringLiteral("main") : UserBankStore::code(target.strip());
    w.mono = model.monoSends();
    if (const std::optional<int> dca = model.dcaSelect())
        w.dca = *dca;
    w.fxSlot = model.fxSlot();
    w.fxDetail = choices.fxDetail();
    w.meterBus = choices.meterBus();
    for (const std::vector<Strip>& bank : model.userBanks())
        w.userBanks.append(codes(bank));
    w.channels = codes(model.workspaceChannels());
    w.custom = model.workspaceBank();
    if (window) {
        w.width = std::clamp(double(window->width()), minimumWidth, largest);
        w.height = std::clamp(double(window->height()), minimumHeight, largest);
    }
    if (controller) {
        w.xtouch = controller->library().active();
        const XTouchSurface& surface = controller->surface();
        w.touchStart = surface.start();
        w.touchMode = XTouchSurface::rawValue(surface.mode());
        w.touchSend = surface.sendIndex();
        w.touchLayer = surface.layer();
    }
    w.aliases = model.aliasDocument();
    return w;
}

// Every refusal comes before the first change, so false means the model, the surface and the
// window were left alone. Past those checks, a strip, DCA or FX slot that does not fit this
// console is dropped or replaced and the rest still goes through.
bool DorWorkspace::apply(MixerModel& model, QWidget* window, XTouchController* controller,
                         ControlDefaults& preferences, std::optional<QSize> available) const
{
    if (!isValid())
        return false;
    // A copy, not a reference, so everything below is measured against one profile while the model
    // is being changed.
    const MixerProfile profile = model.profile();
    if (shape != DorWorkspace::shapeOf(profile))
        return false;
    if (controller && anyHeld(*controller))
        return false;

    // No undo step may reach back across the change of arrangement.
    model.manualEdits().clear(false);
    model.restoreChannelAliases(aliases);
    model.setPage(*Pages::fromRaw(page));
    if (const std::optional<Strip> s = UserBankStore::strip(selected); s && profile.has(*s))
        model.setSelected(*s);
    ViewChoices& choices = model.viewChoices();
    choices.setChannelPresentation(
        ChannelPresentationText::parse(presentation).value_or(ChannelPresentation::automatic));
    choices.setFaderLayer(layer == QLatin1String("dca") ? FaderLayer::dca : FaderLayer::fxReturns);

    std::vector<std::vector<Strip>> banks;
    // A bank that loses all its strips still takes its place, so the banks after it keep their
    // positions.
    for (const QStringList& bank : userBanks)
        banks.push_back(restore(bank, profile));
    model.setUserBanks(std::move(banks));

    std::vector<Strip> order = restore(channels, profile);
    const std::vector<Strip> mains = profile.mainStrips();
    std::erase_if(order, [&mains](const Strip& s) { return std::find(mains.begin(), mains.end(), s) != mains.end(); });
    // Worked out before the move below empties the list. If no stored channel is left on this
    // console, the own order stays off even though custom was saved as true.
    const bool ownOrder = custom && !order.empty();
    model.setWorkspaceChannels(std::move(order));
    model.setWorkspaceBank(ownOrder);
    model.setBank(X32Bank::saved(bank, profile));

    model.setTarget(sendTarget(target, profile));
    model.setMonoSends(mono && profile.hasMono);
    // Tested before narrowing to int: with 8 DCAs, 8 is selected again while 0 and 9 clear the
    // selection.
    const bool knownDca = dca && *dca >= 1 && *dca <= profile.dcas;
    model.setDcaSelect(knownDca ? std::optional<int>(int(*dca)) : std::nullopt);
    // Compared in 64 bits, so slot 12 on a console with 8 becomes 8 and a huge number is not
    // wrapped by the cast.
    model.setFxSlot(int(std::min<qint64>(fxSlot, profile.fxSlots)));
    choices.setFxDetail(fxDetail);
    choices.setMeterBus(meterBus);
    BankScroll::shared().reset();
    preferences.setCapStyleRaw(cap);

    if (controller) {
        if (xtouch) {
            XTouchLayout own = *xtouch;
            own.id = id;
            own.name = name;
            controller->useWorkspaceLayout(own);
        }
        controller->restoreWorkspace(int(touchStart), touchMode, int(touchSend), int(touchLayer));
    }

    if (window) {
        // Starts as the saved size, so with neither a given room nor a screen only the minimum
        // bounds the result.
        QSizeF room(width, height);
        if (available) {
            room = QSizeF(*available);
        } else if (const QScreen* screen = window->screen()) {
            // The screen's room for the whole window, less its frame.
            room = QSizeF(screen->availableGeometry().size() - (window->frameGeometry().size() - window->size()));
        }
        // The minimum wins over the room: a saved width of 1600 in a room of 1440 gives 1440,
        // unless minimumWidth is larger still.
        const double w = std::max(minimumWidth, std::min(room.width(), width));
        const double h = std::max(minimumHeight, std::min(room.height(), height));
        // Resizing a window keeps its top-left corner where it is.
        window->resize(int(std::lround(w)), int(std::lround(h)));
    }
    return true;
}
