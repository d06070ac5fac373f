#pragma once

#include "environment/OfflineControl.h"

#include <memory>

class OfflineSession;

// The shell's view of the offline session: the demo, blank documents and
// opened files all run through one OfflineSession, and the shell (root
// view, top bar, menus, quit decision) reaches it through OfflineControl.
// The application uses the process's shared session; a session of its own
// may be handed over instead (tests, or a program without the shared one).
class OfflineSessionControl : public OfflineControl {
    Q_OBJECT
public:
    explicit OfflineSessionControl(OfflineSession& session, QObject* parent = nullptr);
    explicit OfflineSessionControl(std::unique_ptr<OfflineSession> owned, QObject* parent = nullptr);
    ~OfflineSessionControl() override;

    OfflineSession& session() const { return session_; }

    uint16_t port() const override;
    bool demo() const override;
    bool confirmDiscard(MixerModel& model) override;
    void startDemo(MixerModel& model, const std::optional<QString>& consoleModel) override;
    QString fileName() const override;
    std::optional<QString> url() const override;
    int changedCount(MixerModel& model) override;
    void detach(MixerModel& model) override;

private:
    std::unique_ptr<OfflineSession> owned_;
    OfflineSession& session_;
};
