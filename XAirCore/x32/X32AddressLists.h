#pragma once

#include <QStringList>

// Address lists of the X32 routing and talkback pages, read by the utility
// pages after a full sync (none of them is rewritten on the wire).
namespace X32 {

// Routing rows, routing switch, output sources and taps, output delays, iQ
// settings and user routing: 291 addresses. Built on every call.
QStringList routingAddresses();
// Talkback switches, source, both banks' settings and the talk keys: 12.
QStringList talkAddresses();

} // namespace X32
