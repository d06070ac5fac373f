/*
 * Draws a drop-down's face, measures it and pops up its menu. faceRect() is the shared geometry:
 * painting, the click test and the menu's position take the face from it, and sizeHint() repeats
 * its arithmetic, so a change to one must be made in the other too. Choosing an item only calls
 * the binding's setter; the face repaints when the tracker reports a change in what paintEvent()
 * read.
 */
#include "controls/DorSelect.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "shell/Theme.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double titleGap = 8;
constexpr double triangleWidth = 6.5;

QFont faceFont(double size)
{
    return ControlFonts::font(size, QFont::Medium);
}

QFont titleFont()
{
    return ControlFonts::font(12);
}

double margin(bool compact)
{
    return compact ? 6 : 10;
}

double gap(bool compact)
{
    return compact ? 3 : 8;
}

} // namespace

DorSelect::DorSelect(QString title, Binding selection, std::vector<Option> options, Style style, QWidget* parent)
    : QWidget(parent)
    , title_(std::move(title))
    , binding_(std::move(selection))
    , options_(std::move(options))
    , style_(style)
    , tracker_(this, [this] { update(); })
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void DorSelect::setOptions(std::vector<Option> options)
{
    options_ = std::move(options);
    // A face without a fixed width is sized from its widest label, so new options can change the
    // size hint.
    updateGeometry();
    update();
}

bool DorSelect::compact(const std::optional<double>& width)
{
    return width && *width <= 90;
}

bool DorSelect::available() const
{
    return !available_ || available_();
}

bool DorSelect::active() const
{
    return isEnabled() && (!enabledWhen_ || enabledWhen_());
}

QString DorSelect::selectedTitle() const
{
    if (!available())
        return L10n::text(QStringLiteral("읽는 중…"));
    const QVariant current = binding_.get ? binding_.get() : QVariant();
    // With duplicate values the first option names the face, while makeMenu() checks every one
    // that matches.
    for (const Option& o : options_) {
        if (o.first == current)
            return o.second;
    }
    return L10n::text(QStringLiteral("선택하세요"));
}

double DorSelect::titleWidth() const
{
    if (title_.isEmpty())
        return 0;
    return std::ceil(QFontMetricsF(titleFont(), this).horizontalAdvance(title_));
}

double DorSelect::naturalFaceWidth() const
{
    const bool small = compact(style_.width);
    const QFontMetricsF metrics(faceFont(style_.fontSize), this);
    double widest = 0;
    for (const Option& o : options_)
        widest = std::max(widest, metrics.horizontalAdvance(o.second));
    // The placeholder texts of selectedTitle() are not among the options, so the text shown now is
    // measured too.
    widest = std::max(widest, metrics.horizontalAdvance(selectedTitle()));
    // No fixed width means not compact: a widest label of 60 gives 2 * 10 + 60 + 8 + 6.5 = 94.5,
    // rounded up to 95.
    return std::ceil(2 * margin(small) + widest + gap(small) + triangleWidth);
}

QRectF DorSelect::faceRect() const
{
    const double left = title_.isEmpty() ? 0 : titleWidth() + titleGap;
    const double w = style_.width.value_or(naturalFaceWidth());
    return QRectF(left, (height() - style_.height) / 2, w, style_.height);
}

QSize DorSelect::sizeHint() const
{
    const double left = title_.isEmpty() ? 0 : titleWidth() + titleGap;
    const double w = style_.width.value_or(naturalFaceWidth());
    const double titleHeight = title_.isEmpty() ? 0 : QFontMetricsF(titleFont(), this).height();
    return QSize(int(std::ceil(left + w)), int(std::ceil(std::max(style_.height, titleHeight))));
}

QSize DorSelect::minimumSizeHint() const
{
    return sizeHint();
}

void DorSelect::paintEvent(QPaintEvent*)
{
    // Must be open before selectedTitle() and active() run, or the cells they read would not bring
    // about a repaint.
    ObservationScope scope(tracker_);
    const QString text = selectedTitle();
    const bool enabled = active();
    const bool small = compact(style_.width);
    // setToolTip() sends a change event even for the same text, so repaints with nothing new skip
    // it.
    if (toolTip() != text)
        setToolTip(text);
    setAccessibleName(title_.isEmpty() ? text : title_);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(enabled ? 1.0 : 0.45);

    if (!title_.isEmpty()) {
        p.setFont(titleFont());
        p.setPen(Theme::dim);
        p.drawText(QRectF(0, 0, titleWidth(), height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

    const QRectF face = faceRect();
    QPainterPath shape;
    shape.addRoundedRect(face, 7, 7);
    p.fillPath(shape, hover_ ? Theme::raised : Theme::panel);
    QPainterPath border;
    // Inset by half a pixel so that the 1-wide pen stays inside the filled face.
    border.addRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
    p.strokePath(border, QPen(Theme::edge, 1));

    const double m = margin(small);
    const QRectF triangle(face.right() - m - triangleWidth, face.center().y() - 2.2, triangleWidth, 4.4);
    QPainterPath arrow;
    arrow.moveTo(triangle.topLeft());
    arrow.lineTo(triangle.topRight());
    arrow.lineTo(triangle.center().x(), triangle.bottom());
    arrow.closeSubpath();
    p.fillPath(arrow, Theme::dim);

    // A face 120 wide leaves 120 - 10 - 6.5 - 8 - 10 = 85.5 for the text.
    const QRectF textBox(face.left() + m, face.top(), triangle.left() - gap(small) - face.left() - m, face.height());
    QFont font = faceFont(style_.fontSize);
    const double natural = QFontMetricsF(font, this).horizontalAdvance(text);
    // Shrinks before it cuts: in a box of 85.5, text 95 wide is scaled by 0.9, while text 171 wide
    // would need 0.5, stops at 0.8 and is elided below.
    if (natural > textBox.width() && natural > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.8, textBox.width() / natural));
    p.setFont(font);
    p.setPen(Theme::text);
    const QString shown = QFontMetricsF(font, this).elidedText(text, Qt::ElideRight, textBox.width());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

QMenu* DorSelect::makeMenu(double minimumWidth)
{
    // Deleted on close, so a caller must not use the pointer after that; a menu that is never
    // shown lives until this control goes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(int(std::ceil(minimumWidth)));
    const QVariant current = binding_.get ? binding_.get() : QVariant();
    for (const Option& o : options_) {
        QAction* item = menu->addAction(o.second);
        item->setCheckable(true);
        item->setChecked(o.first == current);
        const QVariant value = o.first;
        // Copied into the handler with the value, so an open menu still writes its own choice
        // after setOptions() replaces the list.
        const auto set = binding_.set;
        connect(item, &QAction::triggered, menu, [set, value] {
            if (set)
                set(value);
        });
    }
    return menu;
}

QMenu* DorSelect::open()
{
    if (!active())
        return nullptr;
    const QRectF face = faceRect();
    QMenu* menu = makeMenu(face.width());
    menu->popup(mapToGlobal(QPoint(int(face.left()), int(std::ceil(face.bottom())) + 4)));
    return menu;
}

void DorSelect::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && faceRect().contains(event->position())) {
        // Accepted even when enabledWhen_ fails and open() returns null, so such a press does not
        // go on to the parent.
        event->accept();
        open();
        return;
    }
    event->ignore();
}

void DorSelect::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QWidget::enterEvent(event);
}

void DorSelect::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QWidget::leaveEvent(event);
}
