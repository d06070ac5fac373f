#include "presets/PresetRows.h"

#include "controls/ControlFonts.h"
#include "controls/PlainLabel.h"
#include "look/Theme.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace PresetRows {

QLabel* text(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent, bool digits)
{
    QLabel* label = PlainLabel::make(text, size, weight, colour, parent, digits);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* colTitle(const QString& title, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 0, 16, 4);
    row->addWidget(text(title, 11, QFont::DemiBold, Theme::dim, box));
    return box;
}

QWidget* catLabel(const QString& title, qsizetype count, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = new PresetLineLabel(title, box);
    name->setFont(ControlFonts::font(13));
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, Theme::text);
    name->setPalette(palette);
    row->addWidget(name, 1);
    row->addWidget(text(QString::number(count), 11, QFont::Medium, Theme::dim, box, true));
    return box;
}

} // namespace PresetRows

PresetLineLabel::PresetLineLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
    , full_(text)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(full_);
}

QSize PresetLineLabel::minimumSizeHint() const
{
    return { 0, QLabel::minimumSizeHint().height() };
}

void PresetLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void PresetLineLabel::setFullText(const QString& text)
{
    if (text == full_)
        return;
    full_ = text;
    fit();
}

void PresetLineLabel::fit()
{
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, width());
    if (shown != this->text())
        setText(shown);
    const QString tip = shown == full_ ? QString() : full_;
    if (toolTip() != tip)
        setToolTip(tip);
}

namespace {

// Lays `text` out in lines of `width`, breaking at spaces where it can and
// anywhere where it must; the height of all lines.
int wrapAnywhere(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
}

} // namespace

PresetWrapLabel::PresetWrapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int PresetWrapLabel::heightForWidth(int width) const
{
    QTextLayout layout(text(), font());
    return wrapAnywhere(layout, width);
}

QSize PresetWrapLabel::sizeHint() const
{
    // The whole text on one line when there is room for it.
    const int w = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    return { w, heightForWidth(w) };
}

QSize PresetWrapLabel::minimumSizeHint() const
{
    // Any width down to a few letters: the text breaks where it must.
    const int w = QFontMetrics(font()).horizontalAdvance(QStringLiteral("MMMM"));
    return { std::min(w, sizeHint().width()), QFontMetrics(font()).height() };
}

void PresetWrapLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QTextLayout layout(text(), font());
    wrapAnywhere(layout, contentsRect().width());
    p.setPen(palette().color(QPalette::WindowText));
    layout.draw(&p, contentsRect().topLeft());
}

PresetRowButton::PresetRowButton(bool selected, QWidget* label, QWidget* parent)
    : QAbstractButton(parent)
    , selected_(selected)
    , label_(label)
{
    label_->setParent(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(label_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
}

QSize PresetRowButton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize PresetRowButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void PresetRowButton::paintEvent(QPaintEvent*)
{
    if (!selected_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent;
    fill.setAlphaF(0.22);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, fill);
}

void PresetRowButton::contextMenuEvent(QContextMenuEvent* event)
{
    if (!fill_)
        return;
    QMenu menu(this);
    fill_(menu);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

PresetChip::PresetChip(const QString& text, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , colour_(colour)
{
    setFont(ControlFonts::font(10, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize PresetChip::sizeHint() const
{
    const QFontMetricsF m(font());
    return { int(std::ceil(m.horizontalAdvance(text_))) + 12, int(std::ceil(m.height())) + 4 };
}

void PresetChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = colour_;
    outline.setAlphaF(colour_.alphaF() * 0.6);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(colour_);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text_);
}

#include "presets/PresetLibrary.h"
#include "presets/AccountPresetStore.h"

PresetPane::PresetPane(PresetLibrary& library, PresetUI& ui, QWidget* parent)
    : QWidget(parent)
    , library_(library)
    , ui_(ui)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (AccountPresetStore* store = library.cloud())
        connect(store, &AccountPresetStore::documentChanged, this, [this] { refresh(); });
}

namespace {

void clearPresetLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once (lookups no longer find it), freed
            // once the event that may still be running on it has ended.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearPresetLayout(inner);
        }
        delete item;
    }
}

} // namespace

void PresetPane::refresh()
{
    {
        ObservationScope scope(tracker_);
        if (refreshInPlace())
            return;
    }
    setUpdatesEnabled(false);
    clearPresetLayout(column_);
    {
        ObservationScope scope(tracker_);
        build(column_);
    }
    setUpdatesEnabled(true);
}
