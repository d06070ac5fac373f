#pragma once

#include "workspace/DorWorkspace.h"

#include <QJsonDocument>
#include <QJsonObject>

// A workspace that keeps every rule, for an XR18, to vary one field at a time.
inline DorWorkspace validWorkspace()
{
    DorWorkspace w;
    w.id = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    w.name = QStringLiteral("Front of house");
    w.model = QStringLiteral("XR18");
    w.shape = QStringLiteral("xair-16-0-4-6-0-4");
    w.page = QStringLiteral("Mixer");
    w.selected = QStringLiteral("ch:1");
    w.bank = QStringLiteral("1-32");
    w.layer = QStringLiteral("fx");
    w.presentation = QStringLiteral("automatic");
    w.cap = QStringLiteral("xtouch");
    w.target = QStringLiteral("main");
    w.userBanks = { {}, {} };
    return w;
}

inline QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
