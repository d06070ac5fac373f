#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class MixerModel;
class QMessageBox;
class QWidget;

// The question a Setup tab asks before a choice that interrupts the audio
// (the sample rate, the USB interface mode). A PrefChoice hands it the
// chosen index; the answer comes from the confirmer, which shows a dialog
// with "바꾸기" and "취소" (tests give their own). Only "바꾸기" writes.
class PrefAsk {
public:
    struct Ask {
        QString address;
        int index = 0;
        QString question;
        friend bool operator==(const Ask&, const Ask&) = default;
    };
    // True when the user chose to change.
    using Confirmer = std::function<bool(const QString& question)>;

    explicit PrefAsk(MixerModel& model, Confirmer confirmer = {});

    // Sets the pending question and asks it; a newer question replaces an
    // older one.
    void request(const QString& address, int index, const QString& question);
    // The answer: "바꾸기" writes the pending index (the model's write gate
    // still refuses while not connected or while a scene loads), "취소"
    // only clears it.
    void answer(bool change);
    const std::optional<Ask>& pending() const { return ask_; }

    // The modal dialog over `parent`.
    static bool dialog(QWidget* parent, const QString& question);
    // The dialog's box, not yet shown: the question with "바꾸기" and "취소".
    static QMessageBox* box(QWidget* parent, const QString& question);

private:
    QPointer<MixerModel> model_;
    Confirmer confirmer_;
    std::optional<Ask> ask_;
};
