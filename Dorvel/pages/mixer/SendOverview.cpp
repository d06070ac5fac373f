/*
 * Paints a strip's send levels as stacked bars and runs one callback when the picture is clicked.
 * Each paint reads the levels inside an observation scope, and the tracker's callback asks for the
 * next paint when something read there changes. The flat order of the groups is the shared index:
 * levels, layout rows and names are all looked up by it.
 */
#include "pages/mixer/SendOverview.h"

#include "controls/ControlFonts.h"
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
            // A missing address, a vanished model or a value not yet there adds an empty entry
            // instead of being skipped, so the result has exactly one entry per slot.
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
            // A value that is present but has no float form counts as 0, which paints no bar.
            out.emplace_back(f ? double(*f) : 0.0);
        }
    }
    return out;
}

void SendOverview::setNames(std::vector<QString> names)
{
    names_ = std::move(names);
    update();
}

void SendOverview::setScale(std::optional<double> scale)
{
    scale_ = scale;
    update();
}

// Rounds down to whole device pixels but never below one. For level 0.3, width 41 and scale 2, 39
// points are usable: 0.3 * 39 * 2 = 23.4, cut to 23 pixels, gives 11.5 points. A negative or
// non-finite level ends at the one-pixel minimum.
double SendOverview::barLength(double level, double w, double scale)
{
    // The scale is a divisor below, so zero, negative or non-finite values fall back to 1.
    const double s = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    const double usable = std::max(w - 2, 0.0);
    const double l = std::isfinite(level) ? std::min(level, 1.0) : 0.0;
    return std::max(std::trunc(l * usable * s) / s, 1 / s);
}

void SendOverview::paintEvent(QPaintEvent*)
{
    std::vector<std::optional<double>> lv;
    {
        // The scope closes before drawing starts, so only the level reads are tracked.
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
    QColor ink(Qt::white);
    ink.setAlphaF(0.6f);
    const QColor onBar(0, 0, 0, 200);
    for (const MixerSendOverviewLayout::Row& row : layout.rows) {
        p.fillRect(QRectF(0, row.y, w, row.height), OverviewColors::cellFill);
        const std::optional<double> level = size_t(row.index) < lv.size() ? lv[size_t(row.index)] : std::nullopt;
        QRectF bar;
        // Level 0 leaves just the cell background; the one-pixel minimum of barLength applies only
        // above 0.
        if (level && *level > 0) {
            // One device pixel stays free above and below the bar if the row is thicker than two.
            // At scale 2, a 3 point row gets an inset of 0.5 and a 2 point bar, while a 1 point
            // row is filled whole.
            const double inset = row.height > 2 / scale ? 1 / scale : 0.0;
            const QColor colour = size_t(row.group) < colors_.size() ? colors_[size_t(row.group)] : QColor(Qt::white);
            bar = QRectF(1, row.y + inset, barLength(*level, w, scale), row.height - 2 * inset);
            p.fillRect(bar, colour);
        }
        // A box says which send it is; a name that does not fit is left out
        // whole. Over the lit bar it is drawn dark, so it reads on the colour.
        const QString name = size_t(row.index) < names_.size() ? names_[size_t(row.index)] : QString();
        if (name.isEmpty() || row.height < namedHeight)
            continue;
        p.setFont(ControlFonts::font(std::min(row.height - 1, 10.5), QFont::DemiBold));
        const QRectF box(3, row.y, w - 6, row.height);
        if (p.fontMetrics().horizontalAdvance(name) > box.width())
            continue;
        const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
        p.save();
        // Without a bar the empty rectangle's right edge is 0, so the clip covers the whole row.
        // With one, this pass draws only beyond the bar and the next only on it, so a letter
        // crossing the edge changes colour there.
        p.setClipRect(QRectF(bar.right(), row.y, w, row.height));
        p.setPen(ink);
        p.drawText(box, flags, name);
        p.restore();
        if (!bar.isEmpty()) {
            p.save();
            p.setClipRect(bar);
            p.setPen(onBar);
            p.drawText(box, flags, name);
            p.restore();
        }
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
    // The exchange clears the press on release of any button, so go_ needs a left press here and a
    // left release still inside the widget.
    if (std::exchange(pressed_, false) && event->button() == Qt::LeftButton && rect().contains(event->pos()) && go_)
        go_();
}
