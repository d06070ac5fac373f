/*
 * Builds the source, delay and low cut columns of an input page as fresh widget trees whose
 * controls are bound to addresses made from the strip's base. Each bar gets a function from its
 * unit (dB, ms or Hz) to a 0…1 position and a text function that goes the other way, so the two
 * must be changed together. Code that reads the model under an ObservationScope is run again
 * through its tracker: the delay readout repaints, while the source column swaps its bar. The
 * lambdas hold a plain pointer to the model, which therefore has to outlive the widgets.
 */
#include "pages/input/X32ConfigPage.h"

#include "controls/ChoiceMenu.h"
#include "controls/ControlFonts.h"
#include "controls/graph/LowCutGlyph.h"
#include "l10n/L10n.h"
#include "look/KeyText.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/input/BigMenu.h"
#include "pages/input/InKey.h"
#include "pages/input/InLamp.h"
#include "pages/input/InToggleKey.h"
#include "pages/input/InputVBar.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

double x32Clamp(double x)
{
    // std::clamp hands NaN straight back, so values that are not finite are caught first. They all
    // become 0, positive infinity included.
    return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
}

// The sign is taken from the rounded digits, not from v: with one decimal, 0 gives "+0.0" and -6
// gives "-6.0".
QString x32Signed(double v, int decimals)
{
    const QString digits = QString::number(v, 'f', decimals);
    return digits.startsWith(QLatin1Char('-')) ? digits : QStringLiteral("+") + digits;
}

// Gives nothing both when the box holds no value yet and when its value is not an integer, so
// callers need a single check.
std::optional<int> x32IntOf(MixerModel& m, const QString& address)
{
    if (const ParamBox::Value& v = m.box(address).v())
        return v->asInt() ? std::optional<int>(int(*v->asInt())) : std::nullopt;
    return std::nullopt;
}

// A line of text read from the model while painting.
class X32LiveText : public QWidget {
public:
    X32LiveText(std::function<QString()> text, QFont font, QColor colour, double h)
        : text_(std::move(text)), font_(std::move(font)), colour_(colour), tracker_(this, [this] { update(); })
    {
        setFixedHeight(int(h));
        setMinimumWidth(60);
    }
    QString shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Opened before text_() runs, so that the boxes it reads are tracked and a later change
        // calls update().
        ObservationScope scope(tracker_);
        // Kept for shown(), which thus returns the text of the last paint and is empty before the
        // first one.
        shown_ = text_();
        QPainter p(this);
        p.setFont(font_);
        p.setPen(colour_);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown_);
    }

private:
    std::function<QString()> text_;
    QFont font_;
    QColor colour_;
    QString shown_;
    ObservationTracker tracker_;
};

// Scales the alpha the colour already has instead of replacing it: 0.5 times 0.9 gives 0.45. The
// colour comes by value, so a Theme colour passed in stays as it was.
QColor x32Alpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Installs the layout on the column, which then owns it. Top alignment keeps the rows packed when
// the column is taller than they need, so equal row heights line up between columns.
QVBoxLayout* x32Stack(QWidget* column, double gap)
{
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(gap));
    stack->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return stack;
}

// The source column: its bar is the gain of the headamp feeding the strip,
// or the trim when none does; it swaps when the headamp report changes.
class X32SourceColumn : public QWidget {
public:
    X32SourceColumn(const X32ConfigPage& page, double barH, double w)
        : page_(page), barH_(barH), w_(w), tracker_(this, [this] { follow(); })
    {
        setObjectName(QStringLiteral("sourceColumn"));
        stack_ = x32Stack(this, page.gap);
        stack_->addWidget(page.title(QStringLiteral("Source")), 0, Qt::AlignHCenter);
        // The lambda below captures this pointer because `page` is a reference that may be gone
        // once the constructor returns.
        MixerModel* model = &page.m;
        // Item names and the usable test are both looked up by the same index, so the order of
        // insrcNames() must match what insrcUsable() expects.
        auto* menu = new BigMenu(page.m, page.strip.base() + QStringLiteral("/config/insrc"),
                                 X32ConfigPage::sourceItems(model->profile().insrcNames()),
                                 [model](int i) { return model->profile().insrcUsable(i); }, std::min(w, 170.0));
        menu->setToolTip(L10n::text(
            QStringLiteral("입력 소스 (config/source) — 1~32 = IN, 33~38 = AUX, 39 · 40 = USB, 41~ = FX · 버스")));
        auto* menuRow = new QWidget;
        menuRow->setFixedHeight(int(page.keyH));
        auto* menuLine = new QHBoxLayout(menuRow);
        menuLine->setContentsMargins(0, 0, 0, 0);
        menuLine->addWidget(menu, 0, Qt::AlignCenter);
        stack_->addWidget(menuRow);
        // An empty row one key high. The other two columns have two such rows between title and
        // bar, so this one keeps the three bars level.
        auto* spacer = new QWidget;
        spacer->setFixedHeight(int(page.keyH));
        stack_->addWidget(spacer);
        // Builds the first bar. It has to come after the rows above, because follow() appends the
        // bar at the end of the stack.
        follow();
    }

private:
    // Rebuilds the bar when the headamp or its gain range changes. Both are read inside the scope,
    // so the tracker calls this again on the next change.
    void follow()
    {
        ObservationScope scope(tracker_);
        const std::optional<int> headamp = page_.m.headamp(page_.strip);
        const std::pair<double, double> range = page_.m.gainRange(page_.strip);
        // An unchanged pair keeps the existing bar. The test of bar_ matters on the first call,
        // when the default shown_ and range_ could already equal what was read.
        if (bar_ && shown_ == headamp && range_ == range)
            return;
        shown_ = headamp;
        range_ = range;
        if (bar_) {
            // Not deleted at once: the change may arrive inside the bar's own event.
            stack_->removeWidget(bar_);
            bar_->hide();
            bar_->setParent(nullptr);
            bar_->deleteLater();
        }
        bar_ = makeBar(headamp, range);
        stack_->addWidget(bar_, 0, Qt::AlignHCenter);
    }

    // Chooses between headamp gain and digital trim, then derives position, text and reset point
    // from the same lo and hi. Trim keeps the ±18 set here, and a headamp takes the range the
    // model reports.
    InputVBar* makeBar(std::optional<int> headamp, std::pair<double, double> range) const
    {
        InputVBar::Options o;
        o.width = w_;
        o.height = barH_;
        o.labelsLeft = true;
        o.fillActive = {};
        double lo = -18;
        double hi = 18;
        std::function<QString()> help;
        if (headamp) {
            lo = range.first;
            hi = range.second;
            o.address = XR18::headampGain(*headamp);
            o.title = QStringLiteral("Gain");
            o.marks = { { 60, QStringLiteral("60") }, { 48, QStringLiteral("48") }, { 36, QStringLiteral("36") },
                        { 24, QStringLiteral("24") }, { 12, QStringLiteral("12") }, { 0, {} },
                        { -12, QStringLiteral("-12") } };
            o.color = Theme::accent;
            // Headamps count from 1 in the code but from 000 in the tooltip: headamp 1 reads "000"
            // and 33 reads "032". The number is captured by value because the function runs again
            // later.
            help = [ha = *headamp] {
                return L10n::text(QStringLiteral("HA {0} 게인 (-12~+60 dB) — 드래그 · 스크롤 · 더블클릭 = 0 dB"),
                                  QStringLiteral("%1").arg(ha - 1, 3, 10, QLatin1Char('0')));
            };
        } else {
            o.address = page_.strip.base() + QStringLiteral("/preamp/trim");
            o.title = QStringLiteral("Trim");
            o.marks = { { 18, QStringLiteral("18") }, { 12, QStringLiteral("12") }, { 6, QStringLiteral("+6") },
                        { 0, {} },
                        { -6, QStringLiteral("-6") }, { -12, QStringLiteral("-12") }, { -18, QStringLiteral("-18") } };
            o.fillFromCenter = true;
            o.color = Theme::trim;
            help = [lo, hi] {
                return L10n::text(QStringLiteral("HA 제어 대상이 아닌 입력 — 디지털 트림 ({0}~+{1} dB)"),
                                  QString::number(int(lo)), QString::number(int(hi)));
            };
        }
        // Linear in dB: with a range of -12 to 60, 24 dB lands at (24 + 12) / 72 = 0.5. The test
        // of hi > lo avoids dividing by zero on an empty range.
        o.pos = [lo, hi](double d) { return hi > lo ? x32Clamp((d - lo) / (hi - lo)) : 0.0; };
        o.text = [lo, hi](double x) { return X32ConfigPage::gainText(lo, hi, x); };
        // The position of 0 dB: 0.5 for the trim, 12 / 72 or about 0.167 for -12 to 60. If 0 dB
        // lies outside the range, the nearer end is used.
        o.resetTo = hi > lo ? x32Clamp((0 - lo) / (hi - lo)) : 0.0;
        auto* bar = new InputVBar(page_.m, std::move(o));
        L10n::follow(bar, [bar, help] { bar->setToolTip(help()); });
        return bar;
    }

    // A copy, so the page passed to the constructor may be a temporary. The model inside it is
    // still a reference.
    X32ConfigPage page_;
    double barH_;
    double w_;
    QVBoxLayout* stack_;
    // Becomes null by itself if the bar is destroyed elsewhere, and follow() then builds a new
    // one.
    QPointer<InputVBar> bar_;
    std::optional<int> shown_;
    std::pair<double, double> range_;
    ObservationTracker tracker_;
};

} // namespace

std::optional<QString> X32ConfigPage::linkAddress() const
{
    QString kind;
    switch (strip.kind()) {
    case Strip::Kind::ch:
        kind = QStringLiteral("chlink");
        break;
    case Strip::Kind::bus:
        kind = QStringLiteral("buslink");
        break;
    case Strip::Kind::auxin:
        kind = QStringLiteral("auxlink");
        break;
    case Strip::Kind::mtx:
        kind = QStringLiteral("mtxlink");
        break;
    default:
        return std::nullopt;
    }
    // Pairs start at strip 1, so a lower number belongs to none.
    if (strip.number() < 1)
        return std::nullopt;
    // Integer division brings both strips of a pair to the odd one: 5 gives (4 / 2) * 2 + 1 = 5
    // and 6 gives (5 / 2) * 2 + 1 = 5, hence "5-6" for both.
    const int64_t a = ((strip.number() - 1) / 2) * 2 + 1;
    return QStringLiteral("/config/") + kind + QLatin1Char('/') + QString::number(a) + QLatin1Char('-')
        + QString::number(a + 1);
}

QWidget* X32ConfigPage::title(const QString& text) const
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ControlFonts::font(16, QFont::Bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, x32Alpha(Theme::text, 0.9));
    label->setPalette(palette);
    // A fixed height, whatever the font needs, keeps the rows below level across the columns.
    label->setFixedHeight(int(titleH));
    return label;
}

QWidget* X32ConfigPage::onKey(const QString& onAddress,
                              std::function<void(QPainter&, const QRectF&, const QColor&)> icon,
                              const QString& help) const
{
    auto* row = new QWidget;
    row->setFixedHeight(int(keyH));
    // `help` is copied into the function because the reference ends with this call, while the text
    // may be looked up again for another language.
    L10n::follow(row, [row, help] { row->setToolTip(L10n::text(help)); });
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new InToggleKey(m, onAddress, std::move(icon), QSize(52, int(keyH)), Theme::accent), 0,
                    Qt::AlignCenter);
    return row;
}

QWidget* X32ConfigPage::sourceColumn(double barH, double w) const
{
    return new X32SourceColumn(*this, barH, w);
}

QWidget* X32ConfigPage::delayColumn(double barH, double w) const
{
    // Only input channels get delay addresses; for other strips the column has the same rows, with
    // empty addresses.
    const bool channel = strip.is(Strip::Kind::ch);
    const QString base = strip.base();
    const QString on = channel ? base + QStringLiteral("/delay/on") : QString();
    const QString time = channel ? base + QStringLiteral("/delay/time") : QString();
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("delayColumn"));
    QVBoxLayout* stack = x32Stack(column, gap);
    stack->addWidget(title(QStringLiteral("Delay")), 0, Qt::AlignHCenter);
    stack->addWidget(onKey(on,
                           [](QPainter& p, const QRectF& r, const QColor& ink) {
                               p.setFont(ControlFonts::font(17, QFont::DemiBold));
                               p.setPen(ink);
                               p.drawText(r, Qt::AlignCenter, QStringLiteral("Δt"));
                           },
                           QStringLiteral("채널 딜레이 켜기 (/delay/on)")));
    MixerModel* model = &m;
    // Runs during painting, inside the scope of X32LiveText, so a new delay time repaints it. A
    // time not yet known shows the waiting text; one that is known but not a float goes on as no
    // value and shows the shortest distance.
    auto* readout = new X32LiveText(
        [model, time] {
            if (!model->known(time))
                return L10n::text(QStringLiteral("대기"));
            const ParamBox::Value& v = model->box(time).v();
            const std::optional<float> x = v ? v->asFloat() : std::nullopt;
            return delayDistance(x ? std::optional<double>(*x) : std::nullopt);
        },
        ControlFonts::font(13, QFont::Medium, true), x32Alpha(Theme::text, 0.75), keyH);
    readout->setObjectName(QStringLiteral("delayDistance"));
    stack->addWidget(readout);
    InputVBar::Options o;
    o.address = time;
    o.title = QStringLiteral("Delay");
    o.width = w;
    o.height = barH;
    o.labelsLeft = false;
    o.marks = { { 500, QStringLiteral("500") }, { 400, QStringLiteral("400") }, { 300, QStringLiteral("300") },
                { 200, QStringLiteral("200") }, { 100, QStringLiteral("100") }, { 0.3, QStringLiteral("0") } };
    // The scale starts at 0.3 ms, not at 0, which is why the lowest mark has the value 0.3
    // although its label says "0".
    o.pos = [](double ms) { return x32Clamp((ms - 0.3) / (500 - 0.3)); };
    o.text = [](double x) { return delayText(x); };
    o.resetTo = 0;
    // An unknown switch state counts as off.
    o.fillActive = [model, on] {
        const std::optional<int> v = x32IntOf(*model, on);
        return v && *v != 0;
    };
    o.color = Theme::accent;
    auto* bar = new InputVBar(m, std::move(o));
    L10n::follow(bar, [bar] { bar->setToolTip(KeyText::native(L10n::text(QStringLiteral("딜레이 0.3~500 ms (/delay/time) — 끌기 · ⌥ 미세 · 두 번 = 0.3 ms")))); });
    stack->addWidget(bar, 0, Qt::AlignHCenter);
    return column;
}

QWidget* X32ConfigPage::lowCutColumn(double barH, double w) const
{
    const QString base = strip.base();
    const QString on = base + QStringLiteral("/preamp/hpon");
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("lowCutColumn"));
    QVBoxLayout* stack = x32Stack(column, gap);
    stack->addWidget(title(QStringLiteral("Low Cut")), 0, Qt::AlignHCenter);
    stack->addWidget(onKey(on,
                           [](QPainter& p, const QRectF& r, const QColor& ink) {
                               LowCutGlyph::paintCentred(p, r, ink, 24);
                           },
                           QStringLiteral("로우컷 켜기 · 끄기")));
    auto* slopeRow = new QWidget;
    slopeRow->setFixedHeight(int(keyH));
    auto* line = new QHBoxLayout(slopeRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addStretch(1);
    auto* caption = new QLabel(QStringLiteral("Slope"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(ControlFonts::font(12.5, QFont::Medium));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, x32Alpha(Theme::text, 0.7));
    caption->setPalette(palette);
    line->addWidget(caption, 0, Qt::AlignVCenter);
    auto* slope = new ChoiceMenu(m, base + QStringLiteral("/preamp/hpslope"),
                                 { QStringLiteral("12"), QStringLiteral("18"), QStringLiteral("24") }, 56);
    slope->setToolTip(L10n::text(QStringLiteral("로우컷 기울기 dB/oct (/preamp/hpslope)")));
    line->addWidget(slope, 0, Qt::AlignVCenter);
    line->addStretch(1);
    stack->addWidget(slopeRow);
    MixerModel* model = &m;
    InputVBar::Options o;
    o.address = base + QStringLiteral("/preamp/hpf");
    o.title = QStringLiteral("Frequency");
    o.width = w;
    o.height = barH;
    o.labelsLeft = false;
    o.marks = { { 400, {} },
                { 230, QStringLiteral("230 Hz") },
                { 140, QStringLiteral("140 Hz") },
                { 90, QStringLiteral("90 Hz") },
                { 60, QStringLiteral("60 Hz") },
                { 40, QStringLiteral("40 Hz") },
                { 20, QStringLiteral("20 Hz") } };
    // Logarithmic from 20 to 400 Hz, a ratio of 20: 20 Hz gives 0, 90 Hz gives log(4.5) / log(20),
    // about 0.50, and 400 Hz gives 1. Zero and negative frequencies have no usable logarithm and
    // go to the bottom.
    o.pos = [](double f) { return f > 0 ? x32Clamp(std::log(f / 20) / std::log(20.0)) : 0.0; };
    o.text = [](double x) { return lowCutText(x); };
    // This is log(4) / log(20), the position of 80 Hz on the scale above. It must be worked out
    // again if the ends of the scale change.
    o.resetTo = 0.46275642631951835;
    o.fillActive = [model, on] {
        const std::optional<int> v = x32IntOf(*model, on);
        return v && *v != 0;
    };
    o.color = Theme::accent;
    stack->addWidget(new InputVBar(m, std::move(o)), 0, Qt::AlignHCenter);
    return column;
}

// Reverses the position function of the gain bar: with -12 to 60, x = 0.5 gives "+24.0 dB".
QString X32ConfigPage::gainText(double lo, double hi, double x)
{
    return x32Signed(lo + (hi - lo) * x32Clamp(x), 1) + QStringLiteral(" dB");
}

QString X32ConfigPage::delayText(double x)
{
    // 499.7 is the span from 0.3 to 500 ms, so 0 reads "0.3 ms" and 1 reads "500.0 ms".
    return QString::number(0.3 + 499.7 * x32Clamp(x), 'f', 1) + QStringLiteral(" ms");
}

QString X32ConfigPage::delayDistance(std::optional<double> x)
{
    // Sound covers about 0.343 m per ms. A missing, non-finite or non-positive x falls back to
    // 0.1029 m, which is 0.3 ms times 0.343. At x = 1 the result is 500 * 0.343 = 171.5 m, shown
    // as "562.7 ft · 171.50 m".
    const double metres = x && std::isfinite(*x) && *x > 0 ? (0.3 + 499.7 * std::min(*x, 1.0)) * 0.343 : 0.1029;
    const double feet = metres / 0.3048;
    return QString::number(feet, 'f', 1) + QStringLiteral(" ft · ") + QString::number(metres, 'f', 2)
        + QStringLiteral(" m");
}

QString X32ConfigPage::lowCutText(double x)
{
    // Reverses the logarithmic position: x = 0.5 gives 20 * √20, shown as "89 Hz".
    return QString::number(20 * std::pow(20.0, x32Clamp(x)), 'f', 0) + QStringLiteral(" Hz");
}

// The printed number is the index in the list, padded to two digits, so an entry left out or moved
// would renumber those after it. The first entry stays bare, and an empty list gives an empty
// menu.
QStringList X32ConfigPage::sourceItems(const QStringList& names)
{
    QStringList items;
    for (qsizetype i = 0; i < names.size(); ++i)
        items << (i == 0 ? names[i] : QStringLiteral("%1 : ").arg(i, 2, 10, QLatin1Char('0')) + names[i]);
    return items;
}
