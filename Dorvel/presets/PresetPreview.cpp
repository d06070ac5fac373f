/*
 * Turns a channel preset's stored values into a read-only widget of curve, band chips, value boxes
 * and notes. The static functions read and format the values and return plain structs or strings
 * without touching a widget; the constructor calls them once and wraps the results in labels.
 * Displayed numbers pass through num() and choices from a list through previewChoice(). Both rest
 * on PresetReading with the mixer family, so a value it refuses can end as a placeholder, a
 * question mark or a missing row. While building, the constructor records layout items in pieces_
 * from top to bottom, and pieces() turns them into rectangles on request.
 */
#include "presets/PresetPreview.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/PlainLabel.h"
#include "l10n/L10n.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"
#include "presets/PresetEQCurve.h"
#include "presets/PresetReading.h"
#include "presets/PresetRows.h"

#include "presets/DorPresetPlanner.h"
#include "xair/XR18Choices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Up to `most` fraction digits, trailing zeros dropped, in the user's locale.
QString previewFraction(double v, int most)
{
    // Rounds to full precision first; the loop then looks for the fewest digits that give the same
    // number. With most = 2, 3 stops at no digits and 2.5 at one, while 1.234 matches no shorter
    // form, so the loop runs out at two digits and shows 1.23.
    const double scale = std::pow(10.0, most);
    const double full = std::round(v * scale) / scale;
    int digits = 0;
    for (; digits < most; ++digits) {
        const double s = std::pow(10.0, digits);
        // Exact comparison works here: both sides are a whole number divided by a power of ten,
        // and 25 / 10 and 250 / 100 give the same double.
        if (std::round(v * s) / s == full)
            break;
    }
    return QLocale().toString(full, 'f', digits);
}

QString onOffText(bool on)
{
    return L10n::text(on ? QStringLiteral("켬") : QStringLiteral("끔"));
}

// Tells whether the key is stored at all, readable or not. compLines() relies on this to tell a
// refused ratio from a missing one.
bool previewHas(const DorPresetValues& values, const QString& key)
{
    return values.find(key) != values.end();
}

// A value stored as a number gives false, so a band or key filter whose type is a number is left
// out.
bool previewIsText(const DorPresetValues& values, const QString& key)
{
    const auto it = values.find(key);
    return it != values.end() && it->second.isText();
}

// Empty for a missing key and for a number alike; callers check previewIsText() first.
QString previewTextOf(const DorPresetValues& values, const QString& key)
{
    const auto it = values.find(key);
    return it != values.end() && it->second.isText() ? it->second.textValue() : QString();
}

// A choice as the apply reads it, stored as its index or as its name (any
// case): the list's own name; none when absent or refused.
std::optional<QString> previewChoice(const DorPresetValues& values, const QString& key, const QStringList& items,
                                     MixerFamily family)
{
    const std::optional<DorPresetPlanner::Reading> reading = PresetReading::read(values, key, family);
    // A reading without a whole-number argument and an index outside the list both end as none.
    // The range check must stay ahead of items.at(), which requires a valid index.
    const std::optional<int64_t> index = reading ? reading->arg.asInt() : std::nullopt;
    if (!index || *index < 0 || *index >= items.size())
        return std::nullopt;
    return items.at(qsizetype(*index));
}

QString gateModeName(const QString& mode)
{
    static const std::pair<const char*, const char*> names[] = {
        { "EXP2", "Exp 2:1" }, { "EXP3", "Exp 3:1" }, { "EXP4", "Exp 4:1" }, { "GATE", "Gate" }, { "DUCK", "Ducker" },
    };
    // An exact match is enough, since previewChoice() returns the list's own spelling whatever
    // case the preset used.
    for (const auto& [stored, shown] : names) {
        if (mode == QLatin1String(stored))
            return QString::fromLatin1(shown);
    }
    // A mode the table does not know is shown under its stored name rather than dropped.
    return mode;
}

QLabel* previewText(const QString& text, double size, QFont::Weight weight, const QColor& colour, bool digits,
                    QWidget* parent)
{
    return PlainLabel::make(text, size, weight, colour, parent, digits);
}

// A rounded well (radius 6) behind a box or a chip, read as one piece.
class PreviewWell : public QWidget {
public:
    explicit PreviewWell(QWidget* parent) : QWidget(parent) { LayoutMarks::markUnit(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Card::plate(QRectF(rect()), 6), Theme::well);
    }
};

// Makes one titled box. With no lines it still shows its title, so the three boxes keep their
// places whatever the preset holds.
QWidget* previewBox(const QString& title, const std::vector<PresetPreview::Line>& lines, QWidget* parent)
{
    auto* box = new PreviewWell(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(3);
    column->addWidget(previewText(title, 11, QFont::Bold, Theme::dim, false, box));
    for (const PresetPreview::Line& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(previewText(line.label, 11, QFont::Normal, Theme::dim, false, box));
        row->addStretch(1);
        // The stretch can shrink to nothing; this fixed gap still holds label and value apart in a
        // narrow box.
        row->addSpacing(4);
        const QColor colour = line.warn ? Theme::mute : line.dimmed ? Theme::faint : Theme::text;
        row->addWidget(previewText(line.value, 11.5, QFont::DemiBold, colour, true, box));
        column->addLayout(row);
    }
    // Keeps the rows at the top when a neighbouring box is taller.
    column->addStretch(1);
    return box;
}

QWidget* previewChip(const PresetPreview::BandChip& chip, QWidget* parent)
{
    auto* well = new PreviewWell(parent);
    auto* column = new QVBoxLayout(well);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(1);
    const QColor colour = chip.dimmed ? Theme::faint : Theme::text;
    column->addWidget(previewText(chip.title, 10.5, QFont::DemiBold, Theme::dim, false, well));
    column->addWidget(previewText(chip.frequency, 12, QFont::DemiBold, colour, true, well));
    column->addWidget(previewText(chip.gainQ, 11, QFont::Medium, colour, true, well));
    return well;
}

} // namespace

// Builds the text from the number, then k, sign and unit. In an English locale 2500 with Hz gives
// "2.5k Hz" and 80 gives "80 Hz"; with dB and plus, 3.5 gives "+3.5 dB" and -4 gives "-4 dB".
QString PresetPreview::num(const DorPresetValues& values, const QString& key, const QString& unit, MixerFamily family,
                           bool plus)
{
    const std::optional<double> d = PresetReading::number(values, key, family);
    // Absent, refused and non-finite values leave here, before a sign or unit could be attached to
    // the placeholder.
    if (!d || !std::isfinite(*d))
        return L10n::text(QStringLiteral("대기"));
    // Only the unit Hz switches to k. A caller that passes an empty unit gets the plain number
    // even from 1000 up.
    QString text = unit == QLatin1String("Hz") && *d >= 1000 ? previewFraction(*d / 1000, 2) + QLatin1Char('k')
                                                               : previewFraction(*d, 1);
    if (plus && *d > 0)
        text.prepend(QLatin1Char('+'));
    if (!unit.isEmpty())
        text += QLatin1Char(' ') + unit;
    return text;
}

// A stored low cut frequency is enough to show the curve without an eq section, and whether that
// filter is on is not asked.
bool PresetPreview::showsEQ(const DorPreset& preset)
{
    return preset.sections.contains(QStringLiteral("eq")) || previewHas(preset.values, QStringLiteral("/preamp/hpf"));
}

// Skipped bands leave no hole, and the others keep their own number: usable bands 1 and 3 give "EQ
// 1" and "EQ 3" side by side.
std::vector<PresetPreview::BandChip> PresetPreview::bandChips(const DorPresetValues& values, MixerFamily family)
{
    std::vector<BandChip> chips;
    for (int n = 1; n <= 4; ++n) {
        const QString base = QStringLiteral("/eq/") + QString::number(n);
        const QString typeKey = base + QStringLiteral("/type");
        // A band the apply would refuse the type of gets no chip.
        if (!previewIsText(values, typeKey) || !PresetReading::read(values, typeKey, family))
            continue;
        const QString type = previewTextOf(values, typeKey);
        const std::optional<double> g = PresetReading::number(values, base + QStringLiteral("/g"), family);
        const bool cut = type == QLatin1String("LCut") || type == QLatin1String("HCut");
        BandChip chip;
        chip.title = QStringLiteral("EQ %1 · %2").arg(n).arg(type);
        chip.frequency = num(values, base + QStringLiteral("/f"), QStringLiteral("Hz"), family);
        // The sign is asked for on the gain alone. A gain of 3.5 with a Q of 1.44 reads "+3.5 dB ·
        // Q 1.4", as num() keeps one decimal.
        chip.gainQ = num(values, base + QStringLiteral("/g"), QStringLiteral("dB"), family, true)
            + QStringLiteral(" · Q ") + num(values, base + QStringLiteral("/q"), QString(), family);
        // The two cut types work without a gain and are not dimmed. Other types dim at exactly 0
        // dB and when the gain cannot be read.
        chip.dimmed = !cut && (!g || *g == 0);
        chips.push_back(chip);
    }
    return chips;
}

// Adds rows only for what the preset holds, so the list can be empty.
std::vector<PresetPreview::Line> PresetPreview::inputLines(const DorPresetValues& v, MixerFamily family)
{
    std::vector<Line> lines;
    // Phantom power that is on sets warn, the third field. These brace lists fill Line by
    // position, so reordering its fields would swap warn and dimmed here.
    if (const std::optional<bool> phantom = PresetReading::isOn(v, QStringLiteral("#headamp/phantom"), family))
        lines.push_back({ QStringLiteral("48V"), onOffText(*phantom), *phantom, false });
    if (previewHas(v, QStringLiteral("#headamp/gain")))
        lines.push_back(
            { QStringLiteral("Gain"), num(v, QStringLiteral("#headamp/gain"), QStringLiteral("dB"), family, true) });
    // The switch decides what shows: on gives the frequency, or the placeholder when none is
    // stored, and off shows the off text even if a frequency is stored.
    if (const std::optional<bool> hpon = PresetReading::isOn(v, QStringLiteral("/preamp/hpon"), family))
        lines.push_back({ QStringLiteral("Low Cut"),
                          *hpon ? num(v, QStringLiteral("/preamp/hpf"), QStringLiteral("Hz"), family)
                                : onOffText(false) });
    // Comparing the optional with true drops a missing value as well as an off one, so the row
    // appears just for an inverted channel.
    if (PresetReading::isOn(v, QStringLiteral("/preamp/invert"), family) == true)
        lines.push_back({ QStringLiteral("Ø"), onOffText(true) });
    return lines;
}

std::vector<PresetPreview::Line> PresetPreview::gateLines(const DorPresetValues& v, MixerFamily family)
{
    std::vector<Line> lines;
    // Only this row dims when the gate is off; the detail rows keep their normal colour.
    if (const std::optional<bool> on = PresetReading::isOn(v, QStringLiteral("/gate/on"), family))
        lines.push_back({ QStringLiteral("Gate"), onOffText(*on), false, !*on });
    // The detail group shows whatever part of it the preset holds; a preset
    // that sets the threshold and range but leaves the mode keeps its card.
    bool detail = false;
    for (const char* key : { "/gate/mode", "/gate/thr", "/gate/range", "/gate/attack", "/gate/hold", "/gate/release" })
        detail = detail || previewHas(v, QLatin1String(key));
    // One stored key brings in the whole group. With only threshold and range stored, Mode, A · H
    // and Release still appear, filled with the placeholder.
    if (detail) {
        const QString none;
        const std::optional<QString> mode = previewChoice(v, QStringLiteral("/gate/mode"), XR18::gateModes(), family);
        lines.push_back({ QStringLiteral("Mode"), mode ? gateModeName(*mode) : L10n::text(QStringLiteral("대기")) });
        lines.push_back({ QStringLiteral("Thr"), num(v, QStringLiteral("/gate/thr"), QStringLiteral("dB"), family) });
        lines.push_back(
            { QStringLiteral("Range"), num(v, QStringLiteral("/gate/range"), QStringLiteral("dB"), family) });
        // The two times are formatted separately, so a missing one leaves the placeholder on its
        // own side of the dot.
        lines.push_back({ QStringLiteral("A · H"), num(v, QStringLiteral("/gate/attack"), none, family)
                                                       + QStringLiteral(" · ")
                                                       + num(v, QStringLiteral("/gate/hold"), none, family) });
        lines.push_back(
            { QStringLiteral("Release"), num(v, QStringLiteral("/gate/release"), QStringLiteral("ms"), family) });
    }
    return lines;
}

// The detail rows hang on the threshold: a preset with a ratio or attack but no /dyn/thr shows at
// most the on or off row.
std::vector<PresetPreview::Line> PresetPreview::compLines(const DorPresetValues& v, MixerFamily family)
{
    std::vector<Line> lines;
    if (const std::optional<bool> on = PresetReading::isOn(v, QStringLiteral("/dyn/on"), family))
        lines.push_back({ QStringLiteral("Comp"), onOffText(*on), false, !*on });
    if (previewHas(v, QStringLiteral("/dyn/thr"))) {
        const QString none;
        // The ratio as the console will take it: a stored number is the
        // ratio of that value, as the planner reads it.
        const std::optional<QString> held = previewChoice(v, QStringLiteral("/dyn/ratio"), XR18::ratios(), family);
        // A ratio that is stored but refused shows "?", while one that is not stored shows the
        // placeholder.
        const QString ratio = held ? *held
            : previewHas(v, QStringLiteral("/dyn/ratio")) ? QStringLiteral("?")
                                                          : L10n::text(QStringLiteral("대기"));
        // The list order matters, because a stored number is used as an index into it: 0 is PEAK
        // and 1 is RMS. A missing or refused detector is not equal to PEAK and so reads RMS.
        const QString detector
            = previewChoice(v, QStringLiteral("/dyn/det"), { QStringLiteral("PEAK"), QStringLiteral("RMS") }, family)
                == QLatin1String("PEAK")
            ? QStringLiteral("Peak")
            : QStringLiteral("RMS");
        lines.push_back({ QStringLiteral("Thr"), num(v, QStringLiteral("/dyn/thr"), QStringLiteral("dB"), family) });
        lines.push_back({ QStringLiteral("Ratio"), ratio + QStringLiteral(":1 · ") + detector });
        lines.push_back({ QStringLiteral("A · R"), num(v, QStringLiteral("/dyn/attack"), none, family)
                                                       + QStringLiteral(" · ")
                                                       + num(v, QStringLiteral("/dyn/release"), none, family) });
        // The knee only when the preset sets one: applying it leaves the
        // console's knee as it is, and nothing is awaited.
        QString gain = num(v, QStringLiteral("/dyn/mgain"), QStringLiteral("dB"), family, true);
        if (previewHas(v, QStringLiteral("/dyn/knee")))
            gain += QStringLiteral(" · Knee ") + num(v, QStringLiteral("/dyn/knee"), none, family);
        lines.push_back({ QStringLiteral("Gain"), gain });
        // Needs both a type stored as text and a filter that is on; an off filter gets no row.
        if (previewIsText(v, QStringLiteral("/dyn/filter/type"))
            && PresetReading::isOn(v, QStringLiteral("/dyn/filter/on"), family) == true)
            lines.push_back({ QStringLiteral("Key"), previewTextOf(v, QStringLiteral("/dyn/filter/type"))
                                                         + QStringLiteral(" · ")
                                                         + num(v, QStringLiteral("/dyn/filter/f"), none, family) });
    }
    return lines;
}

std::vector<std::pair<QString, QString>> PresetPreview::noteRows(const DorPreset& preset)
{
    std::vector<std::pair<QString, QString>> rows;
    if (!preset.notes)
        return rows;
    std::vector<QString> keys;
    for (const auto& [key, text] : *preset.notes)
        keys.push_back(key);
    // Only the keys are sorted, and the texts are looked up afterwards. Keys the planner ranks
    // equal stay in the order the notes are iterated.
    std::stable_sort(keys.begin(), keys.end(), DorPresetPlanner::order);
    for (const QString& key : keys)
        rows.emplace_back(DorPresetPlanner::label(key), preset.notes->at(key));
    return rows;
}

// Builds the whole tree once. No method here updates it, so showing another preset or family takes
// a new widget.
PresetPreview::PresetPreview(const DorPreset& preset, MixerFamily family, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    if (showsEQ(preset)) {
        auto* eq = new QVBoxLayout;
        eq->setSpacing(6);
        eq->addWidget(new PresetEQCurve(preset, family, this));
        // The layouts own these items and pieces_ only borrows them, so taking an item out of its
        // layout later would leave a dangling pointer here.
        pieces_ << eq->itemAt(0);
        const std::vector<BandChip> chips = bandChips(preset.values, family);
        if (!chips.empty()) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            // Equal stretch shares the row evenly, so the chips widen when bands are skipped.
            for (const BandChip& chip : chips)
                row->addWidget(previewChip(chip, this), 1);
            eq->addLayout(row);
            pieces_ << row;
        }
        column->addLayout(eq);
    }

    auto* grid = new QHBoxLayout;
    grid->setSpacing(10);
    grid->addWidget(previewBox(QStringLiteral("Input"), inputLines(preset.values, family), this), 1);
    grid->addWidget(previewBox(QStringLiteral("Gate"), gateLines(preset.values, family), this), 1);
    grid->addWidget(previewBox(QStringLiteral("Comp"), compLines(preset.values, family), this), 1);
    column->addLayout(grid);
    pieces_ << grid;

    const std::vector<std::pair<QString, QString>> notes = noteRows(preset);
    if (!notes.empty()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(2);
        for (const auto& [label, text] : notes) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            QLabel* key = previewText(label, 11, QFont::DemiBold, Theme::text, false, this);
            // Each note has a row layout of its own, so this fixed width is what makes the texts
            // start at the same x.
            key->setFixedWidth(96);
            key->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Wraps where it must, and says where its lines stand: a note
            // taller than the view is scrolled a line at a time.
            auto* note = new PresetWrapLabel(text, this);
            note->setFont(ControlFonts::font(11));
            QPalette notePalette = note->palette();
            // PresetWrapLabel paints with the palette's WindowText, so the colour has to be set in
            // that role.
            notePalette.setColor(QPalette::WindowText, Theme::dim);
            note->setPalette(notePalette);
            row->addWidget(key, 0, Qt::AlignTop);
            row->addWidget(note, 1);
            block->addLayout(row);
            pieces_ << row;
        }
        column->addLayout(block);
    }
}

// Reads the geometry at the time of the call, so the rectangles mean something only after the
// widget has been laid out at its current size.
QList<QRect> PresetPreview::pieces() const
{
    QList<QRect> out;
    for (QLayoutItem* piece : pieces_)
        out << piece->geometry();
    return out;
}
