#pragma once

#include "clipboard/CopySection.h"
#include "clipboard/StripClipboard.h"
#include "model/MixerModel.h"

#include <QPointer>

#include <optional>

class AppDialogs;
class TaskTimer;

// The writes a paste of the clipboard onto the selected strip would make.
struct PastePlan {
    // Onto the target strip, in ascending order of their strip-relative keys.
    MixerModel::TransferItems items;
    // The writes include the target's 48 V switch.
    bool phantom = false;
    // Headamp gain or 48 V left out: the target has no usable headamp, or
    // its input kind differs from the source's.
    int skippedHead = 0;
    // Target addresses the console has not reported yet, left out.
    int unknown = 0;
};

// Copy and paste of one strip's settings: the selected strip is copied by
// sections into the clipboard; a paste maps the clip onto the selected strip
// of the same kind, compares it with that strip's current values and writes
// the difference as one paced transfer. Names, colours, icons and input
// sources are never copied. GUI thread only; `dialogs` must outlive every
// paste started here.
class StripCopyPaste {
public:
    StripCopyPaste(MixerModel& model, AppDialogs& dialogs, StripClipboard& clipboard = StripClipboard::shared());

    MixerModel* model() const { return model_.data(); }
    StripClipboard& clipboard() const { return clipboard_; }
    AppDialogs& dialogs() const { return dialogs_; }
    // Where a paste times its pauses (tests); the event loop when none.
    void setTaskTimer(TaskTimer* timer) { timer_ = timer; }

    // Copies the selected strip (all eight sections when none are given);
    // says so when none of its values have been received yet.
    void copySelectedStrip(const std::optional<CopySections>& sections = std::nullopt);
    // A clip of another strip of the selected strip's kind, and the console
    // connected without a scene loading (sections are not looked at).
    bool canPaste() const;
    // The paste command: opens the paste sheet, or beeps or explains why not.
    void openPaste();
    // The clip mapped onto the selected strip for these sections; none
    // without a clip or when the kinds differ.
    std::optional<PastePlan> pastePlan(const CopySections& sections) const;
    // Writes the plan as one paced transfer; tells the user when it stops
    // part-way. Does nothing unless connected, no scene loads and the plan
    // has items.
    void paste(const PastePlan& plan);

    // The five strip-relative keys that are never copied.
    static bool excluded(const QString& key);

private:
    QPointer<MixerModel> model_;
    AppDialogs& dialogs_;
    StripClipboard& clipboard_;
    TaskTimer* timer_ = nullptr;
};
