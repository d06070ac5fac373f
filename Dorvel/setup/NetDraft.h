#pragma once

#include <QString>
#include <QStringList>

// A draft of one network block's settings, as the network tab edits it.
// The defaults are the draft shown until the console's values are known.
struct NetDraft {
    int security = 0; // index into XR18Prefs::securities()
    QString ssid;
    QString key;
    int channel = 1;
    int mode = 1;     // index into XR18Prefs::netModes()
    QStringList ip { QString(), QString(), QString() }; // dotted texts: address, mask, gateway

    friend bool operator==(const NetDraft&, const NetDraft&) = default;
};
