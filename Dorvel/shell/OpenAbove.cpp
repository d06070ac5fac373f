#include "shell/OpenAbove.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Waits on the parent's window for its first exposure, then opens the box.
class OpenWhenExposed : public QObject {
public:
    OpenWhenExposed(QDialog* box, QWindow* window) : QObject(window), box_(box) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // After the parent's own handling of the exposure, which is
            // where its mapping is settled.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (box_)
                        OpenAbove::open(box_, box_->parentWidget());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QDialog> box_;
};

} // namespace

void OpenAbove::open(QDialog* box, QWidget* parent)
{
    QWindow* window = parent ? parent->window()->windowHandle() : nullptr;
    if (window && !window->isExposed() && parent->window()->isVisible()) {
        new OpenWhenExposed(box, window);
        return;
    }
    box->open();
    box->raise();
}
