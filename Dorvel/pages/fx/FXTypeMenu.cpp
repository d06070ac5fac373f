#include "pages/fx/FXTypeMenu.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/shared/FaceText.h"
#include "controls/ProxyHost.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/LayoutMarks.h"
#include "look/Theme.h"
#include "model/FXRecall.h"
#include "model/MixerModel.h"
#include "pages/fx/FXPicker.h"
#include "controls/KeyboardFocus.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double typeMenuHeight = 22;
constexpr double typeMenuPad = 8;
constexpr double typeMenuIcon = 10;
constexpr double pickerOpenHeight = 620;

QFont typeMenuFont()
{
    return ControlFonts::font(11, QFont::Bold);
}

} // namespace

FXTypeMenu::FXTypeMenu(MixerModel& model, int slot, QWidget* parent)
    : QAbstractButton(parent), model_(&model), slot_(slot), tracker_(this, [this] {
        updateGeometry();
        update();
    })
{
    // Its whole name where there is room, shortened with "…" where not.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    LayoutMarks::markElides(this);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &FXTypeMenu::openPicker);
}

FXTypeMenu::~FXTypeMenu()
{
    closePicker();
}

QString FXTypeMenu::title()
{
    if (!model_)
        return QString();
    const std::optional<FXType> type = model_->fxType(slot_);
    return type ? type->name : L10n::text(QStringLiteral("대기"));
}

int FXTypeMenu::current()
{
    return model_ ? model_->i(FXTable::typeAddress(slot_)) : 0;
}

FXPicker* FXTypeMenu::picker() const
{
    return popup_ ? picker_ : nullptr;
}

QSize FXTypeMenu::minimumSizeHint() const
{
    // A narrow column gives the chip less than its whole name: the name
    // then ends in "…" rather than pushing the column's other parts out.
    const double w = typeMenuPad * 2 + QFontMetricsF(typeMenuFont()).horizontalAdvance(QStringLiteral("Wwww…")) + 4 + typeMenuIcon;
    return QSize(std::min(int(std::ceil(w)), sizeHint().width()), int(typeMenuHeight));
}

QSize FXTypeMenu::sizeHint() const
{
    const QString text = const_cast<FXTypeMenu*>(this)->title();
    const double w = typeMenuPad * 2 + QFontMetricsF(typeMenuFont()).horizontalAdvance(text) + 4 + typeMenuIcon;
    return QSize(int(std::ceil(w)), int(typeMenuHeight));
}

void FXTypeMenu::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const QString text = title();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    p.fillPath(shape, Theme::well);
    if (isDown())
        p.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.06f));
    const QFont font = typeMenuFont();
    p.setFont(font);
    p.setPen(Theme::text);
    const double iconX = width() - typeMenuPad - typeMenuIcon;
    const QRectF textBox(typeMenuPad, 0, iconX - 4 - typeMenuPad, height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(font).elidedText(text, Qt::ElideRight, textBox.width()));
    QColor iconColour = Theme::text;
    iconColour.setAlphaF(float(iconColour.alphaF() * 0.6));
    const QPixmap icon = Icons::pixmap(QStringLiteral("square.grid.2x2"), int(typeMenuIcon), iconColour, devicePixelRatioF());
    p.drawPixmap(QPointF(iconX, (height() - typeMenuIcon) / 2), icon);
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, QRectF(rect()), 5);
}

void FXTypeMenu::openPicker()
{
    if (!model_ || popup_)
        return;
    // While the console cannot take a type the picker would only mislead.
    if (EditRefusalTip::tell(this, *model_))
        return;
    FXRecall::shared().recordAll(*model_);
    // A child of the window on the screen: on a scaled card row this key is
    // drawn through a proxy, and a popup of its own would be drawn inside
    // the row, clipped, instead of opening over the page.
    auto* popup = new QWidget(ProxyHost::screenWindow(this), Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(0, 0, 0, 0);
    picker_ = new FXPicker(*model_, slot_, current(), [this] { closePicker(); }, pickerOpenHeight, popup);
    box->addWidget(picker_);
    popup_ = popup;
    popup->adjustSize();
    // Above the button when there is room, else below it, where the button
    // stands on the screen.
    const QPoint anchor = ProxyHost::mapToScreen(this, QPointF(width() / 2.0, 0)).toPoint();
    QPoint at(anchor.x() - popup->width() / 2, anchor.y() - popup->height() - 4);
    if (const QScreen* screen = popup->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() < area.top())
            at.setY(int(std::ceil(ProxyHost::mapToScreen(this, QPointF(0, height())).y())) + 4);
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    popup->show();
}

void FXTypeMenu::closePicker()
{
    if (popup_) {
        QWidget* popup = popup_;
        popup_ = nullptr;
        picker_ = nullptr;
        popup->close();
    }
}
