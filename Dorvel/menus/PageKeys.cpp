/*
 * Turns Ctrl with a digit into a page change and gives the matching key text for the tabs. A key
 * event passes through digit, then page, then the focus checks in take, and only then reaches the
 * model. The two mappings between pages and digits must stay inverse, or tabs would show the wrong
 * key.
 */
#include "menus/PageKeys.h"

#include "controls/FocusState.h"
#include "model/MixerModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

QPointer<PageKeys>& installed()
{
    static QPointer<PageKeys> monitor;
    return monitor;
}

} // namespace

PageKeys::PageKeys(MixerModel* model, QObject* parent) : KeyMonitor(parent), model_(model) {}

std::optional<Page> PageKeys::page(const QString& key, const MixerProfile&)
{
    if (key.size() != 1 || key[0] < QLatin1Char('0') || key[0] > QLatin1Char('9'))
        return std::nullopt;
    const int digit = key[0].unicode() - '0';
    // "1" gives index 0, "9" gives 8 and "0" gives 9, the tenth page.
    const int index = digit == 0 ? 9 : digit - 1;
    const std::vector<Page>& order = Pages::all();
    // With fewer than ten pages, the digits left over select nothing.
    if (index >= int(order.size()))
        return std::nullopt;
    return order[size_t(index)];
}

std::optional<QString> PageKeys::key(Page page, const MixerProfile&)
{
    const std::vector<Page>& order = Pages::all();
    const auto it = std::find(order.begin(), order.end(), page);
    if (it == order.end() || it - order.begin() > 9)
        return std::nullopt;
    // Index 0 gives 1 and index 9 gives 10 % 10 = 0; later pages have no key.
    const int digit = int((it - order.begin() + 1) % 10);
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + digit)))
        .toString(QKeySequence::NativeText);
}

QString PageKeys::digit(const QKeyEvent& event)
{
    // The keypad flag is masked out, so keypad digits count too, while Ctrl+Shift+1 is refused.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::ControlModifier || event.key() < Qt::Key_0 || event.key() > Qt::Key_9)
        return QString();
    return QString(QChar(char16_t(u'0' + (event.key() - Qt::Key_0))));
}

bool PageKeys::take(const QKeyEvent& event)
{
    MixerModel* model = model_.data();
    if (!model)
        return false;
    const QString text = digit(event);
    const std::optional<Page> target = text.isEmpty() ? std::nullopt : page(text, model->profile());
    if (!target)
        return false;
    if (!QApplication::activeWindow() || FocusState::modalInFront())
        return false;
    if (model->sheet() || FocusState::textEditor())
        return false;
    model->setPage(*target);
    // True is returned only after the page was set; every refusal above returns false.
    return true;
}

PageKeys* PageKeys::install(MixerModel& model)
{
    return installOnce(installed(), [&model](QObject* app) { return new PageKeys(&model, app); });
}

void PageKeys::uninstall()
{
    uninstallFrom(installed());
}
