#include "shell/SideDrawer.h"

#include "look/LayoutMarks.h"
#include "look/Theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {
// The shadow beside the drawer: black from clear to half opacity towards
// the drawer; it lets every click through.
class DrawerShadow : public QWidget {
public:
    explicit DrawerShadow(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 128));
        p.fillRect(rect(), g);
    }
};
} // namespace

SideDrawer::SideDrawer(QWidget* host)
    : QWidget(host)
    , host_(host)
    , shadow_(new DrawerShadow(host))
    , animation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("SideDrawer"));
    // The drawer and its shadow lie over the mixer on purpose.
    LayoutMarks::markOverlay(this);
    LayoutMarks::markOverlay(shadow_);
    hide();
    shadow_->hide();
    animation_->setDuration(fadeMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOpacity(v.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (!panel_) {
            hide();
            shadow_->hide();
        }
        if (closing_)
            closing_->deleteLater();
    });
    // The drawer's own area takes the clicks that reach its background.
    setAttribute(Qt::WA_NoMousePropagation);
}

void SideDrawer::setPanel(QWidget* panel)
{
    if (panel == panel_)
        return;
    QWidget* old = panel_;
    panel_ = panel;
    if (closing_) {
        closing_->deleteLater();
        closing_ = nullptr;
    }
    if (panel) {
        // Switching panels replaces the content at once; opening fades in.
        if (old) {
            old->hide();
            old->deleteLater();
        }
        panel->setParent(this);
        panel->show();
        if (!isVisible()) {
            setOpacity(0);
            show();
            shadow_->show();
        }
        place(row_);
        shadow_->raise();
        raise();
        fadeTo(1);
        return;
    }
    // Closing keeps the old panel on screen while it fades out.
    closing_ = old;
    if (isVisible())
        fadeTo(0);
    else if (closing_)
        closing_->deleteLater();
}

void SideDrawer::fadeTo(double opacity)
{
    animation_->stop();
    animation_->setStartValue(opacity_);
    animation_->setEndValue(opacity);
    animation_->start();
}

void SideDrawer::setOpacity(double opacity)
{
    opacity_ = opacity;
    // At rest the drawer draws directly, without an effect, not even a
    // disabled one: a widget that keeps an opacity effect is drawn through
    // it on a real window system, and the page beneath then shows through
    // the panel's body until the page is drawn anew; an effect would also
    // render the whole drawer to a picture again for every live frame of its
    // panel.
    for (QWidget* w : { static_cast<QWidget*>(this), shadow_ }) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        if (opacity >= 1) {
            if (effect)
                w->setGraphicsEffect(nullptr);
            continue;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }
}

void SideDrawer::place(const QRect& row)
{
    row_ = row;
    QWidget* content = panel_ ? panel_.data() : closing_.data();
    if (!content || row.isEmpty())
        return;
    // As wide as the panel will be: a hint wider than the panel's own
    // maximum would leave a dead band beside it.
    const int panelW = std::clamp(std::max(content->sizeHint().width(), content->minimumSizeHint().width()),
                                  content->minimumWidth(), content->maximumWidth());
    const int w = leading + panelW + trailing;
    const QRect frame(row.right() + 1 + trailing - w, row.top() - top, w, row.height() + top + bottom);
    setGeometry(frame);
    content->setGeometry(leading, top, panelW, row.height());
    shadow_->setGeometry(frame.left() - shadowWidth, frame.top(), shadowWidth, frame.height());
}

void SideDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::bg);
    p.fillRect(QRect(0, 0, 1, height()), Theme::edge);
}
