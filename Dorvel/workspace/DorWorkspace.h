#pragma once

#include "model/ChannelAliases.h"
#include "surface/XTouchLayout.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

class ControlDefaults;
class MixerModel;
class QWidget;
class XTouchController;
struct MixerProfile;

// A named arrangement of the program's interface for one console layout:
// the page, the selection, the banks and layers, page options, the X32 user
// banks and the user's own channel order, the fader caps, the main window
// size, the X-Touch layout and surface state and, on the X32 family, the
// app-side channel names. It never holds a console value: capturing reads
// none and applying writes none.
//
// Texts are kept as stored (a page, bank or target is checked against the
// console only when applied), so a workspace made on one build or console
// reads back on another unchanged.
struct DorWorkspace {
    static constexpr int nameLimit = 40;
    static constexpr int stripLimit = 128;
    static constexpr double minimumWidth = 1180;
    static constexpr double minimumHeight = 720;
    static constexpr double largest = 10000;
    static constexpr double capturedWidth = 1280; // without a window
    static constexpr double capturedHeight = 800;

    QUuid id;
    QString name;
    QString model;        // the console model at capture; shown, never compared
    QString shape;        // the layout key the workspace applies to
    QString page;         // a page's raw value ("Mixer", ...)
    QString selected;     // strip code
    QString bank;         // X32 bank slug ("1-32", "User1", "DCA3", ...)
    QString layer;        // X Air fader layer: "fx" or "dca"
    QString presentation; // "automatic", "summary" or "detail"
    QString cap;          // fader cap look
    QString target;       // "main", or the code of a bus or FX send
    bool mono = false;
    std::optional<qint64> dca;
    qint64 fxSlot = 1;
    bool fxDetail = false;
    bool meterBus = false;
    QList<QStringList> userBanks; // strip codes of User 1 and User 2
    QStringList channels;         // strip codes of the user's own channel order
    bool custom = false;
    double width = capturedWidth;
    double height = capturedHeight;
    std::optional<XTouchLayout> xtouch;
    qint64 touchStart = 0;
    QString touchMode = QStringLiteral("PAN");
    qint64 touchSend = 0;
    qint64 touchLayer = 0;
    std::optional<ChannelAliases> aliases;

    // The layout key of a console (`shape` names the stored field here):
    // "xair" or "x32", then the counts of channels, aux inputs, FX returns,
    // buses, matrices and DCAs, joined with "-" ("x32-32-8-8-16-6-8"). The
    // model name plays no part: consoles of one layout share workspaces.
    static QString shapeOf(const MixerProfile& profile);

    // A new workspace (fresh id) from the running program. The name is
    // trimmed and cut to 40 characters; the window's size is clamped into
    // the valid range, since a window manager may have let the window
    // shrink below the program's minimum. Not validated.
    static DorWorkspace capture(const QString& name, MixerModel& model, const QWidget* window,
                                const XTouchController* controller, const ControlDefaults& preferences);

    // Every limit of a stored workspace: name, page, presentation, layer,
    // cap, two user banks, strip list lengths, window size, X-Touch layout
    // and values, FX slot, channel names.
    bool isValid() const;

    // Restores the arrangement without writing to the console. Refused
    // (false, nothing touched, not even the undo log) when the workspace is
    // not valid, was made for another console layout, or a fader of the
    // X-Touch is held. Otherwise every value that does not fit the console
    // falls back quietly and the result is true.
    //
    // The window is resized within `available` (the window's screen's
    // available size when not given; the stored size when it has no
    // screen), never below 1180 × 720, keeping its top-left corner.
    bool apply(MixerModel& model, QWidget* window, XTouchController* controller, ControlDefaults& preferences,
               std::optional<QSize> available = std::nullopt) const;

    // The stored form: the field names as keys; `dca`, `xtouch` and
    // `aliases` left out when absent; the id upper-case.
    QJsonObject toJson() const;
    // Every other key required with its exact JSON type (integers only from
    // whole numbers, booleans only from true/false); unknown keys ignored;
    // the id in either case. None at the first problem.
    static std::optional<DorWorkspace> fromJson(const QJsonValue& value);

    friend bool operator==(const DorWorkspace&, const DorWorkspace&) = default;
};
