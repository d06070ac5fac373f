/*
 * Previews a paste and carries it out once confirmed. refresh() is the centre: it asks the copier
 * for a plan for the current pick, keeps it in plan_, and rebuilds the header, boxes, summary
 * lines and button state from it. Box toggles, clipboard changes and the observation tracker all
 * lead back to refresh(), so plan_ matches what the sheet last showed. paste() hands that same
 * plan to the copier.
 */
#include "clipboard/PasteSheet.h"

#include "clipboard/SectionBoxes.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* line(const QString& text, double pixels, const QColor& colour, bool semibold = false)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    // Rounds to whole pixels, as setPixelSize() takes an int: 11.5 becomes 12 and 11 stays 11.
    font.setPixelSize(int(pixels + 0.5));
    if (semibold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return label;
}

} // namespace

// The pick may include sections the clip has no values for. Their boxes stay hidden and they add
// nothing to the plan.
PasteSheet::PasteSheet(StripCopyPaste& copier, QWidget* parent)
    : QDialog(parent), copier_(copier), pick_(copier.clipboard().sections())
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    header_ = SectionBoxes::title();
    column->addWidget(header_);

    const MixerModel* model = copier.model();
    const bool delay = model && model->profile().hasInputDelay(model->selected());
    column->addLayout(
        SectionBoxes::column(boxes_, delay, [this](CopySection section, bool on) { setPicked(section, on); }));

    auto* summary = new QWidget;
    lines_ = new QVBoxLayout(summary);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(3);
    column->addWidget(summary);

    paste_ = new QPushButton(QStringLiteral("Paste"));
    paste_->setObjectName(QStringLiteral("paste"));
    connect(paste_, &QPushButton::clicked, this, &PasteSheet::paste);
    column->addLayout(SectionBoxes::buttons(this, paste_));

    connect(&copier.clipboard(), &StripClipboard::changed, this, &PasteSheet::refresh);
    // The first call fills the header, boxes and summary, so it must follow their creation.
    refresh();
}

CopySections PasteSheet::available() const
{
    CopySections out;
    const StripClipboard::Values& values = copier_.clipboard().values();
    // Many keys share a section, and the set merges them into one entry.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.insert(CopySectionText::forKey(it.key()));
    return out;
}

PastePlan PasteSheet::plan() const
{
    return plan_;
}

void PasteSheet::setPicked(CopySection section, bool on)
{
    if (CopySectionText::pick(pick_, section, on))
        refresh();
}

bool PasteSheet::canConfirm() const
{
    const MixerModel* model = copier_.model();
    // The plan comes from the last refresh(), but the connection state is read from the model at
    // the time of the call. A plan with nothing to change cannot be confirmed.
    return model && !plan_.items.empty() && model->status() == MixerModel::Status::connected
        && !model->sceneLoading();
}

QStringList PasteSheet::summary() const
{
    QStringList out;
    for (int k = 0; k < lines_->count(); ++k) {
        if (auto* label = qobject_cast<QLabel*>(lines_->itemAt(k)->widget()))
            out << label->text();
    }
    return out;
}

void PasteSheet::refresh()
{
    // The scope opens before the first read so that the reads below, down to canConfirm(), fall
    // inside it and the tracker can call refresh() again when they change.
    ObservationScope scope(tracker_);
    const MixerModel* model = copier_.model();
    const std::optional<Strip> source = copier_.clipboard().source();
    header_->setText((source ? source->longLabel() : QStringLiteral("?")) + QStringLiteral(" → ")
                     + (model ? model->selected().longLabel() : QString()) + QStringLiteral(" Paste"));

    const CopySections offered = available();
    for (CopySection section : CopySectionText::all()) {
        QCheckBox* box = boxes_.value(int(section));
        const QSignalBlocker quiet(box);
        // Visibility follows the clip and the tick follows the pick. A clip made with all sections
        // but holding only EQ values shows a single ticked box.
        box->setVisible(offered.count(section) > 0);
        box->setChecked(pick_.count(section) > 0);
    }

    // No model, no clip or a strip of another kind gives no plan. The empty one used instead shows
    // a count of 0 and disables the button.
    plan_ = copier_.pastePlan(pick_).value_or(PastePlan {});
    // Deleting a layout item does not delete its widget, so each label is deleted separately.
    // Otherwise old lines would remain on the sheet.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lines_->addWidget(line(L10n::text(QStringLiteral("바뀌는 값 {0}개 · 이름 · 색 · 입력 소스는 그대로"),
                                      qsizetype(plan_.items.size())),
                           11.5, Theme::dim));
    if (plan_.phantom)
        lines_->addWidget(line(L10n::text(QStringLiteral("⚠︎ 48V(팬텀) 바뀜 포함 — 무선 수신기 · 라인 입력이면 주의")), 11.5,
                               Theme::mute, true));
    if (plan_.skippedHead > 0)
        lines_->addWidget(line(L10n::text(QStringLiteral("입력 종류가 달라 HA 게인 · 48V {0}개는 건너뜀"), plan_.skippedHead),
                               11, Theme::dim));
    if (plan_.unknown > 0)
        lines_->addWidget(
            line(L10n::text(QStringLiteral("믹서에서 아직 못 받은 주소 {0}개는 건너뜀"), plan_.unknown), 11, Theme::dim));
    paste_->setEnabled(canConfirm());
}

void PasteSheet::paste()
{
    // Checked again because the method is public and can be called without the button.
    if (!canConfirm())
        return;
    // The stored plan is passed on, not computed anew, so the values written are those the user
    // was shown. The copier writes them in a task of its own, which goes on after the sheet has
    // closed.
    copier_.paste(plan_);
    accept();
}

void PasteSheet::done(int result)
{
    if (MixerModel* model = copier_.model(); model && model->sheet() == MixerModel::Sheet::paste)
        model->setSheet(std::nullopt);
    QDialog::done(result);
}
