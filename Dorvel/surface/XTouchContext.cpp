/*
 * Builds the display texts for what the surface controls now, from the model's routing and names
 * and the surface's bank, mode and channels. Nothing is kept between calls: the result is a plain
 * value that callers can compare and copy.
 */
#include "surface/XTouchContext.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "surface/XTouchSurface.h"

XTouchContext XTouchContext::current(MixerModel& model, const XTouchSurface& surface)
{
    // An unnamed strip shows its profile label alone, so no dangling separator appears.
    const auto label = [&model](const Strip& strip) {
        const QString name = model.s(strip.base() + QStringLiteral("/config/name"));
        const QString shown = model.profile().label(strip);
        return name.isEmpty() ? shown : shown + QStringLiteral(" · ") + name;
    };

    // Mono sends are tested first, so while they are on the target is not consulted at all.
    QString mix;
    if (model.monoSends())
        mix = L10n::text(QStringLiteral("M/C 센드"));
    else if (model.target() == SendTarget::main())
        mix = QStringLiteral("Main LR");
    else
        mix = label(model.target().strip()) + L10n::text(QStringLiteral(" 센드"));

    XTouchContext c;
    c.bank = surface.bankText();
    // Standard mode names the layer before the mix, MC mode the mix before the knobs.
    if (surface.protocolMode() == XTouchProtocol::standard) {
        c.operation = L10n::text(QStringLiteral("레이어 ")) + (surface.layer() == 0 ? QStringLiteral("A") : QStringLiteral("B"))
            + QStringLiteral(" · ") + mix;
    } else {
        QString knobs;
        switch (surface.mode()) {
        case XTouchSurface::VPotMode::pan: knobs = L10n::text(QStringLiteral("팬")); break;
        case XTouchSurface::VPotMode::gain: knobs = L10n::text(QStringLiteral("입력 게인")); break;
        case XTouchSurface::VPotMode::send: {
            const std::optional<SendTarget> target = surface.sendTarget();
            knobs = L10n::text(QStringLiteral("센드 ")) + (target ? target->label() : QString());
            break;
        }
        }
        c.operation = mix + L10n::text(QStringLiteral(" · 노브 ")) + knobs;
    }
    // An empty position still adds an entry, so index i stays fader i + 1.
    for (const std::optional<Strip>& strip : surface.visible())
        c.channels << (strip ? label(*strip) : L10n::text(QStringLiteral("빈칸")));
    if (const SurfaceHost* host = surface.host())
        c.master = label(host->surfaceMaster());
    else
        c.master = L10n::text(QStringLiteral("대기"));
    return c;
}
