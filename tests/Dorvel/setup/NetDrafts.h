#pragma once

#include "setup/NetDraft.h"

// A network block's draft in one line, for the tables of the network tests.
inline NetDraft netDraft(int security, const char* ssid, const char* key, int channel, int mode,
                         QStringList ip = { "", "", "" })
{
    NetDraft d;
    d.security = security;
    d.ssid = QString::fromUtf8(ssid);
    d.key = QString::fromUtf8(key);
    d.channel = channel;
    d.mode = mode;
    d.ip = ip;
    return d;
}
