#pragma once

#include "controls/shared/LitKey.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QWindow;

// The lamp over a Tap key: the lit key face, shown for the first
// min(period / 2, 0.12 s) of every period counted from the anchor on the
// TapClock, dark for the rest. One timer fires at the next edge; none runs
// while the lamp is hidden or its window is not exposed (DORVEL_SNAPSHOT
// keeps it running for screenshots). With DORVEL_TAPLIT the face shows
// steadily whenever a blink is set but does not run. Without a period it
// stays dark. It takes no mouse events.
class TapBlink : public QWidget {
    Q_OBJECT
public:
    TapBlink(LitKey::Face face, QWidget* parent = nullptr);

    // Restarts only when the period or the anchor changed.
    void setBlink(double period, double anchor);
    double period() const { return period_; }
    double anchor() const { return anchor_; }
    // Whether the lit face shows now, and whether a blink runs.
    bool lit() const { return lit_; }
    bool running() const { return timer_.isActive(); }
    void restart();

    // The lamp's phase at `now`: lit, and the time of its next edge.
    static bool litAt(double now, double period, double anchor);
    static double nextEdge(double now, double period, double anchor);
    static bool assumeVisible();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void setLit(bool lit);

    LitKey::Face face_;
    double period_ = 0;
    double anchor_ = 0;
    bool lit_ = false;
    QTimer timer_;
    QPointer<QWindow> watched_;
};
