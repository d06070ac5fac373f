#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "pages/mixer/SendOverview.h"

#include <QStringList>

#include <optional>

// The send picture of a strip: X Air buses then FX sends; X32 buses 1 to
// 12 then the buses above (one group on a console with 12 buses or fewer).
// A bar stays empty where the strip has no such send.
class SendCells : public SendOverview {
    Q_OBJECT
public:
    SendCells(MixerModel& model, const Strip& strip, std::function<void()> go, QWidget* parent = nullptr);

    static Groups groupsFor(const Strip& strip, const MixerProfile& profile);
    // Whether the strip sends to at least one of the console's targets.
    static bool hasSends(const Strip& strip, const MixerProfile& profile);
};

// The matrix sends of an X32 bus as one send picture.
class MtxSendCells : public SendOverview {
    Q_OBJECT
public:
    MtxSendCells(MixerModel& model, const QStringList& addresses, const QString& identifier, std::function<void()> go,
                 QWidget* parent = nullptr);

    // The matrix send levels of a strip; none unless it is a bus of an
    // X32-family console with matrices.
    static std::optional<QStringList> addresses(const Strip& strip, const MixerProfile& profile);
};
