#pragma once

#include "controls/shared/LitKey.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QString>

#include <optional>

class MixerModel;

// The mute or solo key of a strip. It toggles one on/off address of the
// console and lights while that switch is active. A mute key (whose
// address is the strip's on switch) lights when the strip is switched
// off, and at half strength while an engaged mute group of the console
// silences the strip, saying so in its tooltip.
//
// Until the console has reported the address the key shows " ?" after its
// title, stays dark, is dimmed to 0.45 and takes no press; it is also
// disabled while the console is not connected or a scene loads.
class ConsoleButton : public LitKey {
    Q_OBJECT
public:
    enum class Kind { solo, mute };

    // `title` is shown as given (callers translate). `muteGroup`, for a mute
    // key, is the strip's mute-group membership address ("…/grp/mute");
    // none when the strip has no mute groups.
    ConsoleButton(MixerModel& model, QString title, QString address, Kind kind,
                  std::optional<QString> muteGroup = std::nullopt, QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    Kind kind() const { return kind_; }

    static constexpr qreal keyHeight = 22;
    static constexpr qreal keyFontSize = 12;
    static constexpr qreal unknownOpacity = 0.45;

private:
    struct State {
        bool known = false;
        bool own = false;   // muted (mute key) or soloed (solo key)
        bool group = false; // switched on, yet silenced by an engaged mute group
    };
    State state();
    bool groupMuted();
    // Title, strength, opacity, tooltip and whether it takes a press.
    void refresh();

    QPointer<MixerModel> model_;
    QString title_;
    QString address_;
    Kind kind_;
    std::optional<QString> muteGroup_;
    ObservationTracker tracker_;
};
