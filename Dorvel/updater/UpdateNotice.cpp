/*
 * Builds the picture of one update phase: the constructor lays out icon, text lines and progress
 * bar, fills them by phase, then adds either a spinner or the install and later keys. Another
 * phase takes another notice, as the contents are not updated afterwards. The exception is notes
 * placed beside the title, which are shortened again as their label is resized: the event filter
 * calls fitNotes(), which works from the full text in notesText_.
 */
#include "updater/UpdateNotice.h"

#include "account/SmallSpinner.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

UpdateNotice::UpdateNotice(Updater::Release release, Updater::Phase phase, std::optional<QString> blocked, bool compact,
                           std::function<void()> install, std::function<void()> later, QWidget* parent)
    : NoticeBar([] {
        // The base class needs the edge colour before this object's own members exist, hence a
        // lambda called on the spot.
        QColor edge = Theme::accent;
        edge.setAlphaF(0.2);
        return edge;
    }(), parent)
{
    using Kind = Updater::Phase::Kind;
    setObjectName(QStringLiteral("update-notice"));
    setAccessibleName(QStringLiteral("update-notice"));
    QHBoxLayout* row = this->row();
    row->setContentsMargins(12, compact ? 12 : 4, 12, compact ? 12 : 4);

    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("arrow.down.circle"), 20, Theme::accent, devicePixelRatioF()));
    row->insertWidget(0, icon, 0, Qt::AlignVCenter);

    QVBoxLayout* lines = this->lines();
    title_ = line(this, Theme::text, true);
    notes_ = line(this, Theme::dim);
    blocked_ = line(this, Theme::solo);
    blocked_->setWordWrap(true);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(220);
    bar_->setFixedHeight(6);
    bar_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                            .arg(colourText(Theme::well), colourText(Theme::accent)));
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(title_);
    lines->addLayout(head);
    lines->addWidget(bar_);
    notesBeside_ = !compact;
    if (notesBeside_) {
        // Takes what the title and the keys leave; shortened with an ellipsis.
        notes_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        notes_->setMinimumWidth(0);
        LayoutMarks::markElides(notes_);
        // The label's width comes from the layout, so its own resize event is the moment to cut
        // the text anew.
        notes_->installEventFilter(this);
        head->addWidget(notes_, 1);
    } else {
        lines->addWidget(notes_);
    }
    lines->addWidget(blocked_);

    // Both start hidden. Downloading shows the bar and an offered release its notes; the other
    // phases give them no room.
    bar_->hide();
    notes_->hide();
    switch (phase.kind) {
    case Kind::downloading:
        title_->setText(L10n::text(QStringLiteral("새 {0} 받는 중"), release.name()));
        // Rounds to the nearest percent: 0.456 becomes 45.6 + 0.5 = 46.1, shown as 46.
        bar_->setValue(int(phase.fraction * 100.0 + 0.5));
        bar_->show();
        break;
    case Kind::installing:
        title_->setText(L10n::text(QStringLiteral("설치하고 다시 켜는 중")));
        break;
    case Kind::failed:
        // Made in the language of its moment: shown in the language of now.
        title_->setText(L10n::display(phase.message));
        title_->setFont(notes_->font());
        title_->setStyleSheet(QStringLiteral("color: %1;").arg(colourText(Theme::solo)));
        // The message's length is not known here, so it may wrap instead of widening the bar.
        title_->setWordWrap(true);
        break;
    default:
        title_->setText(L10n::text(QStringLiteral("Dorvel {0} 업데이트가 있습니다"), release.name()));
        // Absent notes and an empty list are treated alike: the line stays hidden and notesText_
        // stays empty.
        if (release.notes && !release.notes->isEmpty()) {
            // Notes from the network: shown as written, clipped to the lines given.
            notesText_ = release.notes->join(QStringLiteral(" · "));
            notes_->setText(notesText_);
            notes_->setWordWrap(compact);
            // Compact notes wrap and are clipped to two lines: a line spacing of 15 allows 15 * 2
            // + 2 = 32. Beside the title they keep to one line and are elided.
            if (compact)
                notes_->setMaximumHeight(notes_->fontMetrics().lineSpacing() * 2 + 2);
            else
                fitNotes();
            // Holds the full notes, of which the label may show only a part. Escaped because tool
            // tips would otherwise render text that looks like markup.
            notes_->setToolTip(release.notes->join(QStringLiteral(" · ")).toHtmlEscaped());
            notes_->show();
        }
        break;
    }
    blocked_->setText(blocked.value_or(QString()));
    // The presence of a reason decides, not its text: it shows this line and disables the install
    // key below.
    blocked_->setVisible(blocked.has_value());

    // While work runs there is nothing to press, so a spinner takes the place of both keys.
    if (phase.kind == Kind::downloading || phase.kind == Kind::installing) {
        spinner_ = new SmallSpinner(14, Theme::dim, this);
        row->addWidget(spinner_, 0, Qt::AlignVCenter);
    } else {
        install_ = addKey(QStringLiteral("update-install"), true);
        install_->setText(L10n::text(QStringLiteral("업데이트")));
        install_->setEnabled(!blocked.has_value());
        connect(install_, &QPushButton::clicked, this, [install] {
            if (install)
                install();
        });
        later_ = addKey(QStringLiteral("update-later"), false);
        later_->setText(L10n::text(QStringLiteral("나중에")));
        connect(later_, &QPushButton::clicked, this, [later] {
            if (later)
                later();
        });
        // Above the working screen the keys keep to the height of the line.
        if (!compact) {
            install_->setFixedHeight(24);
            later_->setFixedHeight(24);
        }
    }
}

bool UpdateNotice::eventFilter(QObject* watched, QEvent* event)
{
    // Only reacts to the resize; the event still goes on to the label.
    if (watched == notes_ && event->type() == QEvent::Resize)
        fitNotes();
    return QWidget::eventFilter(watched, event);
}

void UpdateNotice::fitNotes()
{
    if (!notesBeside_ || notesText_.isEmpty())
        return;
    // Cuts from the full text, not from what the label shows, so words return when the bar grows.
    const QString shown = notes_->fontMetrics().elidedText(notesText_, Qt::ElideRight, std::max(0, notes_->width()));
    // Setting equal text again could start another layout pass from within a resize.
    if (notes_->text() != shown)
        notes_->setText(shown);
}
