/*
 * Forwards the shell's questions and commands to one OfflineSession and folds that session's
 * change signals into one. It keeps no copy of the session's state, so answers are read afresh on
 * every call.
 */
#include "shell/OfflineSessionControl.h"

#include "state/OfflineSession.h"

OfflineSessionControl::OfflineSessionControl(OfflineSession& session, QObject* parent)
    : OfflineControl(parent)
    , session_(session)
{
    // changed() carries no detail, so a listener has to read the values again.
    connect(&session_, &OfflineSession::portChanged, this, &OfflineControl::changed);
    connect(&session_, &OfflineSession::demoChanged, this, &OfflineControl::changed);
    connect(&session_, &OfflineSession::urlChanged, this, &OfflineControl::changed);
}

OfflineSessionControl::OfflineSessionControl(std::unique_ptr<OfflineSession> owned, QObject* parent)
    : OfflineSessionControl(*owned, parent)
{
    // The delegated constructor has already bound session_ to the object; moving the pointer
    // leaves that object in place. `owned` must not be null.
    owned_ = std::move(owned);
}

OfflineSessionControl::~OfflineSessionControl() = default;

uint16_t OfflineSessionControl::port() const
{
    return session_.port();
}

bool OfflineSessionControl::demo() const
{
    return session_.demo();
}

bool OfflineSessionControl::confirmDiscard(MixerModel& model)
{
    return session_.confirmDiscard(model);
}

void OfflineSessionControl::startDemo(MixerModel& model, const std::optional<QString>& consoleModel)
{
    session_.startDemo(model, consoleModel);
}

QString OfflineSessionControl::fileName() const
{
    // With no session running the name is empty.
    return session_.running() ? session_.fileName() : QString();
}

std::optional<QString> OfflineSessionControl::url() const
{
    return session_.url();
}

int OfflineSessionControl::changedCount(MixerModel& model)
{
    return session_.changedCount(model);
}

void OfflineSessionControl::detach(MixerModel& model)
{
    session_.detach(model);
}
