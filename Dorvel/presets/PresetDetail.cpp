#include "presets/PresetDetail.h"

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
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    // A long name wraps inside the pane rather than pushing the chips and
    // itself past its edge, where nothing could scroll to them; one without
    // spaces breaks between letters.
    auto* name = new PresetWrapLabel(preset->name, content);
    name->setFont(ControlFonts::font(18, QFont::Bold));
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::WindowText, Theme::text);
    name->setPalette(namePalette);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setObjectName(QStringLiteral("presetName"));
    top->addWidget(name);
    top->addWidget(new PresetChip(L10n::display(DorPresetCategory::title(preset->category)), Theme::accent, content), 0,
                   Qt::AlignTop);
    if (preset->stereo == true) {
        auto* stereo = new PresetChip(L10n::text(QStringLiteral("스테레오")), Theme::dim, content);
        stereo->setObjectName(QStringLiteral("stereoChip"));
        top->addWidget(stereo, 0, Qt::AlignTop);
    }
    top->addStretch(1);
    heading->addLayout(top);
    QLabel* summary = PresetRows::text(preset->summary, 12.5, QFont::Normal, Theme::text, content);
    summary->setWordWrap(true);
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

    // The provenance line stays under the scrolling detail, whole, rather
    // than cut in half at its fold: its height is never cut.
    if (preset->why && !preset->why->isEmpty()) {
        auto* foot = new QScrollArea(this);
        foot->setObjectName(QStringLiteral("whyArea"));
        foot->setFrameShape(QFrame::NoFrame);
        foot->setWidgetResizable(true);
        foot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        foot->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        foot->viewport()->setAutoFillBackground(false);
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(16, 8, 16, 12);
        QLabel* why = PresetRows::text(*preset->why, 11.5, QFont::Normal, Theme::dim, holder);
        why->setObjectName(QStringLiteral("why"));
        why->setWordWrap(true);
        box->addWidget(why);
        foot->setWidget(holder);
        holder->setAutoFillBackground(false);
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
    foot_->setFixedHeight(std::clamp(need, 0, std::max(60, height() / 3)));
}
