/*
 * Builds the standard block of a Setup tab, a heading row with an optional note over a content
 * widget. The parts are parented to the returned block, so deleting it, or its parent, frees the
 * content too. The note paints its own text so that it can be cut to whatever width the row leaves
 * it.
 */
#include "setup/SetupSection.h"

#include "controls/ControlFonts.h"
#include "controls/shared/PlainTip.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A note of one line that ends in "…" where the block is too narrow for it,
// so a long translation never widens the tab.
class SetupSectionNote : public QLabel {
public:
    using QLabel::QLabel;
    // The height stays QLabel's own, while the zero width lets a layout squeeze the note as far as
    // it must.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        // The cut is made anew at each paint from the current width, so text() still holds the
        // whole note.
        p.drawText(contentsRect(), int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

} // namespace

QWidget* SetupSection::section(const QString& title, const QString& note, QWidget* content, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("SetupSection"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* caption = new QLabel(title, block);
    caption->setObjectName(QStringLiteral("SetupSectionTitle"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(ControlFonts::font(13, QFont::Bold));
    QPalette ink = caption->palette();
    ink.setColor(QPalette::WindowText, Theme::text);
    caption->setPalette(ink);
    heading->addWidget(caption, 0, Qt::AlignBaseline);
    if (!note.isEmpty()) {
        auto* aside = new SetupSectionNote(note, block);
        // Ignored drops the note's own wish for width; the stretch of 1 it is added with gives it
        // what the title leaves.
        aside->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        aside->setObjectName(QStringLiteral("SetupSectionNote"));
        aside->setTextFormat(Qt::PlainText);
        aside->setFont(ControlFonts::font(12));
        QPalette dim = aside->palette();
        dim.setColor(QPalette::WindowText, Theme::detail::white(0.55));
        aside->setPalette(dim);
        aside->setWordWrap(false);
        aside->setToolTip(PlainTip::of(note));
        heading->addWidget(aside, 1, Qt::AlignBaseline);
    }
    if (note.isEmpty())
        heading->addStretch(1);
    column->addLayout(heading);
    if (content) {
        // The block takes over the content here. A null content leaves a heading with nothing
        // under it.
        content->setParent(block);
        column->addWidget(content, 0, Qt::AlignLeft);
    }
    return block;
}
