#include "strips/ChannelHeaderMenu.h"

#include "l10n/L10n.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

ChannelHeaderMenu::ChannelHeaderMenu(QWidget* header, std::function<void()> open)
    : QObject(header), header_(header), open_(std::move(open))
{
    if (header)
        header->installEventFilter(this);
}

QMenu* ChannelHeaderMenu::menu() const
{
    return menu_;
}

QString ChannelHeaderMenu::title()
{
    return L10n::text(QStringLiteral("채널 표시 설정…"));
}

QMenu* ChannelHeaderMenu::popup(const QPoint& globalPos)
{
    if (!enabled_ || !header_)
        return nullptr;
    // A menu made for this request only, in the language of the moment.
    auto* menu = new QMenu(header_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* entry = menu->addAction(title());
    const QPointer<ChannelHeaderMenu> self(this);
    connect(entry, &QAction::triggered, this, [self] {
        // The menu hides before its action fires; queued, `open` runs once
        // the menu's own event handling is over.
        QTimer::singleShot(0, self, [self] {
            if (self && self->open_)
                self->open_();
        });
    });
    menu_ = menu;
    menu->popup(globalPos);
    return menu;
}

bool ChannelHeaderMenu::eventFilter(QObject* object, QEvent* event)
{
    if (object != header_ || event->type() != QEvent::ContextMenu)
        return false;
    if (!enabled_)
        return false;
    auto* context = static_cast<QContextMenuEvent*>(event);
    popup(context->globalPos());
    context->accept();
    return true;
}
