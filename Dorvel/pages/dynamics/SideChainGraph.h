#pragma once

#include "pages/dynamics/CachedGraph.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <utility>
#include <vector>

// The magnitude response of a gate's or compressor's key filter over
// 20 Hz … 20 kHz (low cut, high cut or band pass) with a marker at its
// frequency. Dimmed until the console has reported the filter type; grey
// while the filter is off.
class SideChainGraph : public CachedGraph {
    Q_OBJECT
public:
    SideChainGraph(MixerModel& model, QString prefix, const QColor& tint, QWidget* parent = nullptr);

    // The filter as the cells give it.
    struct Filter {
        bool typeKnown = false;
        int type = 6;        // index into the key filter types
        double fc = 990.9;   // Hz
        bool on = false;
    };
    static Filter read(MixerModel& model, const QString& prefix);

    // Magnitude (linear) of filter `type` at f / fc = r.
    static double magnitude(int type, double r);
    // The band-pass Q of a type (3 for a type outside the list).
    static double q(int type);
    // Where a frequency falls on a graph w wide, and a response in dB on one h high.
    static double xOf(double hz, double w);
    static double yOfDB(double db, double h);
    // The response line: one point per x from 0 to w.
    static std::vector<QPointF> response(int type, double fc, double w, double h);
    // The frequency labels and the x of each.
    static std::vector<std::pair<QString, double>> labels(double w);

    const QString& prefix() const { return prefix_; }
    void setPrefix(const QString& prefix);
    double shownOpacity() const { return opacity_; }

protected:
    void draw(QPainter& p, QSizeF size) override;
    void paintGrid(QPainter& p, QSizeF size) override;
    double pictureOpacity() const override { return opacity_; }

private:
    QString prefix_;
    QColor tint_;
    double opacity_ = 0.6;
};
