#include "surface/JackWatch.h"

#include "surface/MidiPortName.h"

#include <QLoggingCategory>
#include <QSet>

#include <jack/jack.h>

#include <mutex>

namespace {

// Off unless asked for (QT_LOGGING_RULES): JACK is talkative while no server runs.
Q_LOGGING_CATEGORY(jackLog, "dorvel.xtouch.jack", QtInfoMsg)

// JACK repeats its complaints on every attempt to reach a server: each is
// logged once. JACK calls this from any of its threads.
void jackMessage(const char* text)
{
    static std::mutex mutex;
    // Kept to the very end: JACK's threads may still talk during exit.
    static auto* said = new QSet<QString>;
    constexpr qsizetype mostKept = 256;
    const QString message = QString::fromLocal8Bit(text).trimmed();
    {
        const std::lock_guard lock(mutex);
        if (said->contains(message) || said->size() >= mostKept)
            return;
        said->insert(message);
    }
    qCDebug(jackLog).noquote() << message;
}

} // namespace

std::unique_ptr<JackWatch> JackWatch::open(const QString& clientName)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        jack_set_error_function(jackMessage);
        jack_set_info_function(jackMessage);
    });
    jack_status_t status{};
    jack_client_t* client = jack_client_open(clientName.toUtf8().constData(), JackNoStartServer, &status);
    if (!client)
        return nullptr;
    std::unique_ptr<JackWatch> watch(new JackWatch(client));
    // Not activated: the watch takes no part in the server's cycles, and its
    // shutdown notice still arrives.
    jack_on_shutdown(client, &JackWatch::onShutdown, watch.get());
    return watch;
}

JackWatch::JackWatch(void* client) : client_(client) {}

JackWatch::~JackWatch() { jack_client_close(static_cast<jack_client_t*>(client_)); }

void JackWatch::onShutdown(void* self) { static_cast<JackWatch*>(self)->gone_ = true; }

bool JackWatch::linked(const QString& portId, const QString& clientName) const
{
    if (serverGone())
        return false;
    auto* client = static_cast<jack_client_t*>(client_);
    jack_port_t* port = jack_port_by_name(client, portId.toUtf8().constData());
    if (!port)
        return false;
    const char** peers = jack_port_get_all_connections(client, port);
    bool found = false;
    for (const char** p = peers; p && *p && !found; ++p)
        found = MidiPortName::ownedBy(QString::fromUtf8(*p), clientName);
    jack_free(peers);
    return found;
}
