/*
 * Builds the equalizer card of a strip and rebuilds it when the strip or the layout differs from
 * the last build. Input channels get a low cut key under the graph and a frequency bar below,
 * which refresh() dims while the cut is off. Other strips get a painted list of their bands
 * instead; it reads its cells inside an observation scope, so a changed value schedules a repaint
 * without a rebuild. Two local widgets lay rounded corners over the graph.
 */
#include "pages/channel/ChEQSection.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/ValueText.h"
#include "controls/channel/ChCard.h"
#include "controls/channel/ChOnButton.h"
#include "controls/channel/ChVBar.h"
#include "controls/graph/EQGraph.h"
#include "controls/graph/LowCutKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Rounds the corners of the graph below it and draws its outline: the
// corners take the card's colour, so the graph looks clipped to them.
class EQGraphCorners : public QWidget {
public:
    explicit EQGraphCorners(QWidget* parent) : QWidget(parent)
    {
        // This widget covers the whole graph, so without the attribute it would take the mouse
        // events meant for the graph.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath outside;
        outside.addRect(r);
        QPainterPath inside;
        inside.addRoundedRect(r, 8, 8);
        // The path is the full rectangle minus the rounded one, so only the four corner slivers
        // are filled and the graph shows through the middle.
        p.fillPath(outside.subtracted(inside), Theme::panel);
        QPainterPath edge;
        // Moved in by half a pixel so that the 1 pixel pen, centred on the path, stays inside the
        // widget. The radius shrinks from 8 to 7.5 with it, which keeps the outline concentric
        // with the filled corners.
        edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        p.setPen(QPen(chOffLine(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(edge);
    }
};

// The graph with its corners laid over it, one size.
class EQGraphFrame : public QWidget {
public:
    EQGraphFrame(EQGraph* graph, QWidget* parent) : QWidget(parent), graph_(graph)
    {
        // The graph is created without a parent; from here on the frame owns it.
        graph->setParent(this);
        corners_ = new EQGraphCorners(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        graph_->setGeometry(rect());
        corners_->setGeometry(rect());
        // Both children fill the same rectangle, so stacking order alone keeps the corners visible
        // above the graph.
        corners_->raise();
    }

private:
    EQGraph* graph_;
    EQGraphCorners* corners_;
};

QString eqWaitText()
{
    return L10n::text(QStringLiteral("대기"));
}

} // namespace

ChBandList::ChBandList(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), tracker_(this, [this] { update(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows from the strip's band count and is set once; ChEQSection::build() makes a
    // new list for a new strip.
    setFixedHeight(sizeHint().height());
}

int ChBandList::bands(const Strip& strip)
{
    using K = Strip::Kind;
    switch (strip.kind()) {
    case K::ch:
    case K::fxrtn:
    case K::auxin:
    case K::aux: return 4;
    case K::bus:
    case K::mtx:
    case K::lr:
    case K::mono: return 6;
    // Kinds not named above count as one band, so the result is at least 1 and the gap count in
    // sizeHint() cannot go negative.
    default: return 1;
    }
}

QSize ChBandList::sizeHint() const
{
    const int n = bands(strip_);
    // There is one gap fewer than there are rows: 4 bands take 4 row heights and 3 gaps. Rounding
    // up keeps a fraction of a pixel from cutting the last row.
    return QSize(140, int(std::ceil(topPadding + n * rowHeight + (n - 1) * spacing)));
}

// Collects the texts of all bands and is meant to run inside the scope paintEvent() opens, so that
// the cells read here are recorded for the next repaint.
std::vector<ChBandList::Row> ChBandList::rows()
{
    const MixerProfile& profile = model_.profile();
    const QStringList& types = XR18::eqTypes();
    std::vector<Row> out;
    for (int n = 1; n <= bands(strip_); ++n) {
        // Band 2 of a strip has its cells under the strip's base plus "/eq/2/", followed by
        // "type", "f" or "g".
        const QString prefix = strip_.base() + QStringLiteral("/eq/") + QString::number(n) + QLatin1Char('/');
        Row row;
        // A type not heard yet reads as waiting, like the numbers beside it.
        const ParamBox::Value& type = model_.box(prefix + QStringLiteral("type")).v();
        const std::optional<int64_t> t = type ? type->asInt() : std::nullopt;
        // The index is checked against the list before use, so a missing or out-of-range type
        // shows the waiting text.
        row.type = t && *t >= 0 && *t < types.size() ? types[int(*t)] : eqWaitText();
        // Frequency and gain share one loop; each pair joins an address suffix to the field of
        // this row that receives the text.
        for (const auto& [suffix, text] : { std::pair { QStringLiteral("f"), &row.freq }, std::pair { QStringLiteral("g"), &row.gain } }) {
            const QString address = prefix + suffix;
            if (!model_.known(address)) {
                *text = eqWaitText();
                continue;
            }
            const ParamBox::Value& v = model_.box(address).v();
            // A known cell whose value does not read as a float is formatted as 0.
            const std::optional<float> f = v ? v->asFloat() : std::nullopt;
            *text = ValueText::of(address, f ? double(*f) : 0.0, profile);
        }
        out.push_back(row);
    }
    return out;
}

void ChBandList::paintEvent(QPaintEvent*)
{
    std::vector<Row> list;
    {
        // Only the reading needs the scope. The rows are copies of the texts, so the drawing below
        // runs without touching the model.
        ObservationScope scope(tracker_);
        list = rows();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(ControlFonts::font(11, QFont::Medium, true));
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.8f);
    const double w = width();
    for (size_t k = 0; k < list.size(); ++k) {
        const double y = topPadding + double(k) * (rowHeight + spacing);
        const double mid = y + rowHeight / 2;
        p.setPen(Qt::NoPen);
        // The remainder keeps the colour index within 0 to 5 whatever the row count.
        p.setBrush(Theme::band[k % 6]);
        p.drawEllipse(QRectF(0, mid - 3.5, 7, 7));
        p.setPen(ink);
        const double typeX = 7 + 6;
        p.drawText(QRectF(typeX, y, 34, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, list[k].type);
        const double gainX = w - 52;
        const double freqX = typeX + 34 + 6;
        // Frequency gets what is left between the type and gain columns: at a width of 140 it
        // starts at 53, gain starts at 88, and 29 remain after the gap of 6. A narrower widget may
        // leave nothing, hence the floor of 0.
        p.drawText(QRectF(freqX, y, std::max(gainX - 6 - freqX, 0.0), rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   list[k].freq);
        p.drawText(QRectF(gainX, y, 52, rowHeight), Qt::AlignRight | Qt::AlignVCenter, list[k].gain);
    }
}

ChEQSection::ChEQSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent, MeterHub* hub)
    : ChSection(model, strip, lay, parent), hub_(hub)
{
    sync();
}

double ChEQSection::graphHeight(const Strip& strip, const ChLayout& lay)
{
    // Input channels give up 32 for the low cut row, its height of 26 and the column spacing of 6,
    // both set again in build(): a side of 200 leaves a graph 168 high. The numbers in both places
    // have to agree.
    return strip.is(Strip::Kind::ch) ? lay.side - 26 - 6 : lay.side;
}

double ChEQSection::graphWidth(const Strip& strip, const ChLayout& lay)
{
    // A graph 168 high would be 232 wide, unless the card's inner width is smaller and caps it.
    return std::min(std::round(graphHeight(strip, lay) * 1.38), lay.inner);
}

double ChEQSection::lowCutBarWidth(double inner)
{
    // Half the inner width, held between 96 and 120: 200 gives 100, and 180 gives 96.
    return std::min(std::max(inner * 0.5, 96.0), 120.0);
}

double ChEQSection::lowCutHz(double value)
{
    return Law::log(value, 20, 400);
}

std::vector<ChMark> ChEQSection::lowCutMarks()
{
    std::vector<ChMark> marks;
    for (int f : { 400, 230, 140, 90, 60, 40, 20 }) {
        // Places a frequency on a logarithmic scale from 20 to 400 Hz, a ratio of 20: 90 Hz lies
        // at ln 4.5 / ln 20, about 0.50. The clamp absorbs rounding at the two ends.
        const double position = std::clamp(std::log(f / 20.0) / std::log(20.0), 0.0, 1.0);
        // The top mark has no text, and the lowest is the one that carries the unit.
        const QString label = f == 400 ? QString() : (f == 20 ? QStringLiteral("20 Hz") : QString::number(f));
        marks.push_back({ position, label });
    }
    return marks;
}

void ChEQSection::refresh()
{
    const Shape s { strip(), lay() };
    if (!built_ || *built_ != s)
        build(s);
    // The bar exists for input channels only. This step runs on every refresh and after a possible
    // rebuild, so it sets the fade on the current bar.
    if (freq_) {
        // The frequency only matters while the low cut is on.
        const ParamBox::Value& v = model().box(strip().base() + QStringLiteral("/preamp/hpon")).v();
        const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
        // A missing value dims the bar just as a low cut that is off does.
        freq_->setFade(n && *n != 0 ? 1.0 : 0.6);
    }
}

void ChEQSection::build(const Shape& s)
{
    built_ = s;
    MixerModel& m = model();
    const QString base = s.strip.base();
    const bool input = s.strip.is(Strip::Kind::ch);
    auto* card = new ChCard(m, QStringLiteral("Equalizer"), Page::eq, s.lay.pad);

    auto* top = new QWidget(card);
    top->setFixedHeight(int(std::lround(s.lay.top)));
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    graph_ = new EQGraph(m, s.strip, false, 20, nullptr, hub_);
    auto* frame = new EQGraphFrame(graph_, top);
    frame->setFixedSize(int(std::lround(graphWidth(s.strip, s.lay))), int(std::lround(graphHeight(s.strip, s.lay))));
    column->addWidget(frame, 0, Qt::AlignHCenter);
    on_ = new ChOnButton(m, QStringLiteral("Equalizer"), base + QStringLiteral("/eq/on"), Theme::accent);
    column->addWidget(on_, 0, Qt::AlignHCenter);
    // Reset on every build, since the strip may have changed from an input channel to one without
    // a low cut key.
    lowCut_ = nullptr;
    if (input) {
        auto* row = new QWidget(top);
        row->setFixedHeight(26);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        lowCut_ = new LowCutKey(m, base + QStringLiteral("/preamp/hpon"), Theme::band[2]);
        lowCut_->setFixedSize(40, 26);
        // A fixed English name, like the other labels of the card.
        auto* label = new QLabel(QStringLiteral("Low Cut"), row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(ControlFonts::font(13, QFont::Medium));
        QColor ink = Theme::text;
        ink.setAlphaF(ink.alphaF() * 0.82f);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ink);
        label->setPalette(palette);
        line->addStretch(1);
        line->addWidget(lowCut_);
        line->addWidget(label);
        line->addStretch(1);
        column->addWidget(row);
    }
    column->addStretch(1);
    card->content()->addWidget(top);

    // Exactly one of these two is set below; clearing both first keeps refresh() from using a bar
    // of the previous card.
    freq_ = nullptr;
    bandList_ = nullptr;
    if (input) {
        auto* bottom = new QWidget(card);
        auto* line = new QHBoxLayout(bottom);
        line->setContentsMargins(0, 0, 0, 0);
        ChVBar::Options o;
        o.address = base + QStringLiteral("/preamp/hpf");
        o.title = QStringLiteral("Frequency");
        o.marks = lowCutMarks();
        o.labelsLeading = false;
        o.look = ChVBar::Look::fill;
        o.color = Theme::band[2];
        o.origin = 0;
        o.reset = lowCutReset;
        o.format = [](double v) { return QString::number(lowCutHz(v), 'f', 0) + QStringLiteral(" Hz"); };
        freq_ = new ChVBar(m, o);
        freq_->setFixedWidth(int(std::lround(lowCutBarWidth(s.lay.inner))));
        line->addStretch(1);
        line->addWidget(freq_);
        line->addStretch(1);
        // The stretch factor gives the bar the height left under the fixed top block.
        card->content()->addWidget(bottom, 1);
    } else {
        bandList_ = new ChBandList(m, s.strip, card);
        card->content()->addWidget(bandList_);
        // The list has a fixed height, so this stretch takes up the remaining space and keeps the
        // list right under the top block.
        card->content()->addStretch(1);
    }
    setCard(card);
}
