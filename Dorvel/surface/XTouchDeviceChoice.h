#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The device the user chose for the surface, as it is stored: the device's
// own name ("xtouchDevice") and its place among the devices of that name
// ("xtouchDevicePlace", counted from 1). Two units of one model share a
// name; the device list shows the second as "name (2)", but that text is not
// what is kept: with the first unit unplugged, or listed after the other, it
// would name nothing after a restart.
struct XTouchDeviceChoice {
    QString name; // empty: the first device that looks like an X-Touch
    int place = 1;

    // The text the device list shows for it: "name", from the second on "name (n)".
    QString listed() const;
    // The list's texts for sources of these names, in the system's order.
    static QStringList listed(const QStringList& names);

    // The choice a text of the device list stands for: the source it names
    // among `names` (the sources' own names, in order); a text that is not
    // listed is read as "name (n)" when it ends so (the form an earlier
    // version stored), else as a name of its own.
    static XTouchDeviceChoice fromListed(const QString& text, const QStringList& names);

    // The source it picks among `names`: the one at its place among those
    // of its name; the first of its name when that place no longer exists;
    // failing both, a source whose own name is the listed text (a device
    // really named "name (2)"). None for the automatic choice.
    std::optional<qsizetype> pick(const QStringList& names) const;

    friend bool operator==(const XTouchDeviceChoice&, const XTouchDeviceChoice&) = default;
};
