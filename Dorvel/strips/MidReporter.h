#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

// Keeps publishing where a view's first strip stands (ReportMid::value: the
// view's left edge in root coordinates plus half a slot when a slot width is
// given, else its middle; nothing while inactive, so an inactive view never
// overrides what another publishes), for the window chrome to line up with.
// Follows moves and resizes of the view and of everything around it.
class MidReporter : public QObject {
    Q_OBJECT
public:
    MidReporter(QWidget* view, bool active, std::optional<double> slot = std::nullopt);

    void setActive(bool active);
    void setSlot(std::optional<double> slot);
    const std::optional<double>& value() const { return value_; }

signals:
    void reported(std::optional<double> mid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch();
    void recompute();

    QPointer<QWidget> view_;
    bool active_;
    std::optional<double> slot_;
    std::optional<double> value_;
    std::vector<QPointer<QWidget>> watched_;
};
