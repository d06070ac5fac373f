#include "pages/mixer/SendOverview.h"

#include "look/TestMark.h"
#include "model/MixerModel.h"
#include "pages/mixer/MixerSendOverviewLayout.h"
#include "pages/mixer/OverviewRows.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

SendOverview::SendOverview(MixerModel& model, Groups groups, std::vector<QColor> colors, const QString& identifier,
                           std::function<void()> go, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , groups_(std::move(groups))
    , colors_(std::move(colors))
    , go_(std::move(go))
    , tracker_(this, [this] { update(); })
{
    setToolTip(QStringLiteral("Sends"));
    setAccessibleName(QStringLiteral("Sends"));
    TestMark::set(this, { QStringLiteral("send-overview:") + identifier });
}

std::vector<std::optional<double>> SendOverview::levels()
{
    std::vector<std::optional<double>> out;
    for (const auto& group : groups_) {
        for (const std::optional<QString>& address : group) {
            if (!address || !model_) {
                out.emplace_back();
                continue;
            }
            const ParamBox::Value& v = model_->box(*address).v();
            if (!v) {
                out.emplace_back();
                continue;
            }
            const std::optional<float> f = v->asFloat();
            out.emplace_back(f ? double(*f) : 0.0);
        }
    }
    return out;
}

void SendOverview::setScale(std::optional<double> scale)
{
    scale_ = scale;
    update();
}

double SendOverview::barLength(double level, double w, double scale)
{
    const double s = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    const double usable = std::max(w - 2, 0.0);
    const double l = std::isfinite(level) ? std::min(level, 1.0) : 0.0;
    return std::max(std::trunc(l * usable * s) / s, 1 / s);
}

void SendOverview::paintEvent(QPaintEvent*)
{
    std::vector<std::optional<double>> lv;
    {
        ObservationScope scope(tracker_);
        lv = levels();
    }
    const double scale = scale_.value_or(devicePixelRatioF());
    std::vector<int> counts;
    for (const auto& group : groups_)
        counts.push_back(int(group.size()));
    const double w = width();
    const MixerSendOverviewLayout layout(counts, height(), scale);

    QPainter p(this);
    p.fillRect(rect(), OverviewColors::sendDivider);
    for (const MixerSendOverviewLayout::Row& row : layout.rows) {
        p.fillRect(QRectF(0, row.y, w, row.height), OverviewColors::cellFill);
        const std::optional<double> level = size_t(row.index) < lv.size() ? lv[size_t(row.index)] : std::nullopt;
        if (!level || !(*level > 0))
            continue;
        const double inset = row.height > 2 / scale ? 1 / scale : 0.0;
        const QColor colour = size_t(row.group) < colors_.size() ? colors_[size_t(row.group)] : QColor(Qt::white);
        p.fillRect(QRectF(1, row.y + inset, barLength(*level, w, scale), row.height - 2 * inset), colour);
    }
}

void SendOverview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    event->accept();
}

void SendOverview::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(pressed_, false) && event->button() == Qt::LeftButton && rect().contains(event->pos()) && go_)
        go_();
}
