/*
 * Turns Ctrl+C and Ctrl+V into sheet requests on the mixer model. take() reaches the model through
 * the copier and returns false, leaving the key alone, whenever a condition for acting on it
 * fails. Copy sets the model's sheet directly, while paste goes through
 * StripCopyPaste::openPaste(), which may refuse. install(), uninstall() and forget() share one
 * QPointer to the monitor.
 */
#include "clipboard/CopyPasteKeys.h"

#include "clipboard/StripCopyPaste.h"
#include "controls/FocusState.h"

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

CopyPasteKeys::CopyPasteKeys(StripCopyPaste* copier, QObject* parent) : KeyMonitor(parent), copier_(copier) {}

char CopyPasteKeys::letter(const QKeyEvent& event)
{
    // Masking to these four ignores other modifier bits, such as the keypad one. Ctrl+Shift+C
    // leaves two bits set and gives 0.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier)
        return 0;
    // Position is tried before letter, so scan code 54 gives 'c' even where the layout puts
    // another letter on it.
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

CopyPasteKeys* CopyPasteKeys::install(StripCopyPaste* copier)
{
    return installOnce(installed(), [copier](QObject* app) { return new CopyPasteKeys(copier, app); });
}

void CopyPasteKeys::uninstall()
{
    uninstallFrom(installed());
}

void CopyPasteKeys::forget(const StripCopyPaste* copier)
{
    if (installed() && installed()->copier_ == copier)
        uninstall();
}
