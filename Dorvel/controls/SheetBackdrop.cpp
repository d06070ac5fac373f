#include "controls/SheetBackdrop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>

namespace {

const char* const backdropProperty = "dorvelSheetBackdrop";

// Hands every window-modal dialog its backdrop when it is first shown.
class SheetWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(object);
            if (dialog && dialog->windowModality() == Qt::WindowModal)
                SheetBackdrop::attach(dialog);
        }
        return QObject::eventFilter(object, event);
    }
};

} // namespace

void SheetBackdrop::installEverywhere()
{
    static QPointer<QObject> watcher;
    if (watcher || !qApp)
        return;
    watcher = new SheetWatcher(qApp);
    qApp->installEventFilter(watcher);
}

SheetBackdrop* SheetBackdrop::attach(QDialog* sheet)
{
    if (!sheet || !sheet->parentWidget())
        return nullptr;
    if (auto* made = sheet->property(backdropProperty).value<QObject*>())
        return static_cast<SheetBackdrop*>(made);
    QWidget* window = sheet->parentWidget()->window();
    auto* backdrop = new SheetBackdrop(sheet, window);
    sheet->setProperty(backdropProperty, QVariant::fromValue<QObject*>(backdrop));
    if (sheet->isVisible())
        backdrop->cover();
    return backdrop;
}

SheetBackdrop* SheetBackdrop::over(QWidget* window)
{
    if (!window)
        return nullptr;
    for (SheetBackdrop* b : window->findChildren<SheetBackdrop*>(Qt::FindDirectChildrenOnly)) {
        if (b->isVisible())
            return b;
    }
    return nullptr;
}

SheetBackdrop::SheetBackdrop(QDialog* sheet, QWidget* window) : QWidget(window), sheet_(sheet), window_(window)
{
    setObjectName(QStringLiteral("SheetBackdrop"));
    // It only dims; clicks on the window are blocked by the sheet's modality.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    sheet->installEventFilter(this);
    window->installEventFilter(this);
    // Gone with the sheet.
    connect(sheet, &QObject::destroyed, this, &QObject::deleteLater);
}

void SheetBackdrop::cover()
{
    if (!window_)
        return;
    setGeometry(window_->rect());
    raise();
    show();
    // A sheet hangs from the top of its window, centred, just under the
    // menu bar, rather than wherever the dialog would open.
    if (sheet_) {
        const QRect frame = window_->geometry();
        int top = frame.top();
        if (auto* main = qobject_cast<QMainWindow*>(window_.data()); main && main->menuWidget())
            top += main->menuWidget()->height();
        sheet_->move(frame.center().x() - sheet_->width() / 2, top);
    }
}

bool SheetBackdrop::eventFilter(QObject* object, QEvent* event)
{
    if (object == sheet_) {
        if (event->type() == QEvent::Show)
            cover();
        else if (event->type() == QEvent::Hide) {
            hide();
            giveBackKeyboard();
        }
    } else if (object == window_ && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(window_->rect());
    } else if (object == window_ && event->type() == QEvent::ChildAdded && isVisible()) {
        // Views added to the window later stay under the veil.
        raise();
    }
    return QWidget::eventFilter(object, event);
}

void SheetBackdrop::giveBackKeyboard()
{
    // Once the sheet's window is gone from the screen (the next turn), and
    // only if nothing else took the keyboard meanwhile (a window manager
    // gives it back itself; without one the keyboard stays nowhere, and the
    // page keys do nothing until a click). Held by the window: a sheet
    // closed for good takes its backdrop with it.
    if (!window_)
        return;
    QTimer::singleShot(0, window_.data(), [window = window_, sheet = sheet_] {
        QWidget* active = QApplication::activeWindow();
        if (!window || !window->isVisible() || (active && active != sheet.data() && active->isVisible()))
            return;
        // A sheet still shown over the window (one this sheet hung over)
        // takes it instead.
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* to = modal && modal != sheet.data() && modal->isVisible() ? modal : window.data();
        to->activateWindow();
    });
}

void SheetBackdrop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(dim)));
}
