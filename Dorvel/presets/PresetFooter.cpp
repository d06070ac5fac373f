#include "presets/PresetFooter.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetRows.h"
#include "presets/PresetUI.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PresetFooter::PresetFooter(MixerModel& model, PresetLibrary& library, PresetUI& ui, std::function<void()> dismiss,
                           QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , library_(library)
    , ui_(ui)
{
    setObjectName(QStringLiteral("footer"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    // A status naming a pack or a file of any length stays on its line,
    // cut with "…" (the whole of it is the tooltip then).
    status_ = new PresetLineLabel(QString(), this);
    status_->setFont(ControlFonts::font(12));
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, Theme::dim);
    status_->setPalette(palette);
    status_->setObjectName(QStringLiteral("status"));
    // The status line is the row's flexible space, there even while no
    // status shows: the keys keep their own size and their place at the
    // right whether or not a status comes.
    QSizePolicy flexible(QSizePolicy::Ignored, QSizePolicy::Preferred);
    flexible.setRetainSizeWhenHidden(true);
    status_->setSizePolicy(flexible);
    status_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    undo_ = new QPushButton(this);
    undo_->setObjectName(QStringLiteral("undo"));
    undo_->setAutoDefault(false);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("close"));
    close_->setAutoDefault(false);
    apply_ = new QPushButton(this);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setAutoDefault(false);
    apply_->setDefault(true);
    row->addWidget(status_, 1);
    row->addWidget(undo_);
    row->addSpacing(8);
    row->addWidget(close_);
    row->addWidget(apply_);

    connect(undo_, &QPushButton::clicked, this, [this] { model_.undoPreset(); });
    connect(close_, &QPushButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss)
            dismiss();
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (apply_->isEnabled())
            ui_.setConfirm(true);
    });
    // Disabled while the console cannot take a preset: a press says why.
    EditRefusalTip::tellOnRefusedPress(apply_, model_);
    EditRefusalTip::tellOnRefusedPress(undo_, model_);
    refresh();
}

QLabel* PresetFooter::status() const
{
    return status_;
}

void PresetFooter::refresh()
{
    ObservationScope scope(tracker_);
    const std::optional<QString>& status = library_.status();
    status_->setVisible(status.has_value());
    status_->setFullText(status ? L10n::display(*status) : QString());

    const std::optional<PresetApply>& last = library_.lastApply();
    undo_->setVisible(last.has_value());
    undo_->setText(L10n::text(QStringLiteral("되돌리기")));
    if (last) {
        // The blocking test reads the connection quietly; read what it
        // depends on here so the button follows it.
        (void)model_.status();
        (void)model_.sceneLoading();
        (void)library_.running();
        (void)model_.syncGen();
        (void)model_.host();
        undo_->setEnabled(!model_.presetUndoBlocked(*last));
        undo_->setToolTip(L10n::text(QStringLiteral("{0} 적용 전 값으로 (한 번). 그 뒤 바뀐 값은 그대로"), last->title));
    }

    close_->setText(L10n::text(QStringLiteral("닫기")));
    apply_->setText(L10n::text(QStringLiteral("적용…")));
    const std::optional<DorPreset> preset = ui_.preset(library_);
    const bool canWrite = model_.canWrite();
    apply_->setEnabled(preset && !preset->isScene() && canWrite);
    apply_->setToolTip(canWrite ? L10n::text(QStringLiteral("{0} 에 넣기 전에 바뀌는 값을 한 번 보여 줍니다"),
                                             ui_.target().longLabel())
                                : L10n::text(QStringLiteral("믹서에 연결되어 있지 않습니다")));
}
