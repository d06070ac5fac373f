/*
 * A card heading that opens a page of the model when clicked. The title is set once, while
 * refresh() builds the tooltip from the page's name in the console profile, inside an observation
 * scope.
 */
#include "controls/channel/ChTitle.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QPainter>

ChTitle::ChTitle(MixerModel& model, QString title, Page page, QWidget* parent)
    : QAbstractButton(parent), model_(&model), page_(page)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(18);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Nothing is set when the page is already the current one.
        if (model_ && model_->page() != page_)
            model_->setPage(page_);
    });
    refresh();
}

QSize ChTitle::sizeHint() const
{
    // Measured in the font paintEvent() draws with, so the two must change together; the extra 8
    // points leave 4 on either side.
    return QSize(QFontMetrics(ControlFonts::font(13, QFont::DemiBold)).horizontalAdvance(text()) + 8, 18);
}

void ChTitle::refresh()
{
    if (!model_)
        return;
    ObservationScope scope(tracker_);
    setToolTip(L10n::text(QStringLiteral("{0} 탭으로"), Pages::title(page_, model_->profile())));
}

void ChTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(hover_ ? QColor(Qt::white) : Theme::text);
    p.setFont(ControlFonts::font(13, QFont::DemiBold));
    p.drawText(rect(), Qt::AlignCenter, text());
}

void ChTitle::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    // The text colour depends on hover_, so each change of it needs a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void ChTitle::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
