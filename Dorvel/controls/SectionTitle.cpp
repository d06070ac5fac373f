/*
 * Lays out a heading row: a styled caption label, a stretch, then the optional trailing widget.
 * The constructor sets the caption through setText(), so first and later texts are capitalised
 * alike.
 */
#include "controls/SectionTitle.h"

#include "controls/ControlFonts.h"

#include <QHBoxLayout>
#include <QLabel>

SectionTitle::SectionTitle(const QString& text, QWidget* trailing, QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QFont font = ControlFonts::font(12, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    caption_->setFont(font);
    // Markup in a caption is shown literally instead of being rendered.
    caption_->setTextFormat(Qt::PlainText);
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.78f));
    caption_->setPalette(palette);
    row->addWidget(caption_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    setText(text);
}

void SectionTitle::setText(const QString& text)
{
    caption_->setText(text.toUpper());
}

// Returns the capitalised text on the label, not the string passed in.
QString SectionTitle::caption() const
{
    return caption_->text();
}
