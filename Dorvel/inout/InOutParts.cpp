#include "inout/InOutParts.h"

#include "controls/PlainLabel.h"
#include "controls/shared/PlainTip.h"
#include "look/Icons.h"
#include "look/Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace InOutParts {

void sheetScroll(QScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    QPalette bg = area->palette();
    bg.setColor(QPalette::Window, Theme::bg);
    bg.setColor(QPalette::Base, Theme::bg);
    area->setPalette(bg);
    area->setAutoFillBackground(true);
    area->viewport()->setAutoFillBackground(true);
}

QVBoxLayout* sheetColumn(QScrollArea* area, int spacing)
{
    sheetScroll(area);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop);
    area->setWidget(content);
    return column;
}

QGridLayout* grid(int columns, int hgap, int vgap)
{
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(hgap);
    g->setVerticalSpacing(vgap);
    for (int c = 0; c < columns; ++c) {
        g->setColumnStretch(c, 1);
        g->setColumnMinimumWidth(c, 10);
    }
    return g;
}

void place(QGridLayout* g, int columns, int index, QWidget* item)
{
    const int cols = std::max(columns, 1);
    g->addWidget(item, index / cols, index % cols);
}

QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour, int width,
              Qt::Alignment align, bool digits)
{
    QLabel* l = PlainLabel::make(text, size, weight, colour, nullptr, digits);
    l->setAlignment(align);
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

QLabel* arrow(int size)
{
    auto* l = new QLabel;
    QColor ink = Qt::white;
    ink.setAlphaF(0.5);
    l->setPixmap(Icons::pixmap(QStringLiteral("arrow.left"), size + 2, ink));
    l->setFixedSize(size + 2, size + 2);
    return l;
}

LiveLabel::LiveLabel(std::function<QString()> text, std::function<QString()> tip, QWidget* parent)
    : QLabel(parent)
    , text_(std::move(text))
    , tip_(std::move(tip))
{
    setTextFormat(Qt::PlainText);
    refresh();
}

void LiveLabel::refresh()
{
    ObservationScope scope(watch_);
    setText(text_ ? text_() : QString());
    if (tip_)
        setToolTip(PlainTip::of(tip_()));
}

namespace {

class InOutTipFollower final : public QObject {
public:
    InOutTipFollower(QWidget* widget, std::function<QString()> tip)
        : QObject(widget)
        , widget_(widget)
        , tip_(std::move(tip))
    {
        refresh();
    }

private:
    void refresh()
    {
        ObservationScope scope(watch_);
        widget_->setToolTip(PlainTip::of(tip_()));
    }

    QWidget* widget_;
    std::function<QString()> tip_;
    ObservationTracker watch_ { this, [this] { refresh(); } };
};

} // namespace

void liveTip(QWidget* widget, std::function<QString()> tip)
{
    new InOutTipFollower(widget, std::move(tip));
}

QColor gridLine()
{
    return QColor::fromRgbF(0.24f, 0.24f, 0.24f, 1.0f);
}

} // namespace InOutParts
