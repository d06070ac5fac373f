#include "presets/PresetDetail.h"

#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "presets/PresetPreview.h"
#include "presets/PresetUI.h"

#include "presets/DorPresetCategory.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Adds `piece`, a span down of `canvas`, to what the view that scrolls it
// shows whole or not at all. A piece taller than the view can never show
// whole: it is read by what is drawn in it instead (each that fits, a
// wrapping text by its lines), so the view shows its top rather than
// nothing; what is taller still is ground.
void addPiece(ColumnClip::Units& units, QWidget* canvas, const QRect& piece)
{
    const int room = canvas->parentWidget() ? canvas->parentWidget()->height() : piece.height();
    if (piece.height() <= room) {
        units.down.append({ double(piece.top()), double(piece.bottom() + 1) });
        return;
    }
    for (QWidget* w : canvas->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(canvas))
            continue;
        const QRect at(w->mapTo(canvas, QPoint(0, 0)), w->size());
        if (!piece.contains(at))
            continue;
        const bool inner = std::any_of(w->children().begin(), w->children().end(), [canvas](QObject* o) {
            auto* child = qobject_cast<QWidget*>(o);
            return child && child->isVisibleTo(canvas);
        });
        if (inner)
            continue;
        if (at.height() <= room) {
            units.down.append({ double(at.top()), double(at.bottom() + 1) });
        } else if (auto* text = qobject_cast<PresetWrapLabel*>(w)) {
            for (const auto& [from, to] : text->lines())
                units.down.append({ at.top() + from, at.top() + to });
        }
    }
}

} // namespace

PresetDetail::PresetDetail(MixerModel& model, PresetLibrary& library, PresetUI& ui, QWidget* parent)
    : PresetPane(library, ui, parent)
    , model_(model)
{
    setObjectName(QStringLiteral("detail"));
    refresh();
}

QString PresetDetail::sectionChipText(const QString& section)
{
    static const std::pair<const char*, const char*> names[] = {
        { "input", "Input" }, { "gate", "Gate" },   { "eq", "EQ" },       { "dyn", "Comp" },
        { "insert", "Insert" }, { "main", "Main" }, { "sends", "Sends" }, { "groups", "Groups" },
    };
    for (const auto& [raw, shown] : names) {
        if (section == QLatin1String(raw))
            return QString::fromLatin1(shown);
    }
    return section;
}

void PresetDetail::build(QVBoxLayout* column)
{
    foot_ = nullptr;
    const std::optional<DorPreset> preset = ui_.preset(library_);
    if (!preset) {
        QLabel* prompt = PresetRows::text(L10n::text(QStringLiteral("프리셋을 고르세요")), 13, QFont::Normal, Theme::dim, this);
        prompt->setObjectName(QStringLiteral("placeholder"));
        prompt->setAlignment(Qt::AlignCenter);
        column->addWidget(prompt, 1);
        return;
    }
    const MixerFamily family = model_.profile().family;

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A detail taller than a low window is reached with a shown bar.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    // The title on one line inside the pane, the chips after it: a long
    // name or category is cut with "…" (the whole name is its tooltip)
    // rather than pushed past the pane's edge or broken into fragments.
    auto* name = new PresetLineLabel(preset->name);
    name->setFont(ControlFonts::font(18, QFont::Bold));
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::WindowText, Theme::text);
    name->setPalette(namePalette);
    name->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    name->setObjectName(QStringLiteral("presetName"));
    auto* category = new PresetChip(L10n::display(DorPresetCategory::title(preset->category)), Theme::accent);
    category->setObjectName(QStringLiteral("category"));
    QList<PresetChip*> chips { category };
    if (preset->stereo == true) {
        auto* stereo = new PresetChip(L10n::text(QStringLiteral("스테레오")), Theme::dim);
        stereo->setObjectName(QStringLiteral("stereoChip"));
        chips << stereo;
    }
    heading->addWidget(new PresetNameLine(name, chips, false, content));
    // The summary whole, wrapping inside the pane; one without spaces
    // breaks between letters rather than widening the pane past its edge.
    auto* summary = new PresetWrapLabel(preset->summary, content);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setFont(ControlFonts::font(12.5));
    QPalette summaryPalette = summary->palette();
    summaryPalette.setColor(QPalette::WindowText, Theme::text);
    summary->setPalette(summaryPalette);
    summary->setAttribute(Qt::WA_TransparentForMouseEvents);
    heading->addWidget(summary);
    stack->addLayout(heading);

    auto* sections = new QHBoxLayout;
    sections->setSpacing(4);
    for (const QString& s : preset->sections) {
        auto* chip = new PresetChip(sectionChipText(s), Theme::dim, content);
        chip->setObjectName(QStringLiteral("sectionChip"));
        sections->addWidget(chip);
    }
    sections->addStretch(1);
    stack->addLayout(sections);

    if (preset->isScene()) {
        QLabel* notice = PresetRows::text(
            L10n::text(QStringLiteral("씬 묶음(여러 채널 이름 · 색 · 프리셋 배치)은 다음 판에서 적용됩니다.")), 12,
            QFont::Normal, Theme::solo, content);
        notice->setObjectName(QStringLiteral("sceneNotice"));
        notice->setWordWrap(true);
        stack->addWidget(notice);
    } else {
        stack->addWidget(new PresetPreview(*preset, family, content));
    }

    stack->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on; the sheet's colour shows through
    column->addWidget(scroll, 1);
    // Scrolled a step, or standing in a pane too low for it, the detail
    // shows each of its pieces whole or not at all: the title with its
    // summary, the row of section chips, the notice, and the preview's own
    // (the curve, the band chips, the boxes, each note).
    ColumnClip::watchUnits(content, [content] {
        ColumnClip::Units units;
        QLayout* pieces = content->layout();
        for (int i = 0; pieces && i < pieces->count(); ++i) {
            QLayoutItem* item = pieces->itemAt(i);
            if (item->isEmpty())
                continue;
            if (auto* preview = qobject_cast<PresetPreview*>(item->widget())) {
                for (const QRect& piece : preview->pieces())
                    addPiece(units, content, piece.translated(preview->pos()));
            } else {
                addPiece(units, content, item->geometry());
            }
        }
        return units;
    });

    // The provenance line stays under the scrolling detail, whole, rather
    // than cut in half at its fold: its height is never cut.
    if (preset->why && !preset->why->isEmpty()) {
        auto* foot = new QScrollArea(this);
        foot->setObjectName(QStringLiteral("whyArea"));
        foot->setFrameShape(QFrame::NoFrame);
        foot->setWidgetResizable(true);
        foot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        foot->viewport()->setAutoFillBackground(false);
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(16, 8, 16, 12);
        auto* why = new PresetWrapLabel(*preset->why, holder);
        why->setObjectName(QStringLiteral("why"));
        why->setFont(ControlFonts::font(11.5));
        QPalette whyPalette = why->palette();
        whyPalette.setColor(QPalette::WindowText, Theme::dim);
        why->setPalette(whyPalette);
        why->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(why);
        foot->setWidget(holder);
        holder->setAutoFillBackground(false);
        // Scrolled, it shows whole lines only.
        ColumnClip::watchUnits(holder, [why = QPointer<PresetWrapLabel>(why)] {
            ColumnClip::Units units;
            for (const auto& [from, to] : why ? why->lines() : QList<QPair<double, double>>())
                units.down.append({ why->y() + from, why->y() + to });
            return units;
        });
        column->addWidget(foot);
        foot_ = foot;
        fitFoot();
    }
}

void PresetDetail::resizeEvent(QResizeEvent* event)
{
    PresetPane::resizeEvent(event);
    fitFoot();
}

void PresetDetail::fitFoot()
{
    if (!foot_ || !foot_->widget())
        return;
    auto* why = foot_->widget()->findChild<QLabel*>(QStringLiteral("why"));
    if (!why)
        return;
    const QMargins margins = foot_->widget()->layout()->contentsMargins();
    const int need = why->heightForWidth(std::max(1, width() - margins.left() - margins.right())) + margins.top()
        + margins.bottom();
    const int most = std::max(60, height() / 3);
    // A line that fits gets no bar: one left from a narrower moment would
    // narrow it to more lines than its height holds, and it would scroll.
    foot_->setVerticalScrollBarPolicy(need <= most ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    foot_->setFixedHeight(std::clamp(need, 0, most));
}
