#pragma once

#include "console/MixerProfile.h"
#include "l10n/AppLanguage.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class LitKey;
class MixerModel;
class QVBoxLayout;
class X32BusKey;
class X32DcaKey;
class X32MainKey;
class X32TalkKey;

// The console keys of X32-family consoles in the sidebar, top to bottom:
// Clear Solo and talkback A and B; sends on fader (Main LR, M/C, one key a
// mix bus), which choose what the strip faders control and which master
// stands at the row's right end; the DCA whose fader stands in the master
// column; the mute groups. Talkback and mute groups write the console; the
// rest is the model's view state.
//
// It shows its normal form when that fits its height, else the compact one
// (no section titles, lower keys), else the compact one in a scroll view.
class X32SelectPanel : public QWidget {
    Q_OBJECT
public:
    explicit X32SelectPanel(MixerModel& model, QWidget* parent = nullptr);

    enum class Form { normal = 1, compact = 2, scrolling = 3 };
    Form form() const { return form_; }
    // The heights the normal and the compact form ask for.
    int normalHeight() const { return heights_[0]; }
    int compactHeight() const { return heights_[1]; }

    // One form, not yet placed.
    QWidget* panel(bool compact);
    X32TalkKey* talkKey(const QString& channel);
    X32MainKey* mainKey(bool mono);
    X32BusKey* busKey(int n, bool compact);
    X32DcaKey* dcaKey(int n, qreal height);
    std::vector<LitKey*> muteKeys(qreal height);

    QWidget* body() const { return body_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shape {
        MixerProfile profile;
        AppLanguage language = AppLanguage::korean;
        // Which bus keys carry a second line (a name): they are taller.
        std::vector<bool> named;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void check();
    void measure();
    void place(bool force);

    QPointer<MixerModel> model_;
    QVBoxLayout* box_;
    QWidget* body_ = nullptr;
    std::optional<Shape> shape_;
    int heights_[2] = { 400, 300 };
    Form form_ = Form::normal;
    int placedHeight_ = -1;
    ObservationTracker tracker_;
};
