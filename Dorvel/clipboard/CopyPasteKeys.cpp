#include "clipboard/CopyPasteKeys.h"

#include "clipboard/StripCopyPaste.h"
#include "menus/FocusState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// The physical C and V keys (X keycodes, evdev + 8), the same under every
// keyboard layout and input method.
constexpr quint32 physicalC = 54;
constexpr quint32 physicalV = 55;

QPointer<CopyPasteKeys>& installed()
{
    static QPointer<CopyPasteKeys> monitor;
    return monitor;
}

} // namespace

CopyPasteKeys::CopyPasteKeys(StripCopyPaste* copier, QObject* parent) : QObject(parent), copier_(copier) {}

char CopyPasteKeys::letter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier)
        return 0;
    if (event.nativeScanCode() == physicalC)
        return 'c';
    if (event.nativeScanCode() == physicalV)
        return 'v';
    if (event.key() == Qt::Key_C)
        return 'c';
    if (event.key() == Qt::Key_V)
        return 'v';
    return 0;
}

bool CopyPasteKeys::take(const QKeyEvent& event)
{
    MixerModel* model = copier_ ? copier_->model() : nullptr;
    if (!model)
        return false;
    const char key = letter(event);
    if (!key || FocusState::textEditor() || model->sheet() || FocusState::modalInFront())
        return false;
    if (key == 'c')
        model->setSheet(MixerModel::Sheet::copy);
    else
        copier_->openPaste();
    return true;
}

bool CopyPasteKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A menu shortcut on the same key would fire before the key press;
        // the override pass lets the monitor act first.
        auto* key = static_cast<QKeyEvent*>(event);
        if (take(*key)) {
            swallowPress_ = true;
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (swallowPress_ && letter(*key)) {
            swallowPress_ = false;
            return true;
        }
        swallowPress_ = false;
        return take(*key);
    }
    default:
        break;
    }
    return false;
}

CopyPasteKeys* CopyPasteKeys::install(StripCopyPaste* copier)
{
    if (installed())
        return installed().data();
    auto* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto* monitor = new CopyPasteKeys(copier, app);
    app->installEventFilter(monitor);
    installed() = monitor;
    return monitor;
}

void CopyPasteKeys::uninstall()
{
    if (CopyPasteKeys* monitor = installed().data()) {
        if (auto* app = QCoreApplication::instance())
            app->removeEventFilter(monitor);
        delete monitor;
    }
    installed() = nullptr;
}
