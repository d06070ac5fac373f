#pragma once

#include "console/Human.h"
#include "console/MixerProfile.h"
#include "osc/OSC.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The one test of kind and range every value passes on its way to or from the
// console. Writes that leave the program (the mixer model's write gate and the
// link's write path), state files, presets and proposals are refused by
// `refused`; values the console sends are kept by `received`, which drops a
// value of the wrong kind and cuts an over-long text to the console's own
// length. Pure functions, safe on any thread.
namespace ValueCheck {

// The longest text any console parameter takes, in UTF-8 bytes; longer
// texts could not even travel in one datagram.
constexpr qsizetype maximumTextBytes = 255;

// Whether writing the value to the address must be refused on this model:
// a text over maximumTextBytes, with a NUL (which ends an OSC text, so the
// console would keep less) or broken UTF-16, a strip name or icon the
// console cannot hold, an input, key or routing source it does not have, an
// FX type the slot does not offer, a name holding a character no name
// written to a console may hold (ConsoleName), a float that is not a finite number, or
// a value of the wrong kind or outside its address's range
// (Human::outsideKind; an FX parameter by the type `fxType` gives its slot).
// The console's own setup, snapshot and action addresses, and its other
// "/-…" addresses the kind tables do not describe, take the text and number
// tests only.
bool refused(const QString& address, const OSC::Arg& arg, const MixerProfile& profile,
             const Human::FXTypeLookup& fxType = {});

// What the model may store of a value the console sent for an application
// address: none when it is not of the address's kind or outside its range
// (the old value stays), a text cut to `textLength` (a name to the
// user-perceived characters of its row in ConsoleName's table) with its
// direction controls made visible (ShownText::neutralised), anything else
// as it is.
std::optional<OSC::Arg> received(const QString& address, const OSC::Arg& arg, const MixerProfile& profile,
                                 const Human::FXTypeLookup& fxType = {});

// The most characters the console keeps in a text at this application
// address: strip names 12, an X Air console name 24, network names 32,
// network keys 63, snapshot scopes 59; maximumTextBytes for other texts.
qsizetype textLength(const QString& address, const MixerProfile& profile);

// The slot 1…8 of "/fx/<slot>/type".
std::optional<int> fxTypeSlot(const QString& address);

// The source indices a routing group ("usb", "p16", "aux", "main") of this
// model may select; none when the model has no such group. The X Air
// routing tables answer unless a test sets its own.
using RoutingUsable = std::function<std::optional<QList<int>>(const MixerProfile&, const QString& group)>;
void setRoutingUsable(RoutingUsable lookup);

} // namespace ValueCheck
