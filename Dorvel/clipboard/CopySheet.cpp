/*
 * Lets the user choose sections and hands the choice to the copier. pick_ is the single source of
 * truth: a toggled box or the all button changes it, and sync() then brings the boxes and both
 * buttons into line with it. Confirming stores the choice, copies the strip and closes the dialog
 * through done(), which also resets the model's sheet state.
 */
#include "clipboard/CopySheet.h"

#include "clipboard/StripCopyPaste.h"
#include "look/KeyText.h"
#include "clipboard/SectionBoxes.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The copier is held by reference and must outlive the dialog. The settings may be null, in which
// case all sections start ticked and nothing is stored.
CopySheet::CopySheet(StripCopyPaste& copier, QSettings* settings, QWidget* parent)
    : QDialog(parent), copier_(copier), settings_(settings), pick_(CopySectionText::saved(settings))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    const MixerModel* model = copier.model();
    QLabel* title = SectionBoxes::title((model ? model->selected().longLabel() : QString()) + QStringLiteral(" Copy"));
    header->addWidget(title);
    header->addStretch(1);
    all_ = new QPushButton;
    all_->setObjectName(QStringLiteral("all"));
    all_->setAutoDefault(false);
    connect(all_, &QPushButton::clicked, this, &CopySheet::toggleAll);
    header->addWidget(all_);
    column->addLayout(header);

    const bool delay = model && model->profile().hasInputDelay(model->selected());
    column->addLayout(
        SectionBoxes::column(boxes_, delay, [this](CopySection section, bool on) { setPicked(section, on); }));

    auto* note = new QLabel(KeyText::native(L10n::text(QStringLiteral(
        "다른 채널을 고르고 ⌘V (또는 Paste) — 붙여넣기 전에 한 번 묻습니다. 이름 · 색 · 입력 소스는 복사하지 않음."))));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(11);
    note->setFont(small);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::dim.name(QColor::HexArgb)));
    column->addWidget(note);

    copy_ = new QPushButton(QStringLiteral("Copy"));
    copy_->setObjectName(QStringLiteral("copy"));
    connect(copy_, &QPushButton::clicked, this, &CopySheet::copy);
    column->addLayout(SectionBoxes::buttons(this, copy_));
    // Has to come last, because sync() dereferences the boxes and both buttons created above.
    sync();
}

void CopySheet::setPicked(CopySection section, bool on)
{
    if (CopySectionText::pick(pick_, section, on))
        sync();
}

void CopySheet::toggleAll()
{
    // Only a full pick is cleared. With three of eight ticked, the click selects all eight, and
    // the next click selects none.
    pick_ = pick_.size() == CopySectionText::all().size() ? CopySections() : CopySectionText::allSet();
    sync();
}

void CopySheet::copy()
{
    if (pick_.empty())
        return;
    // The choice is stored first, so it is remembered even when the copier finds no values and
    // only shows an alert. The sheet closes in that case too.
    CopySectionText::store(settings_, pick_);
    copier_.copySelectedStrip(pick_);
    accept();
}

void CopySheet::sync()
{
    for (CopySection section : CopySectionText::all()) {
        QCheckBox* box = boxes_.value(int(section));
        // Without the blocker, setChecked() would emit toggled and call setPicked() from inside
        // this loop.
        const QSignalBlocker quiet(box);
        box->setChecked(pick_.count(section) > 0);
    }
    all_->setText(pick_.size() == CopySectionText::all().size() ? QStringLiteral("Select None")
                                                                  : QStringLiteral("Select All"));
    copy_->setEnabled(!pick_.empty());
}

void CopySheet::done(int result)
{
    // Accepting and rejecting both end in done(). The check on the sheet kind keeps a late close
    // from clearing a different sheet that the model has since opened.
    if (MixerModel* model = copier_.model(); model && model->sheet() == MixerModel::Sheet::copy)
        model->setSheet(std::nullopt);
    QDialog::done(result);
}
