#pragma once

#include <QJsonObject>

#include <chrono>

// One blocking request-reply exchange with Dorvel's control server over a
// fresh loopback connection, with port and token from the control file. Every
// problem comes back as a reply with "ok" false, never as an exception.
QJsonObject callApp(const QJsonObject& request,
                    std::chrono::milliseconds receiveTimeout = std::chrono::seconds(10));
