/*
 * Builds the panel once, in the constructor, out of controls that each carry a console address and
 * work on the shared MixerModel. The widgets keep no copy of a console value: a press or turn goes
 * to the model, and what they show is read back from it. Values that have not arrived count as
 * unknown and are drawn dimmed or unticked. The static text functions turn a knob's normalised
 * value, 0 to 1, into the figure shown under it. Because lambdas and controls hold on to the
 * model, it has to outlive the panel.
 */
#include "utility/X32MonitorPanel.h"

#include "console/Law.h"
#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/Knob.h"
#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "controls/shared/PlainTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "tools/EnumMenu.h"
#include "tools/LitPair.h"
#include "tools/LitToggle.h"
#include "tools/ToolLayout.h"
#include "tools/UnknownNote.h"
#include "x32/X32Tools.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel* x32MonHeading(const QString& text, qreal size = 13)
{
    return ToolLayout::label(text, size, QFont::Bold, Theme::text);
}

QLabel* x32MonCaption(const QString& text)
{
    return ToolLayout::label(text, 12, QFont::DemiBold, Theme::detail::white(0.75));
}

// `reset` is a normalised value like the knob's own, not decibels or hertz; nullopt gives the knob
// no reset value.
Knob* x32MonKnob(MixerModel& m, const QString& address, const QString& title, double size,
                 std::optional<double> reset, std::function<QString(double)> format)
{
    return new Knob(m, address, Knob::Options { title, Theme::accent, size, reset, std::move(format) });
}

// A plain child widget does not paint its palette's Window colour by itself, so without the
// auto-fill the one-pixel rule would be invisible.
QWidget* x32MonDivider()
{
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette p = rule->palette();
    p.setColor(QPalette::Window, Theme::line);
    rule->setPalette(p);
    return rule;
}

} // namespace

// ---- check row ------------------------------------------------------------------

X32MonitorPanel::Check::Check(MixerModel& model, const QString& title, QString address, QWidget* parent)
    : QAbstractButton(parent)
    , model_(&model)
    , address_(std::move(address))
    , watch_(this, [this] { refresh(); })
{
    setText(title);
    setToolTip(PlainTip::of(address_));
    setCursor(Qt::PointingHandCursor);
    // The press only asks the model to toggle; the tick is drawn from the model's value, not from
    // a state of the button. When the toggle is refused the row stays as it was and the tip tells
    // why.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (model_ && !model_->toggle(address_))
            EditRefusalTip::tell(this, *model_);
    });
    // The first call sets the enabled state and makes the first observed reads; later calls come
    // from the tracker.
    refresh();
}

// Asks known() before reading, so a value still missing counts as unticked, as does a model that
// is gone.
bool X32MonitorPanel::Check::ticked() const
{
    return model_ && model_->known(address_) && model_->i(address_) != 0;
}

// Reads inside the scope are the ones the tracker follows. The result of ticked() is dropped on
// purpose: the call is there so that a change of the value itself, not just its arrival, leads to
// a repaint.
void X32MonitorPanel::Check::refresh()
{
    ObservationScope scope(watch_);
    const bool known = model_ && model_->known(address_);
    setEnabled(known);
    (void)ticked();
    update();
}

// 16 for the box, 8 for the gap and 2 spare after the text. The font and the text start at 24 have
// to match paintEvent, or the title is cut off.
QSize X32MonitorPanel::Check::sizeHint() const
{
    const QFont f = ControlFonts::font(12.5, QFont::Medium);
    return QSize(16 + 8 + QFontMetrics(f).horizontalAdvance(text()) + 2, 20);
}

void X32MonitorPanel::Check::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    // The 1.2 wide pen reaches 0.6 beyond the path on each side, so a 14.8 square set in by 0.6
    // covers exactly 16. In a row 20 high the path's top lies at 2.6.
    const QRectF box(0.6, (height() - 16) / 2.0 + 0.6, 14.8, 14.8);
    p.setPen(QPen(Theme::detail::white(0.55), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Card::plate(box, 3));
    if (ticked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawPath(Card::plate(box.adjusted(3, 3, -3, -3), 2));
    }
    p.setFont(ControlFonts::font(12.5, QFont::Medium));
    QColor ink = Theme::text;
    ink.setAlphaF(ink.alphaF() * 0.85f);
    p.setPen(ink);
    p.drawText(QRectF(24, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- panel ------------------------------------------------------------------------

X32MonitorPanel::X32MonitorPanel(MixerModel& model, QWidget* parent)
    : QWidget(parent)
    , m_(model)
{
    namespace S = X32::Solo;
    setObjectName(QStringLiteral("X32MonitorPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SectionTitle(L10n::text(QStringLiteral("Monitor · 솔로"))));

    QList<QWidget*> options { x32MonHeading(QStringLiteral("Solo Options")) };
    const std::pair<const char*, QString> checks[] = {
        { "Exclusive (last)", S::exclusive() },  { "Solo follows Select", S::followSel() },
        { "Select follows Solo", S::followSolo() }, { "Channel Solo AFL", S::chMode() },
        { "Mixbus Solo AFL", S::busMode() },     { "DCA Solo AFL", S::dcaMode() },
        { "Use DIM for PFL", S::dimPFL() },      { "Use Master Fader", S::masterCtrl() },
    };
    // The order of the table is the order on screen. fromLatin1 is enough because the titles are
    // plain ASCII.
    for (const auto& [title, address] : checks)
        options << check(QString::fromLatin1(title), address);
    QWidget* optionColumn = ToolLayout::column(options, 6);
    optionColumn->setFixedWidth(210);

    QWidget* keys = ToolLayout::row({ new LitToggle(model, QStringLiteral("Dim"), S::dim(), LitKey::amber, 32),
                                      new LitToggle(model, QStringLiteral("Mono"), S::mono(), LitKey::amber, 32),
                                      new LitToggle(model, QStringLiteral("Delay"), S::delay(), LitKey::amber, 32),
                                      new LitToggle(model, QStringLiteral("Mute"), S::mute(), LitKey::red, 32) },
                                    6);
    // The reset values are normalised: 0.5 on Source Trim is 36 × 0.5 − 18 = 0 dB, and Monitor
    // Level returns to the fader position of 0 dB. Dim Att and Delay have no reset value.
    QWidget* knobs = ToolLayout::row(
        { x32MonKnob(model, S::dimAtt(), QStringLiteral("Dim Att"), 50, std::nullopt, &dimAttText),
          x32MonKnob(model, S::sourceTrim(), QStringLiteral("Source Trim"), 50, 0.5, &sourceTrimText),
          x32MonKnob(model, S::level(), QStringLiteral("Monitor Level"), 50, Law::faderValue(0), &levelText),
          x32MonKnob(model, S::delayTime(), QStringLiteral("Delay"), 50, std::nullopt, &delayText) },
        18, true);
    QLabel* sourceLabel = ToolLayout::label(QStringLiteral("Monitor Source"), 12.5, QFont::DemiBold, Theme::text);
    QWidget* source = ToolLayout::row({ sourceLabel, new EnumMenu(model, S::source(), X32::soloSources(), 130) }, 8);
    QWidget* controls = ToolLayout::column({ keys, knobs, source }, 10);
    column->addWidget(ToolLayout::row({ optionColumn, controls }, 22, true, true));

    column->addWidget(x32MonDivider());
    column->addWidget(new SectionTitle(QStringLiteral("Talkback")));
    auto* enable = new LitToggle(model, L10n::text(QStringLiteral("Talkback 사용")), X32::talkEnable(), LitKey::amber, 32);
    enable->setToolTip(PlainTip::of(
        L10n::text(QStringLiteral("{0} — 토크백 마이크 쓰기 (말하기는 Talk A · B)"), X32::talkEnable())));
    QWidget* talkSource = ToolLayout::row(
        { ToolLayout::label(QStringLiteral("Source"), 12.5, QFont::DemiBold, Theme::text),
          new EnumMenu(model, X32::talkSource(), X32::talkSources(), 80) },
        6);
    column->addWidget(
        ToolLayout::row({ ToolLayout::column({ enable, talkSource }, 8), talk(QStringLiteral("A")), talk(QStringLiteral("B")) },
                        20, true, true));

    column->addWidget(x32MonDivider());
    column->addWidget(oscillator());

    // The main text starts empty and is set by the followed function below; the second text, with
    // addresses and ranges, stays fixed.
    auto* note = new UnknownNote(QString(), L10n::text(QStringLiteral("주소 /config/solo/… · /config/talk/…. 범위: "
                                                                     "Source Trim ±18 dB · Dim −40~0 dB · 솔로 Delay "
                                                                     "0.3~500 ms, 토크백 보낼 곳 비트(destmap) 순서 = "
                                                                     "Bus 1~16 · LR · M/C")));
    note->setObjectName(QStringLiteral("X32MonitorNote"));
    // The note follows whether the monitor source has arrived.
    ToolLayout::follow(note, [m = &m_, label = note->label()] {
        label->setText(m->known(X32::Solo::source())
                           ? L10n::text(QStringLiteral("헤드폰 · 모니터 출력의 솔로 설정과 토크백"))
                           : L10n::text(QStringLiteral("아직 믹서에서 읽지 않은 값(–)은 바꿀 수 없습니다.")));
    });
    column->addWidget(note);
    column->addStretch(1);
}

QWidget* X32MonitorPanel::check(const QString& title, const QString& address)
{
    return new Check(m_, title, address);
}

// Builds one talkback block; `ab` is "A" or "B" and goes into the addresses, titles and object
// names alike. All destination keys share a single integer, the destmap mask, with one bit per
// destination. The lambdas capture the model pointer and a copy of the address rather than the
// panel.
QWidget* X32MonitorPanel::talk(const QString& ab)
{
    MixerModel* m = &m_;
    const QString dest = X32::talk(ab, QStringLiteral("destmap"));
    auto* talkKey = new LitToggle(m_, QStringLiteral("Talk ") + ab, X32::talkStat(ab), LitKey::red, 28);
    const QString stat = X32::talkStat(ab);
    talkKey->setToolTip(PlainTip::of(L10n::text(QStringLiteral("{0} — 토크백 {1} 말하기 (콘솔 TALK {2} 단추)"), stat, ab, ab)));
    Knob* talkLevel = x32MonKnob(m_, X32::talk(ab, QStringLiteral("level")), QStringLiteral("Level"), 34, Law::faderValue(0), {});
    // Room for the value line under the small face.
    talkLevel->setMinimumWidth(64);
    QWidget* keys = ToolLayout::row(
        { talkKey, new LitToggle(m_, QStringLiteral("Dim"), X32::talk(ab, QStringLiteral("dim")), LitKey::amber, 28),
          new LitToggle(m_, QStringLiteral("Latch"), X32::talk(ab, QStringLiteral("latch")), LitKey::amber, 28),
          talkLevel },
        6);
    QList<QWidget*> cells;
    const QStringList names = X32::talkDest();
    // A name's position in talkDest() is its bit number, counted from 0: the first name is bit 0,
    // the third is bit 2 with the value 4. Reordering that list would route talkback to other
    // destinations.
    for (int bit = 0; bit < names.size(); ++bit) {
        QString title = names[bit];
        title.remove(QStringLiteral("Bus "));
        // The shift binds tighter than the &, so this tests one bit: a mask of 5 (binary 101)
        // lights the keys of bits 0 and 2. An unknown mask lights none.
        auto* key = new LitKey(title, [m, dest, bit] { return m->known(dest) && (m->i(dest) >> bit & 1); },
                               LitKey::amber, 22, 10.5, 1, 0);
        key->setObjectName(QStringLiteral("TalkDest%1%2").arg(ab).arg(bit));
        key->setFixedWidth(44);
        // The whole mask is written each time, and the XOR flips just this key's bit so the other
        // destinations stay: pressing bit 1 turns 5 into 7, pressing it again turns 7 back into 5.
        connect(key, &QAbstractButton::clicked, key, [m, dest, bit, key] {
            // The mask as last drawn; before it arrives the write gate refuses.
            if (!m->programmaticWrite(dest, OSC::Arg::i(m->i(dest) ^ (1 << bit))))
                EditRefusalTip::tell(key, *m);
        });
        cells << key;
    }
    QWidget* grid = ToolLayout::grid(cells, 6, 3, 3);
    grid->setObjectName(QStringLiteral("TalkDest") + ab);
    // Six keys of 44 and five gaps of 3 make 279. The figures repeat the key width and the grid's
    // columns and spacing above, so they have to change together. The block's minimum width below
    // then becomes 279, not 270.
    grid->setFixedWidth(6 * 44 + 5 * 3);
    grid->setToolTip(PlainTip::of(L10n::text(
        QStringLiteral("토크백 {0} 보낼 곳 ({1}): 비트 1~16 = Bus 1~16, 그다음 LR · M/C"), ab, dest)));
    // Unlit keys alone could mean an empty mask; the fading tells a mask that has not arrived from
    // one that is 0.
    ToolLayout::fade(grid, [m, dest] { return m->known(dest) ? 1.0 : 0.45; });
    QWidget* block = ToolLayout::column({ x32MonHeading(QStringLiteral("Talkback ") + ab), keys, grid }, 8);
    // At least 270 wide; the six key columns need a little more.
    block->setMinimumWidth(std::max(270, grid->width()));
    return block;
}

// Lays the oscillator's controls out in one row. The switch has an address apart from the settings
// and acts at once, hence the warning in its tooltip.
QWidget* X32MonitorPanel::oscillator()
{
    namespace O = X32::Osc;
    auto* on = new LitToggle(m_, QStringLiteral("Osc On"), O::on(), LitKey::red, 32);
    on->setToolTip(PlainTip::of(L10n::text(
        QStringLiteral("{0} — 오실레이터 ON: 지정 출력으로 테스트 신호가 즉시 나감. 출력 대상 · 레벨 확인"), O::on())));
    QWidget* onBox = ToolLayout::fixedWidth(on, 90);
    QWidget* type = ToolLayout::column({ x32MonCaption(QStringLiteral("Type")), new LitPair(m_, O::type(), O::types()) }, 6);
    QWidget* freq = ToolLayout::column({ x32MonCaption(QStringLiteral("Freq")), new LitPair(m_, O::fsel(), O::fsels()) }, 6);
    QWidget* dest = ToolLayout::column(
        { x32MonCaption(QStringLiteral("Destination")), new EnumMenu(m_, O::dest(), O::dests(), 120) }, 6);
    // The frequency resets invert frequencyText: log 50 / log 1000 is about 0.566 and gives 20 ×
    // 50 = 1000 Hz for F1, while log 5 / log 1000, about 0.233, gives 100 Hz for F2. The level
    // resets to −20 dB.
    QWidget* row = ToolLayout::row(
        { onBox, type, freq,
          x32MonKnob(m_, O::f1(), QStringLiteral("F1"), 44, std::log(50.0) / std::log(1000.0), &frequencyText),
          x32MonKnob(m_, O::f2(), QStringLiteral("F2"), 44, std::log(5.0) / std::log(1000.0), &frequencyText),
          x32MonKnob(m_, O::level(), QStringLiteral("Level"), 44, Law::faderValue(-20), &levelText), dest },
        18, false, true);
    QWidget* block = ToolLayout::column({ new SectionTitle(QStringLiteral("Oscillator")), row }, 10);
    block->setObjectName(QStringLiteral("X32Oscillator"));
    block->setToolTip(PlainTip::of(
        L10n::text(QStringLiteral("오실레이터 /config/osc/level · f1 · f2 · fsel · type · dest, 켜기 /-stat/osc/on"))));
    return block;
}

// The unit is chosen before rounding, so 999.6 still reads "1000 Hz" while 1000 reads "1.00k Hz".
QString X32MonitorPanel::hz(double hertz)
{
    if (hertz >= 1000)
        return QString::number(hertz / 1000, 'f', 2) + QStringLiteral("k Hz");
    return QString::number(hertz, 'f', 0) + QStringLiteral(" Hz");
}

// Linear from −40 dB at 0 to 0 dB at 1, so 0.5 reads "-20 dB"; the input is not clamped.
QString X32MonitorPanel::dimAttText(double v)
{
    return QString::number(40 * v - 40, 'f', 0) + QStringLiteral(" dB");
}

// Linear over ±18 dB. The sign is taken from the finished digits, and whatever has no minus gets a
// plus: 0.25 reads "-9.0 dB", 0.5 reads "+0.0 dB".
QString X32MonitorPanel::sourceTrimText(double v)
{
    const QString digits = QString::number(36 * v - 18, 'f', 1);
    return (digits.startsWith(QLatin1Char('-')) ? digits : QStringLiteral("+") + digits) + QStringLiteral(" dB");
}

QString X32MonitorPanel::levelText(double v)
{
    return Law::faderText(Law::faderDB(v)) + QStringLiteral(" dB");
}

// Linear from 0.3 to 500 ms, so 0.1 reads "50.3 ms". Zero, negative values and NaN fail the
// comparison and give 0.3; values above 1 stop at 500.
QString X32MonitorPanel::delayText(double v)
{
    const double ms = v > 0 ? 0.3 + 499.7 * std::min(v, 1.0) : 0.3;
    return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
}

// Logarithmic over three decades: 0 is 20 Hz, one third is 200 Hz, two thirds 2 kHz and 1 is 20
// kHz. The clamp keeps other input within those ends.
QString X32MonitorPanel::frequencyText(double v)
{
    return hz(20 * std::pow(1000.0, std::clamp(v, 0.0, 1.0)));
}
