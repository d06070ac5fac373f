/*
 * Shows a parameter as a column of rows and writes the value of the row that is clicked. The real
 * values in vals are mapped to 0…1 by norm(), and the nearest one to the current position is lit.
 * Row geometry is in face coordinates, while the widget covers only the rows, so painting and hit
 * testing shift by the widget's corner. A press stores its row, and the tap that follows writes
 * it.
 */
#include "rack/RackLadder.h"

#include "rack/ArtLED.h"
#include "rack/FXPart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

RackLadder::RackLadder(MixerModel& m, QString address, FXParam param, FXLayout::Control c, double k,
                       std::optional<double> fixed, std::optional<QPointF> art, QWidget* parent)
    : ValueControl(m, parent), address_(std::move(address)), param_(std::move(param)), c_(std::move(c)), k_(k),
      fixed_(fixed), art_(art)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (frozen())
        setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needs the control, scale and art offset set above. The bounds are taken once, and the widget
    // gets them rounded outwards to whole pixels.
    bounds_ = faceBounds();
    setGeometry(bounds_.toAlignedRect());
}

double RackLadder::norm(const FXParam& param, double x)
{
    if (!param.lo || !param.hi)
        return x;
    const double lo = *param.lo;
    const double hi = *param.hi;
    double n = 0;
    // Equal ratios take equal distances: in a range of 20 to 20000, 200 lands at a third. The
    // negated tests also turn NaN away.
    if (param.k == QLatin1String("log")) {
        if (!(x > 0) || !(lo > 0) || !(hi > 0) || hi == lo)
            return 0;
        n = std::log(x / lo) / std::log(hi / lo);
    } else {
        if (hi == lo)
            return 0;
        // In a range of −60 to 0, −15 gives 45 / 60 = 0.75.
        n = (x - lo) / (hi - lo);
    }
    return std::isfinite(n) ? std::clamp(n, 0.0, 1.0) : 0.0;
}

double RackLadder::norm(double x) const
{
    return norm(param_, x);
}

int RackLadder::rows() const
{
    return c_.ys ? int(c_.ys->size()) : 0;
}

std::optional<int> RackLadder::selected() const
{
    const std::vector<double> vals = c_.vals.value_or(std::vector<double> {});
    if (vals.empty())
        return std::nullopt;
    // A lone value has no rival, so its row is lit whatever the parameter holds.
    if (vals.size() == 1)
        return 0;
    // The current value is already normalised, so vals go through norm() before the distances are
    // taken; in a log range, nearness is therefore judged on the log scale.
    const double v = fixed_ ? *fixed_ : valueOf(address_);
    int best = 0;
    double bestDistance = std::abs(norm(vals[0]) - v);
    for (int i = 1; i < int(vals.size()); ++i) {
        const double d = std::abs(norm(vals[size_t(i)]) - v);
        // Strictly nearer, so a tie keeps the earlier row: 0.5 between rows at 0.25 and 0.75
        // lights the first.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

QSizeF RackLadder::rowSize(int row) const
{
    if (art_)
        return QSizeF(ledDiameter(), ledDiameter());
    const QStringList sprites = c_.sprites.value_or(QStringList {});
    const bool lit = selected() == row;
    // The first picture is the unlit one, the second the lit one. Without a usable picture the
    // size is empty.
    const int pick = lit ? 1 : 0;
    if (pick < sprites.size()) {
        const QImage image = FXPart::image(sprites[pick]);
        if (!image.isNull())
            return QSizeF(k_ * image.width(), k_ * image.height());
    }
    return QSizeF();
}

QRectF RackLadder::rowRect(int row) const
{
    if (row < 0 || row >= rows())
        return QRectF();
    // All rows share one x and differ in y. On art the offset is added before scaling: k 2, art
    // (10, 20), x 5 and y 30 give the centre (30, 100).
    const double y = (*c_.ys)[size_t(row)];
    const double x = c_.x.value_or(0);
    QPointF centre = art_ ? QPointF(k_ * (art_->x() + x), k_ * (y + art_->y())) : QPointF(k_ * x, k_ * y);
    QSizeF s = rowSize(row);
    if (!art_) {
        // The hit area does not change with the lit row: the larger picture.
        const QStringList sprites = c_.sprites.value_or(QStringList {});
        for (int i = 0; i < std::min<int>(2, int(sprites.size())); ++i) {
            const QImage image = FXPart::image(sprites[i]);
            if (!image.isNull())
                s = s.expandedTo(QSizeF(k_ * image.width(), k_ * image.height()));
        }
    }
    return QRectF(centre.x() - s.width() / 2, centre.y() - s.height() / 2, s.width(), s.height());
}

QRectF RackLadder::hitRect(int row) const
{
    // A margin of 3 layout points makes small rows easier to hit. Where two areas overlap, rowAt
    // takes the row with the lower index.
    const double g = 3 * k_;
    return rowRect(row).adjusted(-g, -g, g, g);
}

QRectF RackLadder::faceBounds() const
{
    QRectF all;
    // The widget has to be large enough for the glow as well, since painting stops at its edges.
    const double glow = art_ ? 2 * ArtLED { true, ledDiameter(), ArtLED::red() }.glowRadius() : 0.0;
    for (int i = 0; i < rows(); ++i) {
        const QRectF r = hitRect(i).united(rowRect(i).adjusted(-glow, -glow, glow, glow));
        all = all.isNull() ? r : all.united(r);
    }
    return all;
}

std::optional<double> RackLadder::rowValue(int row) const
{
    const std::vector<double> vals = c_.vals.value_or(std::vector<double> {});
    if (row < 0 || row >= int(vals.size()))
        return std::nullopt;
    // norm() hands the raw value back when the parameter has no range; this clamp keeps the
    // written value within 0…1 even then.
    return std::clamp(norm(vals[size_t(row)]), 0.0, 1.0);
}

QString RackLadder::rowTooltip(int row) const
{
    const std::vector<double> vals = c_.vals.value_or(std::vector<double> {});
    const double x = row >= 0 && row < int(vals.size()) ? vals[size_t(row)] : 0.0;
    return param_.title() + QStringLiteral(": ") + param_.text(norm(x));
}

void RackLadder::clickRow(int row)
{
    if (frozen())
        return;
    if (const std::optional<double> v = rowValue(row))
        writeNow(address_, *v);
}

std::optional<int> RackLadder::rowAt(const QPointF& local) const
{
    // Uses the rounded corner the widget really sits at, not the exact one in bounds_, or hits
    // would be off by a fraction of a pixel.
    const QPointF face = local + bounds_.toAlignedRect().topLeft();
    for (int i = 0; i < rows(); ++i)
        if (hitRect(i).contains(face))
            return i;
    return std::nullopt;
}

bool RackLadder::acceptsPress(const QPointF& pos) const
{
    // tapped() is not told where the press was, so the row is kept here; the field is mutable
    // because this check is const.
    pressedRow_ = rowAt(pos);
    return pressedRow_.has_value();
}

void RackLadder::tapped(int)
{
    // Taking the row also clears it, so one press writes at most once.
    if (const std::optional<int> row = std::exchange(pressedRow_, std::nullopt))
        clickRow(*row);
}

bool RackLadder::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<int> row = frozen() ? std::nullopt : rowAt(help->pos());
        if (row)
            QToolTip::showText(help->globalPos(), rowTooltip(*row), this);
        else
            QToolTip::hideText();
        return true;
    }
    return ValueControl::event(event);
}

void RackLadder::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    const bool received = frozen() || known(address_);
    const std::optional<int> lit = selected();
    const int valueCount = c_.vals ? int(c_.vals->size()) : 0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(received ? 1.0 : 0.5);
    // From here on face coordinates can be drawn directly; it is the reverse of the shift in
    // rowAt.
    p.translate(-QPointF(bounds_.toAlignedRect().topLeft()));
    const QStringList sprites = c_.sprites.value_or(QStringList {});
    for (int i = 0; i < rows(); ++i) {
        const bool on = lit == i && i < valueCount;
        if (art_) {
            ArtLED { on, ledDiameter(), ArtLED::red() }.paint(p, rowRect(i).center());
            continue;
        }
        const int pick = on ? 1 : 0;
        if (pick >= sprites.size())
            continue;
        const QImage image = FXPart::image(sprites[pick]);
        if (image.isNull())
            continue;
        // The row's rectangle is grown to the larger of the two pictures, so the picture is drawn
        // at its own size about the shared centre instead of being stretched.
        const QSizeF s(k_ * image.width(), k_ * image.height());
        const QPointF c = rowRect(i).center();
        p.drawImage(QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()), image);
    }
}
