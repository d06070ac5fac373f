#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AutomixPopover;
class DCAAssignPopover;
class MixerModel;

// Two small numbered circles of a strip column: the DCA circle (lit while
// the strip belongs to a DCA, showing the DCA in focus or the lowest one)
// and, for channels that take part in automix, the automix circle (X or
// Y). A click on a circle opens its popover under it, where the
// membership is edited on the console.
class AssignCircles : public QWidget {
    Q_OBJECT
public:
    AssignCircles(MixerModel& model, Strip strip, QWidget* parent = nullptr);
    // Closes a popover it opened: it belongs to this strip column.
    ~AssignCircles() override;

    const Strip& strip() const { return strip_; }

    // What one circle shows (observed reads).
    struct Circle {
        QString text;
        bool lit = false;
        QString help;
        qreal opacity = 1;
        QString address;
    };
    // None when the strip has no DCA circle (DCA, matrix, Main LR, mono).
    std::optional<Circle> dcaCircle();
    // None when the strip takes no part in automix on this console.
    std::optional<Circle> automixCircle();
    // The circles' rectangles for the current width: DCA first, then automix.
    QRectF dcaRect();
    QRectF automixRect();
    // The gap between the two circles for a width: w − 34, within 0…6.
    static qreal spacing(qreal width);

    // Opens a popover under its circle (the click's action); null when the
    // strip has no such circle. The open popover, while it is open.
    DCAAssignPopover* openDca();
    AutomixPopover* openAutomix();
    DCAAssignPopover* dcaPopover() const { return dcaOpen_; }
    AutomixPopover* automixPopover() const { return amixOpen_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal diameter = 17;
    static constexpr qreal rowHeight = 18;
    static constexpr qreal unknownOpacity = 0.45;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Which { dca, automix };
    bool hasDca() const;
    bool hasAutomix();
    QRectF rectOf(Which which);
    std::optional<Which> circleAt(const QPointF& pos);
    void paintCircle(QPainter& painter, const QRectF& rect, const Circle& circle);

    QPointer<MixerModel> model_;
    Strip strip_;
    std::optional<Which> pressed_;
    QPointer<DCAAssignPopover> dcaOpen_;
    QPointer<AutomixPopover> amixOpen_;
    ObservationTracker tracker_;
};
