/*
 * Draws a stereo level meter whose bars follow the meter stream. The FXMeter constructor lays out
 * the optional caption, the live canvas and the optional scale; the canvas reads a pair of levels
 * and hands it to FXLevelPair::draw() for each frame. Marks paints the scale's ticks and numbers
 * at heights from markY(). Bars and scale both turn decibels into a height through
 * SideScale::pos().
 */
#include "pages/fx/FXMeter.h"

#include "controls/ControlFonts.h"
#include "controls/canvas/DB2.h"
#include "controls/canvas/LayerKit.h"
#include "controls/canvas/LiveCanvasView.h"
#include "controls/meters/SideScale.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/Meters.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

const QColor FXLevelPair::hot = QColor::fromRgbF(1.0f, 0.55f, 0.2f);

void FXLevelPair::draw(LayerKit& kit, const QSizeF& size, float left, float right)
{
    const double w = size.width();
    const double h = size.height();
    kit.fillRounded(QRectF(0, 0, w, h), 2.5, Theme::well);
    // A width of 12 gives bars 4 wide, at 1.5 and 6.5: a gap of 1 between them and 1.5 at either
    // side. A width of 9 gives bars 2.5 wide.
    const double bw = (w - 4) / 2;
    const double ih = h - 3;
    const double bottom = h - 1.5;
    // Position 1 lies 1.5 below the top and position 0 lies 1.5 above the bottom. With h = 103,
    // position 0.5 is at 51.5.
    auto y = [&](double p) { return (1 - p) * ih + 1.5; };
    const double y10 = y(SideScale::pos(-10));
    const double y3 = y(SideScale::pos(-3));
    const float levels[2] = { left, right };
    // Every frame issues the same operations, an unlit segment as an empty
    // box: the well and the outline keep their layers, so a level change
    // repaints the bars that moved, not the whole meter.
    for (int index = 0; index < 2; ++index) {
        const float level = levels[index];
        const double p = SideScale::pos(level);
        // A NaN level fails this comparison too and counts as unlit. top then equals bottom, which
        // brings the segments down to zero height.
        const bool lit = level > -60 && p > 0;
        const double x = 1.5 + index * (bw + 1);
        const double top = lit ? y(p) : bottom;
        // Each colour covers its own stretch of the bar, cut off at top. When top lies between y3
        // and y10, green is full up to y10, yellow runs from y10 up to top, and the hot segment's
        // negative height is clamped to 0.
        const double green = std::max(top, y10);
        kit.fillRounded(QRectF(x, green, bw, std::max(0.0, bottom - green)), 0, Theme::meterGreen);
        const double yellow = std::max(top, y3);
        kit.fillRounded(QRectF(x, yellow, bw, std::max(0.0, y10 - yellow)), 0, Theme::meterYellow);
        kit.fillRounded(QRectF(x, top, bw, std::max(0.0, y3 - top)), 0, hot);
    }
    kit.strokeRounded(QRectF(0.5, 0.5, w - 1, h - 1), 2.5, QColor::fromRgbF(1, 1, 1, 0.1f), 1);
}

// The static dB scale beside the bars.
class FXMeter::Marks : public QWidget {
public:
    Marks(bool leading, QWidget* parent) : QWidget(parent), leading_(leading)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setMinimumWidth(22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const QFont font = ControlFonts::font(10, QFont::DemiBold, true);
        p.setFont(font);
        const QFontMetricsF fm(font);
        // The first and last marks of the scale get no tick. Writing k + 1 < size() avoids the
        // unsigned wrap that size() - 1 would have on an empty list.
        for (size_t k = 1; k + 1 < SideScale::marks.size(); ++k) {
            const float mark = SideScale::marks[k];
            const double y = markY(mark, height());
            // A leading scale stands left of the bars, so its ticks touch its right edge and the
            // numbers end 2 before them. At 22 wide the tick spans 17 to 22 and the text ends at
            // 15. The other side is the mirror image, with text starting at 7.
            const double x0 = leading_ ? w - 5 : 0;
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.45f), 1));
            p.drawLine(QPointF(x0, y), QPointF(x0 + 5, y));
            const QString text = QString::number(int(mark));
            const double tw = fm.horizontalAdvance(text);
            const double tx = leading_ ? w - 7 - tw : 7;
            p.setPen(QColor::fromRgbF(1, 1, 1, 0.65f));
            p.drawText(QRectF(tx, y - fm.height() / 2, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

private:
    bool leading_;
};

double FXMeter::markY(float db, double height)
{
    const double y = (1 - SideScale::pos(db)) * height;
    // Rounds to the nearest half, then adds a quarter: 10.6 becomes 10.5 and then 10.75.
    return std::round(y * 2) / 2 + 0.25;
}

// Without scale, caption_ and marks_ stay null, so callers of caption() and marks() must expect
// that.
FXMeter::FXMeter(int slot, bool out, bool scale, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), slot_(slot), out_(out), scale_(scale)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (scale) {
        caption_ = new QLabel(out ? QStringLiteral("OUT") : QStringLiteral("IN"), this);
        caption_->setTextFormat(Qt::PlainText);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setFont(ControlFonts::font(10.5, QFont::Bold));
        caption_->setFixedHeight(12);
        QPalette pal = caption_->palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, float(Theme::text.alphaF() * 0.6)));
        caption_->setPalette(pal);
        column->addWidget(caption_);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    bars_ = new LiveCanvasView(this, hub, clock);
    bars_->setFixedWidth(scale ? 12 : 9);
    LiveCanvasView* canvas = bars_;
    bars_->setCanvas<DB2>(
        [canvas, slot, out](const Meters& m) {
            if (const auto pair = m.fxLevel(slot, out, canvas->now()))
                return DB2 { pair->first, pair->second };
            // With no level to report for this slot, both bars get the floor value instead of
            // keeping their last reading.
            return DB2 { Meters::floor, Meters::floor };
        },
        0, [](LayerKit& kit, QSizeF size, const DB2& v) { FXLevelPair::draw(kit, size, v.a, v.b.value_or(Meters::floor)); });
    if (scale) {
        // The input meter has its scale on the left and the output meter on the right. The scale
        // takes the spare width, as the bars are fixed.
        marks_ = new Marks(!out, this);
        if (out) {
            row->addWidget(bars_);
            row->addWidget(marks_, 1);
        } else {
            row->addWidget(marks_, 1);
            row->addWidget(bars_);
        }
    } else {
        row->addWidget(bars_);
    }
    column->addLayout(row, 1);
    L10n::follow(this, [this, slot, out] {
        setToolTip(QStringLiteral("FX ") + QString::number(slot) + u' '
                   + L10n::text(out ? QStringLiteral("출력") : QStringLiteral("입력")) + QStringLiteral(" L · R"));
    });
}
