/*
 * Places a hand-drawn information symbol beside a wrapping text label, both in the same
 * translucent white. The glyph paints itself at a fixed size, while the label takes the remaining
 * width.
 */
#include "tools/UnknownNote.h"

#include "controls/shared/PlainTip.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The information symbol: a ring with an "i", drawn so it reads the same
// whatever icon theme the desktop has.
class NoteInfoGlyph final : public QWidget {
public:
    explicit NoteInfoGlyph(QWidget* parent) : QWidget(parent) { setFixedSize(14, 22); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = Theme::detail::white(0.62);
        // The ring spans x from 1 to 13; its 1.4-wide pen reaches 0.7 further, to 0.3 and 13.7,
        // and so fits the 14-wide widget.
        const QRectF ring(1, 6, 12, 12);
        p.setPen(QPen(ink, 1.4));
        p.drawEllipse(ring);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 11.2), QPointF(7, 15));
        // The round cap turns this single point into the dot of the "i", as wide as the stem.
        p.drawPoint(QPointF(7, 8.8));
    }
};

} // namespace

UnknownNote::UnknownNote(const QString& text, const QString& help, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Theme::detail::white(0.62));
    auto* symbol = new NoteInfoGlyph(this);
    label_ = new QLabel(text, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    QFont font = label_->font();
    font.setPointSizeF(12);
    label_->setFont(font);
    label_->setPalette(ink);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Aligned to the top so the symbol stays beside the first line when the text wraps.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(label_, 1, Qt::AlignTop);
    setToolTip(PlainTip::of(help.isEmpty() ? text : help));
}
