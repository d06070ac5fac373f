#pragma once

#include <QString>

#include <functional>
#include <sys/types.h>

// The machine's JACK server registry (/dev/shm/jack-shm-registry): a short
// table of the running servers, each place holding the server's process and
// "jack-<uid>:<server name>:". Read and cleared under the registry's own
// lock, as JACK does.
namespace JackRegistry {

struct Place {
    pid_t pid;
    QString server;
};

// Calls `visit` for every taken place; a place it answers true for is
// cleared. False when the registry is missing or not of the expected form.
bool visit(const std::function<bool(const Place&)>& visit);

} // namespace JackRegistry
