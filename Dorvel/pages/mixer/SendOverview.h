#pragma once

#include "observation/Observation.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MixerModel;

// All send levels of one strip as one picture: a thin horizontal bar per
// send, as long as its level, stacked in groups of one colour each, laid
// out on whole device pixels. The picture is one button: a click anywhere
// runs `go`. It never writes a value.
class SendOverview : public QWidget {
    Q_OBJECT
public:
    using Groups = std::vector<std::vector<std::optional<QString>>>;

    SendOverview(MixerModel& model, Groups groups, std::vector<QColor> colors, const QString& identifier,
                 std::function<void()> go, QWidget* parent = nullptr);

    const Groups& groups() const { return groups_; }
    const std::vector<QColor>& colors() const { return colors_; }
    // The level of every bar in order; none where nothing is to be drawn.
    // Observed reads.
    std::vector<std::optional<double>> levels();
    // The name of every bar in order ("Mtx 1", "FX 2"). A bar tall enough
    // to be read as a box carries its name at its right end; a thinner
    // one is a line of the picture.
    void setNames(std::vector<QString> names);
    const std::vector<QString>& names() const { return names_; }
    // The shortest bar that carries its name, in points.
    static constexpr double namedHeight = 9;
    // The drawing scale: the screen's, unless a test sets one.
    void setScale(std::optional<double> scale);

    // The lit length of a bar for `level` in a cell `w` wide at `scale`.
    static double barLength(double level, double w, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<MixerModel> model_;
    Groups groups_;
    std::vector<QColor> colors_;
    std::vector<QString> names_;
    std::function<void()> go_;
    ObservationTracker tracker_;
    std::optional<double> scale_;
    bool pressed_ = false;
};
