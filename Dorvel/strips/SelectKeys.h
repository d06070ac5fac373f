#pragma once

#include "console/SendTarget.h"
#include "observation/Observation.h"
#include "model/ViewChoices.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <optional>

class MixerModel;
class QPainter;
class QRectF;

// The face the select panels' target keys share: a rounded body (`colour`
// when on, raised when off), optionally a colour bar on its leading edge,
// the bold title and below it, when not empty, a smaller subtitle at 75 %,
// both centred and shrinking to fit.
namespace SelectFace {
void paint(QPainter& p, const QRectF& r, bool on, const QColor& colour, bool bar, const QString& title,
           const QString& subtitle, qreal titleSize, qreal titleMinScale);
} // namespace SelectFace

// The ground of the select panels' keys: a plain button bound to the model
// that never takes the focus, painted again when what it read changes.
class SelectKey : public QAbstractButton {
    Q_OBJECT
protected:
    SelectKey(MixerModel& model, QWidget* parent);
    // Plain-button feedback: the key dims while it is held.
    void dimWhileHeld(QPainter& p) const;

    QPointer<MixerModel> model_;
    ObservationTracker tracker_;
};

// The keys of the X Air select panel. Each paints itself from the model in
// an observation scope and follows what it shows without being rebuilt.

// A sends-on-fader target key: the target's label (and below it the bus's
// or FX send's console name when it has one), on the target's colour while
// the strips show that target. A press makes it the strips' target;
// Main LR is the way back to the main mix.
class TargetKey : public SelectKey {
    Q_OBJECT
public:
    // `height` none: the default height (Main LR 26, compact 22; other keys
    // 32, compact 26).
    TargetKey(MixerModel& model, SendTarget target, bool compact, std::optional<qreal> height = std::nullopt,
              QWidget* parent = nullptr);

    const SendTarget& target() const { return target_; }
    qreal keyHeight() const { return height_; }
    // Observed reads: whether it is the strips' target; its label; the
    // console name shown below the label (empty when there is none or it
    // equals the label; always empty for Main LR).
    bool selected();
    QString label() const { return target_.label(); }
    QString subtitle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SendTarget target_;
    qreal height_;
};

// A fader-layer key: which strips follow Aux in the X Air strip row (the
// FX returns or the DCAs). A press leaves the workspace channel list and
// shows that layer.
class LayerKey : public SelectKey {
    Q_OBJECT
public:
    LayerKey(MixerModel& model, FaderLayer layer, bool compact, QWidget* parent = nullptr);

    FaderLayer layer() const { return layer_; }
    bool active();
    QColor colour() const;
    // "FX Return" or "DCA", and "1-N" (translated) with N the layer's count.
    QString name() const;
    QString range();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int count();
    QString help();

    FaderLayer layer_;
    qreal height_;
};

// The key that switches the strip row between the user's workspace channel
// list and all channels, and sends the row back to its first strip.
class ChannelListKey : public SelectKey {
    Q_OBJECT
public:
    explicit ChannelListKey(MixerModel& model, QWidget* parent = nullptr);

    // "전체 채널 보기" while the list is shown, else "내 채널 보기"; translated.
    QString title();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal keyHeight = 28;
    static constexpr qreal fontSize = 11;

protected:
    void paintEvent(QPaintEvent* event) override;

};
