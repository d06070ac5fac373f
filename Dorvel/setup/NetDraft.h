#pragma once

#include <QString>
#include <QStringList>

// A draft of one network block's settings, as the network tab edits it.
struct NetDraft {
    int security = 0; // index into XR18Prefs::securities()
    QString ssid;
    QString key;
    int channel = 0;
    int mode = 0;     // index into XR18Prefs::netModes()
    QStringList ip;   // dotted texts: address, mask, gateway

    friend bool operator==(const NetDraft&, const NetDraft&) = default;
};
