/*
 * Turns an ArtWindow into lit text over the rack face. value() fetches one parameter's text from
 * the fixed function or the mixer model, pairText() and joined() add the labels, lines() orders
 * the result, and paintEvent() lays those lines out as a stacked column or a single row. lines()
 * and paintEvent() branch on the same isTall(), header and title tests, so a change to the order
 * in one has to be made in the other. Painting runs inside an observation scope, which is how
 * model changes lead to a repaint.
 */
#include "rack/ArtWindowView.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "rack/RackPaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ArtWindowView::ArtWindowView(MixerModel& m, int slot, FXType type, ArtWindow window, double k, Fixed fixed,
                             QWidget* parent)
    : QWidget(parent), m_(&m), slot_(slot), type_(std::move(type)), window_(std::move(window)), k_(k),
      fixed_(std::move(fixed)), tracker_(this, [this] { update(); })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // faceRect() needs window_ and k_, both set by now. With a parent the frame is rounded outward
    // to whole pixels, so no edge is cut; alone, there is no face to sit on and the size is
    // enough.
    if (parent)
        setGeometry(faceRect().toAlignedRect());
    else
        resize(faceRect().size().toSize());
}

QRectF ArtWindowView::faceRect() const
{
    // The margins come off before scaling, and a rect smaller than them gives zero instead of a
    // negative size. GATE (184, 33, 258 × 57) at k = 2 becomes 488 × 102 around (626, 123), so its
    // corner is (382, 72).
    const QRectF& r = window_.rect;
    const double w = std::max(r.width() - 14, 0.0) * k_;
    const double h = std::max(r.height() - 6, 0.0) * k_;
    return QRectF(k_ * r.center().x() - w / 2, k_ * r.center().y() - h / 2, w, h);
}

QSize ArtWindowView::sizeHint() const
{
    return faceRect().size().toSize();
}

QString ArtWindowView::value(int p) const
{
    if (p < 1 || p > int(type_.params.size()))
        return QString();
    const FXParam& param = type_.params[size_t(p - 1)];
    const QString address = FXTable::par(slot_, p);
    if (fixed_) {
        // List values are cut to a whole item number, 2.9 to 2, and NaN or infinity becomes 0;
        // other parameters go to text() as given.
        double v = fixed_(p);
        if (param.isList())
            v = std::isfinite(v) ? std::trunc(v) : 0.0;
        return param.text(v);
    }
    if (!m_ || !m_->known(address))
        return L10n::text(QStringLiteral("대기"));
    // A cell that is empty or does not convert to the expected type leaves v at 0, so the text of
    // 0 is shown.
    const ParamBox::Value& cell = m_->box(address).v();
    double v = 0;
    if (cell) {
        if (param.isList()) {
            if (const std::optional<int64_t> n = cell->asInt())
                v = double(*n);
        } else if (const std::optional<float> f = cell->asFloat()) {
            v = double(*f);
        }
    }
    return param.text(v);
}

QString ArtWindowView::pairText(const std::pair<QString, int>& pair) const
{
    const QString v = value(pair.second);
    return pair.first.isEmpty() ? v : pair.first + u' ' + v;
}

QString ArtWindowView::joined() const
{
    QStringList texts;
    for (const auto& pair : window_.values)
        texts << pairText(pair);
    return texts.join(QStringLiteral("  "));
}

QStringList ArtWindowView::lines() const
{
    QStringList out;
    const QString line = joined();
    if (isTall()) {
        if (window_.header)
            out << *window_.header;
        if (window_.title) {
            out << *window_.title;
            if (!line.isEmpty())
                out << line;
        } else {
            for (const auto& pair : window_.values)
                out << pairText(pair);
        }
    } else {
        if (window_.title)
            out << *window_.title;
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

QColor ArtWindowView::colour() const
{
    return window_.style == ArtWindow::Style::lcd ? QColor::fromRgbF(0.55f, 1.0f, 0.5f)
                                                  : QColor::fromRgbF(0.42f, 0.86f, 1.0f);
}

namespace {

QColor windowShade(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

void ArtWindowView::paintEvent(QPaintEvent*)
{
    // Must be in place before lines() reads the model, so that those reads are tracked and a later
    // change calls update().
    ObservationScope scope(tracker_);
    const QStringList shown = lines();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor c = colour();
    const double H = window_.rect.height();
    const double k = k_;
    const QRectF frame = rect();

    struct Row {
        QString text;
        QFont font;
        QColor colour;
        std::optional<RackPaint::Glow> glow;
    };
    std::vector<Row> rows;

    if (isTall()) {
        // i walks shown in the order lines() filled it; value() gives an empty text instead of
        // failing past the end. Sizes follow the unscaled art height times k: GATE at k = 1 has
        // 9.1 for the header, 17.1 for the title and 12.5 for the values.
        int i = 0;
        if (window_.header)
            rows.push_back({ shown.value(i++), RackPaint::monoFont(0.16 * H * k, QFont::DemiBold), windowShade(c, 0.7), {} });
        if (window_.title) {
            const double size = H * k * (window_.header ? 0.30 : 0.32);
            rows.push_back({ shown.value(i++), RackPaint::monoFont(size, QFont::Bold), c,
                             RackPaint::Glow { windowShade(c, 0.6), 2 * k } });
            if (i < shown.size())
                rows.push_back({ shown.value(i++), RackPaint::monoFont(0.22 * H * k, QFont::DemiBold), windowShade(c, 0.95), {} });
        } else {
            for (; i < shown.size(); ++i)
                rows.push_back({ shown.value(i), RackPaint::monoFont(0.26 * H * k, QFont::DemiBold), c,
                                 RackPaint::Glow { windowShade(c, 0.5), 1.5 * k } });
        }
        // A centred column, `k` apart; each line as tall as its font.
        double total = 0;
        std::vector<double> heights;
        for (const Row& r : rows) {
            // These must be the same width and 0.4 limit as given to text() below, or the row
            // heights would not fit the drawn font.
            const QFont f = RackPaint::fitted(r.text, r.font, frame.width(), 0.4);
            heights.push_back(QFontMetricsF(f).height());
            total += heights.back();
        }
        total += k * std::max(0, int(rows.size()) - 1);
        double y = frame.center().y() - total / 2;
        for (size_t n = 0; n < rows.size(); ++n) {
            const Row& r = rows[n];
            RackPaint::text(p, QRectF(frame.left(), y, frame.width(), heights[n]), r.text, r.font, 0.4,
                            Qt::AlignHCenter, r.colour, r.glow);
            y += heights[n] + k;
        }
        return;
    }

    // A short window: the title and the values in one centred row.
    const double gap = 6 * k;
    const QString title = window_.title.value_or(QString());
    const QString line = shown.isEmpty() ? QString() : (window_.title ? shown.value(1) : shown.value(0));
    QFont titleFont = RackPaint::monoFont(0.42 * H * k, QFont::Bold);
    QFont lineFont = RackPaint::monoFont(0.38 * H * k, QFont::DemiBold);
    double tw = title.isEmpty() ? 0 : QFontMetricsF(titleFont).horizontalAdvance(title);
    double lw = line.isEmpty() ? 0 : QFontMetricsF(lineFont).horizontalAdvance(line);
    const double between = (!title.isEmpty() && !line.isEmpty()) ? std::max(gap, 4 * k) : 0;
    const double room = frame.width() - between;
    // The gap keeps its width and the texts give way: with 232 of room and 290 of text the scale
    // is 0.8. Widths are scaled along with the fonts instead of being measured again.
    if (tw + lw > room && tw + lw > 0) {
        // Both shrink together, not below 40 % of their size.
        const double scale = std::max(0.4, room / (tw + lw));
        titleFont.setPointSizeF(titleFont.pointSizeF() * scale);
        lineFont.setPointSizeF(lineFont.pointSizeF() * scale);
        tw *= scale;
        lw *= scale;
    }
    double x = frame.center().x() - (tw + between + lw) / 2;
    // At the 0.4 floor the pair can still be wider than the frame; starting at the left edge then
    // keeps the beginning of the title in view.
    x = std::max(x, frame.left());
    if (!title.isEmpty()) {
        RackPaint::text(p, QRectF(x, frame.top(), std::min(tw + 1, frame.width()), frame.height()), title, titleFont,
                        1.0, Qt::AlignLeft, c, RackPaint::Glow { windowShade(c, 0.6), 2 * k });
        x += tw + between;
    }
    if (!line.isEmpty())
        RackPaint::text(p, QRectF(x, frame.top(), std::max(frame.right() - x, 0.0), frame.height()), line, lineFont,
                        0.4, Qt::AlignLeft, windowShade(c, 0.95), {});
}
