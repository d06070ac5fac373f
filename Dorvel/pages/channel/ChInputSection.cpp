/*
 * Assembles the input card of one strip and remakes it when something its layout depends on has
 * changed. refresh() has read() gather the strip, sizes, gain range and mixer features into a
 * Shape, compares that with the Shape last built and calls build() if they differ; afterwards it
 * adjusts the fade of the USB trim. build() creates a fresh card, keeps pointers to its controls
 * in the members and passes the card to setCard(). The controls receive parameter addresses, so
 * values do not travel through this class on their way to the mixer. The static helpers hold the
 * arithmetic for widths, row heights and scale marks.
 */
#include "pages/channel/ChInputSection.h"

#include "controls/ChoiceMenu.h"
#include "controls/ControlFonts.h"
#include "controls/channel/ChCard.h"
#include "controls/channel/ChFmt.h"
#include "controls/channel/ChPreToggle.h"
#include "controls/channel/ChSquareToggle.h"
#include "controls/channel/ChVBar.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// The key rows of the input card, laid out by hand: each row keeps its
// height, and a 26-point key stays whole in a lower row by centring on the
// row's middle within the block.
class InputRowsBlock : public QWidget {
public:
    InputRowsBlock(double rowHeight, QWidget* parent) : QWidget(parent), rowHeight_(rowHeight) {}

    // Takes ownership by becoming the row's parent. The order of calls is the order from top to
    // bottom, and a row gets its geometry at the next resizeEvent().
    void addRow(QWidget* row)
    {
        row->setParent(this);
        rows_.push_back(row);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (size_t k = 0; k < rows_.size(); ++k) {
            // Rows are one height plus a gap of 5 apart. With a height of 20 in a block of 120,
            // the last row's middle is 4 * 25 + 10 = 110; its 26-point box would start at 97 and
            // is pulled up to 94 so it ends inside the block. The first row would start at -3 and
            // is moved to 0.
            const double centre = double(k) * (rowHeight_ + 5) + rowHeight_ / 2;
            const double h = std::max(rowHeight_, 26.0);
            // The inner max keeps the upper limit from going below zero in a block shorter than a
            // row, since std::clamp needs low <= high.
            const double y = std::clamp(centre - h / 2, 0.0, std::max(height() - h, 0.0));
            rows_[k]->setGeometry(0, int(std::lround(y)), width(), int(std::lround(h)));
        }
    }

private:
    // Kept unrounded, so rounding happens once a row and does not add up down the block.
    double rowHeight_;
    std::vector<QWidget*> rows_;
};

// Options shared by both trims: the stored 0…1 spans -18…+18 dB, so 0.5 is 0 dB and serves as both
// origin and reset.
ChVBar::Options inputTrimBar(const QString& address, const QString& title, const QColor& color)
{
    ChVBar::Options o;
    o.address = address;
    o.title = title;
    o.marks = ChInputSection::trimMarks();
    o.labelsLeading = false;
    o.look = ChVBar::Look::fill;
    o.color = color;
    o.origin = 0.5;
    o.reset = 0.5;
    // Clamped before scaling, so a stored value out of range reads as an end of the scale; 0.75
    // gives -18 + 27 = 9 dB.
    o.format = [](double v) { return ChFmt::db(-18 + 36 * std::clamp(v, 0.0, 1.0)); };
    return o;
}

} // namespace

ChInputSection::ChInputSection(MixerModel& model, const Strip& strip, const ChLayout& lay, QWidget* parent)
    : ChSection(model, strip, lay, parent)
{
    // Virtual calls made while the base constructor runs cannot reach this class's overrides, so
    // the first sync waits for this body.
    sync();
}

// The row is returned without a parent, so the caller has to adopt it, as addRow() does. A null
// toggle with an empty label gives a blank row of the same height.
QWidget* ChInputSection::row(ChSquareToggle* toggle, const QString& label, double height)
{
    auto* row = new QWidget;
    row->setFixedHeight(int(std::lround(std::max(height, 26.0))));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    if (toggle)
        line->addWidget(toggle, 0, Qt::AlignVCenter);
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, row);
        // build() finds the label by this object name; change both together.
        text->setObjectName(QStringLiteral("row-label"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(ControlFonts::font(13, QFont::Medium));
        QColor ink = Theme::text;
        ink.setAlphaF(ink.alphaF() * 0.82f);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ink);
        text->setPalette(palette);
        line->addWidget(text, 0, Qt::AlignVCenter);
    }
    line->addStretch(1);
    return row;
}

std::optional<QString> ChInputSection::link(const Strip& strip)
{
    if (!strip.is(Strip::Kind::ch) || strip.number() < 1)
        return std::nullopt;
    // Integer division brings both channels of a pair to the odd one: 7 and 8 each give 2 * 3 + 1
    // = 7. The check above matters because 0 would also come out as pair 1-2.
    const int64_t a = 2 * ((strip.number() - 1) / 2) + 1;
    return QStringLiteral("/config/chlink/") + QString::number(a) + QLatin1Char('-') + QString::number(a + 1);
}

double ChInputSection::rowHeight(const ChLayout& lay)
{
    // The 20 is the four gaps of 5 that resizeEvent() leaves between five rows: a top block of 170
    // gives rows of 30.
    return (lay.top - 20) / 5;
}

double ChInputSection::menuWidth(double inner, bool x32)
{
    // An X32 line also holds the position key, so more is taken off there: an inner width of 160
    // leaves 70 on an X32 and 104 otherwise.
    return x32 ? std::min(std::max(inner - 90, 48.0), 90.0) : std::min(std::max(inner - 56, 64.0), 110.0);
}

double ChInputSection::barWidth(double inner)
{
    // Half of what remains after the gap of 10 between the two bars: 170 gives 80. Below an inner
    // width of 138 the bars stop shrinking at 64.
    return std::min(std::max((inner - 10) * 0.5, 64.0), 96.0);
}

std::vector<ChMark> ChInputSection::gainMarks(double lo, double hi)
{
    const std::vector<int> line { 20, 12, 6, 0, -6, -12 };
    const std::vector<int> mic { 60, 48, 36, 24, 12, 0, -12 };
    std::vector<ChMark> marks;
    for (int g : hi <= 20 ? line : mic) {
        // Over -12…60 dB the mark for 24 sits at 36 / 72 = 0.5. Marks outside the range land on
        // its ends, and an empty range puts them at 0 instead of dividing by zero.
        const double position = hi > lo ? std::clamp((g - lo) / (hi - lo), 0.0, 1.0) : 0.0;
        marks.push_back({ position, g == 0 ? QString() : QString::number(g) });
    }
    return marks;
}

std::vector<ChMark> ChInputSection::trimMarks()
{
    std::vector<ChMark> marks;
    for (int g : { 18, 12, 6, 0, -6, -12, -18 }) {
        const QString label = g == 0 ? QString() : (g > 0 ? QStringLiteral("+") : QString()) + QString::number(g);
        marks.push_back({ (g + 18) / 36.0, label });
    }
    return marks;
}

ChSquareToggle* ChInputSection::rowKey(int row) const
{
    // These pointers belong to the card built last; a rebuild replaces them, so fetch them again
    // after a refresh.
    return row >= 0 && row < 4 ? keys_[size_t(row)] : nullptr;
}

QLabel* ChInputSection::rowLabel(int row) const
{
    return row >= 0 && row < 4 ? labels_[size_t(row)] : nullptr;
}

// Whatever build() depends on and can change has to be in the Shape, or a change to it will not
// cause a rebuild.
ChInputSection::Shape ChInputSection::read()
{
    MixerModel& m = model();
    const MixerProfile& profile = m.profile();
    Shape s;
    s.strip = strip();
    s.top = lay().top;
    s.inner = lay().inner;
    s.pad = lay().pad;
    s.usb = profile.usbAudio > 0;
    s.x32 = profile.isX32();
    s.headamp = m.headamp(strip());
    const auto [lo, hi] = m.gainRange(strip());
    s.lo = lo;
    s.hi = hi;
    s.phantom = m.phantomAddress(strip());
    const std::optional<InputGainControl> gain = m.inputGainControl(strip());
    // A strip with no gain control at all counts as not split.
    s.split = gain && gain->isTrim;
    s.inserts = profile.insertNames(strip());
    return s;
}

void ChInputSection::refresh()
{
    const Shape shape = read();
    if (!built_ || *built_ != shape)
        build(shape);
    // The USB trim shows whether the return it trims is switched on.
    if (shape.usb && secondBar_) {
        const ParamBox::Value& v = model().box(strip().base() + QStringLiteral("/preamp/rtnsw")).v();
        const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
        // A switch value that has not arrived counts as off, so the bar stays faded until a
        // non-zero value is known.
        secondBar_->setFade(n && *n != 0 ? 1.0 : 0.7);
    }
}

void ChInputSection::build(const Shape& s)
{
    built_ = s;
    MixerModel& m = model();
    const QString base = s.strip.base();
    const bool ch = s.strip.is(Strip::Kind::ch);
    auto* card = new ChCard(m, QStringLiteral("Channel Input"), Page::input, s.pad);
    // Cleared first because a card with a blank first row sets no key 0 and would otherwise keep
    // the pointer from the previous card.
    keys_ = {};
    labels_ = {};

    // Block 1: the key rows.
    const double rowH = rowHeight(lay());
    auto* rows = new InputRowsBlock(rowH, card);
    rows->setFixedHeight(int(std::lround(s.top)));
    auto square = [&](std::optional<QString> address, const QString& title, const QColor& color) {
        return new ChSquareToggle(m, std::move(address), { title, {}, false }, color, 40, 26);
    };
    auto keyRow = [&](int k, ChSquareToggle* key, const QString& label) {
        keys_[size_t(k)] = key;
        QWidget* line = row(key, label, rowH);
        labels_[size_t(k)] = line->findChild<QLabel*>(QStringLiteral("row-label"));
        rows->addRow(line);
    };
    // The USB return takes precedence over the delay. With neither, a blank row holds the place so
    // the rows below do not move up.
    if (s.usb)
        keyRow(0, square(base + QStringLiteral("/preamp/rtnsw"), QStringLiteral("USB"), Theme::accent), QStringLiteral("Return"));
    else if (s.x32)
        keyRow(0, square(ch ? std::optional<QString>(base + QStringLiteral("/delay/on")) : std::nullopt,
                      QStringLiteral("Δt"), Theme::accent),
            QStringLiteral("Delay"));
    else
        rows->addRow(row(nullptr, QString(), rowH));
    keyRow(1, square(s.phantom, QStringLiteral("48V"), Theme::mute), QStringLiteral("Phantom"));
    keyRow(2, square(base + QStringLiteral("/preamp/invert"), QStringLiteral("Ø"), Theme::solo), QStringLiteral("Polarity"));
    const QString side = !ch ? QString() : (s.strip.number() % 2 == 1 ? QStringLiteral("L") : QStringLiteral("R"));
    // For a strip other than a channel, link() gives no address and the key has an empty caption.
    keyRow(3, square(link(s.strip), side, Theme::accent), QStringLiteral("StereoLink"));

    // Row 5: the insert, its FX slot and (X32) its position.
    auto* insert = new QWidget;
    auto* insertLine = new QHBoxLayout(insert);
    insertLine->setContentsMargins(0, 0, 0, 0);
    insertSpacing_ = s.x32 ? 6 : 10;
    insertLine->setSpacing(insertSpacing_);
    insertKey_ = square(base + QStringLiteral("/insert/on"), QStringLiteral("FX"), Theme::band[0]);
    insertLine->addWidget(insertKey_, 0, Qt::AlignVCenter);
    insertMenu_ = new ChoiceMenu(m, base + QStringLiteral("/insert/sel"), s.inserts, menuWidth(s.inner, s.x32));
    insertLine->addWidget(insertMenu_, 0, Qt::AlignVCenter);
    insertPos_ = nullptr;
    if (s.x32) {
        insertPos_ = new ChPreToggle(m, base + QStringLiteral("/insert/pos"), L10n::text(QStringLiteral("인서트")));
        insertLine->addWidget(insertPos_, 0, Qt::AlignVCenter);
    }
    insertLine->addStretch(1);
    rows->addRow(insert);
    card->content()->addWidget(rows);

    // Block 2: the gain bar and the trim beside it.
    auto* bars = new QWidget(card);
    auto* barLine = new QHBoxLayout(bars);
    barLine->setContentsMargins(0, 0, 0, 0);
    barLine->setSpacing(10);
    const int width = int(std::lround(barWidth(s.inner)));
    ChVBar::Options gain;
    if (s.headamp)
        gain.address = XR18::headampGain(*s.headamp);
    gain.title = s.hi <= 20 ? QStringLiteral("Line Gain") : QStringLiteral("Mic Gain");
    gain.marks = gainMarks(s.lo, s.hi);
    gain.labelsLeading = true;
    gain.look = ChVBar::Look::fill;
    gain.color = Theme::accent;
    gain.origin = 0;
    // The position of 0 dB within the range: for -12…60 it is 12 / 72, about 0.17. If 0 dB lies
    // outside the range, the nearer end is used.
    gain.reset = s.hi > s.lo ? std::clamp((0 - s.lo) / (s.hi - s.lo), 0.0, 1.0) : 0.0;
    // The limits are captured by value because s refers to a local of refresh() that is gone when
    // the bar formats later.
    gain.format = [lo = s.lo, hi = s.hi](double v) { return ChFmt::db(lo + std::clamp(v, 0.0, 1.0) * (hi - lo)); };
    if (s.split)
        gain.unavailableText = QStringLiteral("분리");
    gainBar_ = new ChVBar(m, gain);
    gainBar_->setFixedWidth(width);
    gainBar_->setToolTip(
        s.headamp ? L10n::text(QStringLiteral("끌기 · 스크롤 · 두 번 = 0 dB"))
                  : L10n::text(QStringLiteral(
                      "채널의 HA 제어가 분리된 상태입니다. Gain Split 또는 내부 입력에서는 오른쪽 Trim을 사용하세요.")));
    barLine->addStretch(1);
    barLine->addWidget(gainBar_);
    // Stays null on a mixer with neither trim, which refresh() tests before setting the fade.
    secondBar_ = nullptr;
    if (s.usb)
        secondBar_ = new ChVBar(m, inputTrimBar(base + QStringLiteral("/preamp/rtntrim"), QStringLiteral("USB Trim"),
                                                Theme::accent));
    else if (s.x32)
        secondBar_ = new ChVBar(m, inputTrimBar(base + QStringLiteral("/preamp/trim"), QStringLiteral("Trim"), Theme::trim));
    if (secondBar_) {
        secondBar_->setFixedWidth(width);
        barLine->addWidget(secondBar_);
    }
    barLine->addStretch(1);
    card->content()->addWidget(bars, 1);
    setCard(card);
}
