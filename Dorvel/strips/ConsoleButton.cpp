/*
 * Shows and toggles one switch of a strip, as a mute key or as a key of the other kind. state()
 * works out whether the value is known, on by itself or muted through a group; refresh() turns
 * that into text, brightness, tooltip and enabling. A click only asks the model to toggle, and the
 * look follows from the model's values.
 */
#include "strips/ConsoleButton.h"

#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "strips/ChannelDragProtection.h"
#include "strips/GroupMask.h"

namespace {

bool active(const ParamBox::Value& v)
{
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n && *n != 0;
}

} // namespace

ConsoleButton::ConsoleButton(MixerModel& model, QString title, QString address, Kind kind,
                             std::optional<QString> muteGroup, QWidget* parent)
    : LitKey(title, nullptr, kind == Kind::mute ? LitKey::red : LitKey::amber, keyHeight, keyFontSize, 1, 0, parent)
    , model_(&model)
    , title_(std::move(title))
    , address_(std::move(address))
    , kind_(kind)
    , muteGroup_(std::move(muteGroup))
    , tracker_(this, [this] { refresh(); })
{
    setLit(std::function<bool()>([this] {
        // An unread mute switch gives own as true, so known has to be tested too or the key would
        // light without a value.
        const State s = state();
        return s.known && (s.own || s.group);
    }));
    channelDragProtected(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    // Disabled while the console cannot take the switch: a press says why.
    EditRefusalTip::tellOnRefusedPress(this, model);
    refresh();
}

bool ConsoleButton::groupMuted()
{
    if (!model_ || !muteGroup_)
        return false;
    const uint64_t mask = GroupMask::read(*model_, *muteGroup_);
    for (const int n : model_->profile().muteGroupNumbers()) {
        // Group n sits in bit n - 1: group 3 needs bit 2 set and /config/mute/3 on.
        if (GroupMask::has(mask, n - 1) && active(model_->box(QStringLiteral("/config/mute/") + QString::number(n)).v()))
            return true;
    }
    return false;
}

ConsoleButton::State ConsoleButton::state()
{
    State s;
    if (!model_)
        return s;
    const ParamBox::Value& v = model_->box(address_).v();
    s.known = v.has_value();
    if (kind_ == Kind::mute) {
        // The address is the strip's on switch: off (or unreadable) is muted.
        s.own = !active(v);
        // The group counts only while the strip itself is on, so the tooltip appears just when a
        // group alone mutes it.
        s.group = !s.own && groupMuted();
    } else {
        s.own = active(v);
    }
    return s;
}

void ConsoleButton::refresh()
{
    // Opened before state() reads the boxes, so that those reads fall under tracker_, whose
    // callback is refresh().
    ObservationScope scope(tracker_);
    if (!model_)
        return;
    const State s = state();
    setText(s.known ? title_ : title_ + QStringLiteral(" ?"));
    setLevel(s.own ? 1.0 : 0.5);
    setFaceOpacity(s.known ? 1.0 : unknownOpacity);
    setEnabled(s.known && model_->canWrite());
    setToolTip(s.group ? L10n::text("뮤트 그룹으로 꺼짐 (눌러서 채널도 직접 뮤트)") : QString());
}
