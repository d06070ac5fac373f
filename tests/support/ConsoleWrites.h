#pragma once

#include "sim/FakeXAir.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>

// The console's parameters a client has written so far, in order: the
// link's own keep-alive, subscription and meter requests are none, so a
// test that something "wrote nothing" is not upset by the link staying up.
inline QStringList parameterWrites(const FakeXAir& console)
{
    static const char* const requests[] = { "/meters", "/xremote", "/renew", "/subscribe", "/batchsubscribe",
                                            "/formatsubscribe", "/unsubscribe" };
    QStringList out;
    for (const QString& a : console.writes()) {
        if (std::none_of(std::begin(requests), std::end(requests),
                         [&a](const char* r) { return a.startsWith(QLatin1String(r)); }))
            out << a;
    }
    return out;
}
