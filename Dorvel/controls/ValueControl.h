#pragma once

#include "controls/ScrollCatcher.h"
#include "observation/Observation.h"

#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class MixerModel;

// The common ground of the controls bound to console addresses. It holds no
// console state: a control reads its cells while it paints, inside its
// observation scope, and is repainted once when any of them changes.
//
// Pointer handling: a left press followed by a movement of at least 1 point
// is a drag (translation measured from the press); a press released before
// that is a tap, with the click count of the press (2 for the second press
// of a double-click, which also reaches the tap as a click of its own).
//
// Edit gestures: a drag opens the manual-edit gesture "mouse:" + address on
// its first change and closes it when it ends; the undo entry is finished
// when no gesture remains open. Hiding the control (leaving the page)
// closes the gesture as well.
//
// Drag writes are paced: at most one write per `writeInterval` of the
// model's clock (the link sends one write per address per tick anyway);
// the last value of a burst is written when the interval has passed, and
// always before the gesture closes.
class ValueControl : public QWidget {
    Q_OBJECT
public:
    static constexpr double writeInterval = 0.01;

    MixerModel* model() const;
    // How often the control was woken by a change it read (tests, diagnostics).
    int wakeCount() const { return tracker_.wakeCount(); }
    int watchedCount() const { return tracker_.watchedCount(); }

    // Whether the control takes the mouse wheel (it overrides wheelTurned):
    // the wheel catchers the interaction audit counts.
    bool catchesWheel() const { return catchesWheel_; }

    // The fine mode: Alt, or Shift (which these controls give no other
    // meaning), since window managers often keep Alt-drags for themselves.
    static bool fine(Qt::KeyboardModifiers modifiers);

protected:
    explicit ValueControl(MixerModel& model, QWidget* parent = nullptr);
    ~ValueControl() override;

    ObservationTracker& tracker() { return tracker_; }
    // Called by the constructor of a control that overrides wheelTurned.
    void catchWheel() { catchesWheel_ = true; }

    // The cell's value seen as a 32-bit float (0 without a value or a float
    // view); creates the cell and registers the open scope.
    double valueOf(const QString& address) const;
    bool known(const QString& address) const;

    void beginGesture(const QString& address);
    // Writes what is pending, removes the gesture and finishes the undo
    // entry when no gesture remains open.
    void endGesture();
    bool gestureOpen() const { return !gesture_.isEmpty(); }

    // A write of a drag, paced as described above; clamped to 0…1.
    void writeDrag(const QString& address, double value);
    void flushDrag();
    // A write at once (double-click, wheel, typed value); clamped to 0…1,
    // not-a-number dropped. Through the model's hand-edit path.
    void writeNow(const QString& address, double value);

    // After a write the model refused: shows why under the control (kept up
    // past the release of a drag); false when the console could take an
    // edit, and nothing was shown.
    bool tellRefusal();

    // Whether a press at `pos` starts a drag or tap (the hit area).
    virtual bool acceptsPress(const QPointF& pos) const;
    virtual void dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers);
    virtual void dragEnded();
    virtual void tapped(int clickCount);
    // A wheel event over the control; ignored unless overridden.
    virtual bool wheelTurned(const ScrollCatcher::Event& event, Qt::KeyboardModifiers modifiers);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Paints the control, then the unconfirmed mark when a value it showed
    // is one the console has not confirmed.
    bool event(QEvent* event) override;

private:
    void press(QMouseEvent* event, int clicks);

    QPointer<MixerModel> model_;
    // The addresses whose values the control read since its last paint began.
    mutable QSet<QString> shown_;
    bool catchesWheel_ = false;
    ObservationTracker tracker_;
    QString gesture_;
    struct Pending {
        QString address;
        double value;
    };
    std::optional<Pending> pending_;
    std::optional<double> lastWrite_;
    QTimer pace_;
    bool pressed_ = false;
    bool dragging_ = false;
    // A write of the gesture was refused and its reason shown.
    bool refused_ = false;
    int clicks_ = 0;
    QPointF pressPos_;
};
