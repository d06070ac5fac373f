#include "setup/SetupSection.h"

#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    QFont bold = caption->font();
    bold.setPointSizeF(13);
    bold.setBold(true);
    caption->setFont(bold);
    QPalette ink = caption->palette();
    ink.setColor(QPalette::WindowText, Theme::text);
    caption->setPalette(ink);
    heading->addWidget(caption, 0, Qt::AlignBaseline);
    if (!note.isEmpty()) {
        auto* aside = new QLabel(note, block);
        aside->setObjectName(QStringLiteral("SetupSectionNote"));
        aside->setTextFormat(Qt::PlainText);
        QFont small = aside->font();
        small.setPointSizeF(12);
        aside->setFont(small);
        QPalette dim = aside->palette();
        dim.setColor(QPalette::WindowText, Theme::detail::white(0.55));
        aside->setPalette(dim);
        aside->setWordWrap(false);
        heading->addWidget(aside, 0, Qt::AlignBaseline);
    }
    heading->addStretch(1);
    column->addLayout(heading);
    if (content) {
        content->setParent(block);
        column->addWidget(content, 0, Qt::AlignLeft);
    }
    return block;
}
