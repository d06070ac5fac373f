#pragma once

#include "fx/FXParam.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class MixerModel;
class QMenu;

// The common ground of the rack's choice controls (sprites and buttons):
// one FX parameter read as an item index, a click and a context menu that
// write an index as a program write (not undoable), and a tooltip. Frozen
// (`fixed` set) the view draws that index and takes no input, shows no
// tooltip and is never dimmed.
class RackChoiceView : public QWidget {
    Q_OBJECT
public:
    const QString& address() const { return address_; }
    const FXParam& param() const { return param_; }
    bool frozen() const { return fixed_.has_value(); }

    // The item index shown: `fixed` rounded, else the console's integer (0
    // before it arrives).
    int value() const;
    bool received() const;

    // What a click writes now; none when it writes nothing.
    virtual std::optional<int> clickValue() const = 0;
    // The context menu's entries (choosing entry i writes i); empty: no menu.
    virtual QStringList menuEntries() const = 0;
    virtual QString tooltipText() const = 0;
    // The part that takes clicks, in the view's coordinates.
    virtual QRectF contentRect() const { return rect(); }

    // Does what a click does.
    void click();
    // The context menu as it would open (none without entries).
    std::unique_ptr<QMenu> menu();
    // Writes an index as a program write.
    void choose(int index);

protected:
    RackChoiceView(MixerModel& m, QString address, FXParam param, std::optional<double> fixed, QWidget* parent);

    ObservationTracker& tracker() { return tracker_; }
    MixerModel* model() const;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<MixerModel> m_;
    QString address_;
    FXParam param_;
    std::optional<double> fixed_;
    ObservationTracker tracker_;
    bool pressed_ = false;
};
