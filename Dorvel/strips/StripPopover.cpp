/*
 * Lays out a title above a caller-filled column of rows and paints the panel behind them, either
 * inside another widget or as a popup window. The layout holds the widget at its hint, so the rows
 * should be in place before it is presented, when its size decides where it goes.
 */
#include "strips/StripPopover.h"

#include "controls/AnchorWatch.h"
#include "controls/ControlFonts.h"
#include "controls/PopoverFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

StripPopover::StripPopover(QWidget* parent) : QWidget(parent), title_(new QLabel(this)), rows_(new QVBoxLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(spacing);
    column->setSizeConstraint(QLayout::SetFixedSize);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ControlFonts::font(12, QFont::Bold));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.8f));
    title_->setPalette(palette);
    column->addWidget(title_, 0, Qt::AlignLeft);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(spacing);
    column->addLayout(rows_);
}

QString StripPopover::title() const
{
    return title_->text();
}

void StripPopover::setTitle(const QString& title)
{
    title_->setText(title);
}

void StripPopover::present(QWidget* over, const QRect& anchor)
{
    setWindowFlags(Qt::Popup);
    PopoverFrame::prepare(this);
    setAttribute(Qt::WA_DeleteOnClose);
    new AnchorWatch(this, over);
    // The window reaches past the panel by the shadow's room on every side.
    const int shade = PopoverFrame::shadowRoom;
    layout()->setContentsMargins(QMargins(margin, margin, margin, margin) + PopoverFrame::room());
    adjustSize();
    const QPoint below = over ? over->mapToGlobal(QPoint(anchor.center().x(), anchor.bottom() + 4)) : QPoint();
    // Shifts the window up by the shadow's room so that the panel, not the shadow, starts at the
    // point below the anchor.
    QPoint at(below.x() - width() / 2, below.y() - shade);
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // Above the anchor when there is no room below it.
        if (at.y() + height() > room.bottom() && over)
            at.setY(over->mapToGlobal(anchor.topLeft()).y() - 4 - height() + shade);
        // The shadow may hang off the screen, the panel may not. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp requires; a popover wider than
        // the screen then lines up with its left edge.
        at.setX(std::clamp(at.x(), room.left() - shade, std::max(room.left() - shade, room.right() - width() + shade)));
        at.setY(std::clamp(at.y(), room.top() - shade, std::max(room.top() - shade, room.bottom() - height() + shade)));
    }
    move(at);
    show();
}

void StripPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor fill = QColor::fromRgbF(0.13f, 0.13f, 0.13f);
    // Embedded in another widget there is no shadow margin, so the whole rectangle is filled.
    if (!isWindow()) {
        p.fillRect(rect(), fill);
        return;
    }
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect() - PopoverFrame::room()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    PopoverFrame::paint(p, panel, fill);
}
