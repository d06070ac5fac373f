#pragma once

#include <QString>

#include <cstdint>

// Why the account's preset store could not do what it was asked. Every case
// carries the Korean text shown to the user.
enum class StoreError : uint8_t {
    loginRequired,
    unavailable,
    invalid,
    conflict,
    busy,
    sessionChanged,
};

QString storeErrorText(StoreError error);

// A failure below HTTP: no answer came back from the server at all.
struct TransportError {
    enum class Kind : uint8_t {
        network,         // connection refused, host not found, TLS failure, ...
        timeout,         // no complete answer within the exchange's time-out
        insecureAddress, // the address is neither https nor plain http to this machine
    };
    Kind kind = Kind::network;
    QString message; // user text; never holds a request header

    friend bool operator==(const TransportError&, const TransportError&) = default;
};
