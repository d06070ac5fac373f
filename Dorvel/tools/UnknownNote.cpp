#include "tools/UnknownNote.h"

#include "controls/shared/PlainTip.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

UnknownNote::UnknownNote(const QString& text, const QString& help, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Theme::detail::white(0.62));
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Icons::pixmap(QStringLiteral("info.circle"), 12, Theme::detail::white(0.62)));
    symbol->setFixedSize(14, 16);
    label_ = new QLabel(text, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    QFont font = label_->font();
    font.setPointSizeF(12);
    label_->setFont(font);
    label_->setPalette(ink);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(label_, 1, Qt::AlignTop);
    setToolTip(PlainTip::of(help.isEmpty() ? text : help));
}
