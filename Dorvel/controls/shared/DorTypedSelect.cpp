/*
 * Shows the label of the currently bound value and pops up a menu to change it. The typed
 * templates in the header reduce a binding to labels, a marks getter and a choose function, so
 * this code works with indices alone. Painting reads the value and the enabled condition in an
 * observation scope and stores what it showed in shownTitle_ and shownEnabled_. Later changes go
 * through recheck(), which compares against those two, while sizeHint() and faceRect() measure the
 * stored title. Mouse and keyboard both end in open().
 */
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/PlainTip.h"

#include "controls/shared/DorMenuFace.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "controls/KeyboardFocus.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal gap = 8;
constexpr qreal titleSize = 12;
constexpr qreal disabledOpacity = 0.45;

} // namespace

DorTypedSelect::DorTypedSelect(QString title, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), tracker_(this, [this] { recheck(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!title_.isEmpty())
        setAccessibleName(title_);
}

void DorTypedSelect::setChoices(Choices choices)
{
    choices_ = std::move(choices);
    relayout();
    update();
}

void DorTypedSelect::setFaceWidth(std::optional<qreal> width)
{
    width_ = width;
    relayout();
    update();
}

void DorTypedSelect::setFaceHeight(qreal height)
{
    height_ = height;
    relayout();
    update();
}

void DorTypedSelect::setFontSize(qreal size)
{
    fontSize_ = size;
    relayout();
    update();
}

void DorTypedSelect::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    setAccessibleName(title_);
    relayout();
    update();
}

void DorTypedSelect::setValueAvailable(bool available)
{
    available_ = [available] { return available; };
    relayout();
    update();
}

void DorTypedSelect::setValueAvailable(std::function<bool()> available)
{
    available_ = std::move(available);
    relayout();
    update();
}

void DorTypedSelect::setEnabledWhen(std::function<bool()> condition)
{
    enabledWhen_ = std::move(condition);
    update();
}

bool DorTypedSelect::active() const
{
    // The condition is not called while the widget itself is disabled, so a paint then does not
    // observe it; the repaint that changeEvent() requests on enabling reads it again.
    return isEnabled() && (!enabledWhen_ || enabledWhen_());
}

bool DorTypedSelect::available() const
{
    return !available_ || available_();
}

QString DorTypedSelect::selectedTitle() const
{
    // Availability is tested first, so the value getter is not called before there is a value to
    // read.
    if (!available())
        return L10n::text("읽는 중…");
    if (choices_.marks) {
        // The first mark wins: with marks {false, true, true} the face shows labels[1], although
        // open() checks both items. The double bound guards against marks and labels of different
        // lengths.
        const std::vector<bool> marks = choices_.marks();
        for (size_t k = 0; k < marks.size() && k < size_t(choices_.labels.size()); ++k) {
            if (marks[k])
                return choices_.labels[qsizetype(k)];
        }
    }
    return L10n::text("선택하세요");
}

qreal DorTypedSelect::titleWidth() const
{
    if (title_.isEmpty())
        return 0;
    return std::ceil(FaceText::width(FaceText::font(titleSize), title_));
}

QRectF DorTypedSelect::faceRect() const
{
    const qreal x = title_.isEmpty() ? 0 : titleWidth() + gap;
    // Measures the title last painted, so hit testing agrees with what is on screen; before the
    // first paint it is null and the binding is read directly.
    const DorMenuFace face { shownTitle_.isNull() ? selectedTitle() : shownTitle_, width_, height_, false, fontSize_ };
    // Given less than its full width, the face ends at the control's edge.
    const qreal room = width() - x;
    const qreal w = room > 0 ? std::min(face.faceWidth(), room) : face.faceWidth();
    return QRectF(x, (height() - height_) / 2, w, height_);
}

QSize DorTypedSelect::minimumSizeHint() const
{
    const QSize full = sizeHint();
    if (sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
        return full;
    // A title 30 wide gives 30 + 8 + 80 = 118 as the least width, or the full width where that is
    // smaller.
    const qreal least = (title_.isEmpty() ? 0 : titleWidth() + gap) + 80;
    return QSize(std::min(full.width(), int(std::ceil(least))), full.height());
}

QSize DorTypedSelect::sizeHint() const
{
    const QString text = shownTitle_.isNull() ? selectedTitle() : shownTitle_;
    const DorMenuFace face { text, width_, height_, false, fontSize_ };
    const qreal w = (title_.isEmpty() ? 0 : titleWidth() + gap) + face.faceWidth();
    const qreal h = std::max(height_, title_.isEmpty() ? 0 : FaceText::height(FaceText::font(titleSize)));
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void DorTypedSelect::relayout()
{
    updateGeometry();
}

void DorTypedSelect::paintEvent(QPaintEvent*)
{
    QString text;
    bool enabled = true;
    {
        // Only these reads are observed; the scope ends before any drawing.
        ObservationScope scope(tracker_);
        text = selectedTitle();
        enabled = active();
    }
    shownEnabled_ = enabled;
    if (text != shownTitle_) {
        // The first paint asks for no new layout, since sizeHint() measured the live title until
        // now. A fixed face width does not depend on the text either.
        const bool resized = !width_ && !shownTitle_.isNull();
        // Has to be stored before faceRect() is called below, which measures it.
        shownTitle_ = text;
        // Labels may be console names: shown as written, never as markup.
        setToolTip(PlainTip::of(text));
        setAccessibleDescription(text);
        if (title_.isEmpty())
            setAccessibleName(text);
        if (resized)
            relayout();
    }

    QPainter p(this);
    p.setOpacity(enabled ? 1.0 : disabledOpacity);
    if (!title_.isEmpty()) {
        const QFont font = FaceText::font(titleSize);
        // A minimum scale of 1.0 rules out shrinking, and the extra pixel keeps the title from
        // being cut at its own measured width.
        FaceText::drawFitted(p, QRectF(0, 0, titleWidth() + 1, height()), title_, font, Theme::dim, Qt::AlignLeft, 1.0);
    }
    const QRectF face = faceRect();
    const DorMenuFace look { text, width_, height_, hovered_ && enabled, fontSize_ };
    look.paint(p, face);
    if (KeyboardFocus::reached(this))
        FaceText::focusRing(p, face, DorMenuFace::radius);
}

void DorTypedSelect::recheck()
{
    // Something a paint read changed: repaint only when what it shows did
    // (the AI panel's select reads every proposal, and a flood of them must
    // not repaint it each time).
    QString text;
    bool enabled = true;
    {
        ObservationScope scope(tracker_);
        text = selectedTitle();
        enabled = active();
    }
    // Before the first paint shownEnabled_ is empty and so differs from either value, which makes
    // this update.
    if (text != shownTitle_ || enabled != shownEnabled_)
        update();
}

QMenu* DorTypedSelect::open()
{
    if (!active())
        return nullptr;
    // At most one menu stays open. menu_ is a QPointer, so it turns null by itself once a closed
    // menu is deleted.
    if (menu_)
        menu_->close();
    // A fresh menu each time, dropped when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRectF face = faceRect();
    menu->setMinimumWidth(int(std::ceil(face.width())));
    std::vector<bool> marks;
    {
        ObservationScope scope(tracker_);
        if (choices_.marks)
            marks = choices_.marks();
    }
    // Copied so that an open menu keeps the values it was built from: if setChoices() replaces the
    // list meanwhile, index k still means the item shown.
    const auto choose = choices_.choose;
    for (qsizetype k = 0; k < choices_.labels.size(); ++k) {
        // A label is plain text: "&" is not a mnemonic marker here.
        QAction* action = menu->addAction(QString(choices_.labels[k]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        // Without a marks getter the vector is empty and no item is checked.
        action->setChecked(size_t(k) < marks.size() && marks[size_t(k)]);
        connect(action, &QAction::triggered, this, [choose, k] {
            if (choose)
                choose(int(k));
        });
    }
    // A list taller than the screen (a user patch offers over two hundred
    // sources) scrolls within it rather than spreading into columns.
    if (const QScreen* screen = this->screen(); screen && !menu->actions().isEmpty()) {
        const int row = menu->actionGeometry(menu->actions().constFirst()).height();
        // Two hundred rows of 24 pixels need 4800, more than a 1080-pixel screen offers, so such a
        // menu scrolls.
        if (row * menu->actions().size() > screen->availableGeometry().height())
            menu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    }
    menu_ = menu;
    menu->popup(mapToGlobal(QPoint(int(face.left()), int(std::ceil(face.bottom())) + 4)));
    return menu;
}

void DorTypedSelect::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    // Mouse moves arrive constantly with tracking on; repainting happens just when the pointer
    // enters or leaves the face.
    hovered_ = hovered;
    update();
}

void DorTypedSelect::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && faceRect().contains(event->position())) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DorTypedSelect::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressed_;
    // Cleared before the test, so a release outside the face cancels the click and leaves no stale
    // press behind.
    pressed_ = false;
    if (event->button() == Qt::LeftButton && wasPressed && faceRect().contains(event->position())) {
        open();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DorTypedSelect::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(faceRect().contains(event->position()));
    QWidget::mouseMoveEvent(event);
}

void DorTypedSelect::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void DorTypedSelect::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        // The key is accepted even when open() returns null for an inactive control, so it does
        // not travel on to the parent.
        open();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DorTypedSelect::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
