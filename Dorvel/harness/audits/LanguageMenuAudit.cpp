/*
 * Switches the language through the main window's own menu items and checks that nothing else
 * moved with it. For each choice, run finds the item, triggers it, compares language, connection,
 * profile and selected strip with what it expects, and keeps a shot and a JSON entry. A missing
 * item or a failed comparison ends the run at once. After both choices it opens the setup sheet
 * for one more shot, closes it and writes the report.
 */
#include "harness/audits/LanguageMenuAudit.h"

#include "account/BuildInfo.h"
#include "harness/Snapshot.h"
#include "harness/audits/AuditRun.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "setup/SetupSheet.h"

#include <QFile>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace LanguageMenuAudit {

namespace {

// An item's title as shown, without its mnemonic marks.
QString titleOf(const QAction* action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text;
}

QString codeOf(AppLanguage language)
{
    return language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
}

} // namespace

bool admits(const MixerModel& model)
{
    return MixerModel::testMode() && AuditRun::onLoopback(model);
}

QMenu* languageMenu(QWidget* window)
{
    // QMainWindow::menuBar() creates an empty bar when there is none, so the search below then
    // just finds no item.
    auto* main = qobject_cast<QMainWindow*>(window);
    QMenuBar* bar = main ? main->menuBar() : nullptr;
    if (!bar)
        return nullptr;
    for (QAction* item : bar->actions()) {
        const QString title = titleOf(item);
        // The menu's own title may be in either language, depending on which one is active when
        // the search runs, so both are accepted.
        if (title == QStringLiteral("언어") || title == QLatin1String("Language")) // not translated
            return item->menu();
    }
    return nullptr;
}

QAction* menuOption(const QString& title, QMenu* menu)
{
    // Also ends the recursion: a plain item has no submenu and passes null here.
    if (!menu)
        return nullptr;
    for (QAction* item : menu->actions()) {
        // Only an item without a submenu can match; a submenu with the same title is searched, not
        // returned. The search goes depth first, so the first match in menu order wins.
        if (!item->menu() && !item->isSeparator() && titleOf(item) == title)
            return item;
        if (QAction* found = menuOption(title, item->menu()))
            return found;
    }
    return nullptr;
}

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token)
{
    if (!admits(model))
        co_return false;
    // Noted before the first switch; both choices are compared with these same values.
    const MixerProfile profile = model.profile();
    const Strip selected = model.selected();
    if (model.page() != Page::mixer)
        model.setPage(Page::mixer);
    co_await pause(token, 0.45);

    LanguageSettings& settings = LanguageSettings::shared();
    QJsonArray selections;
    const std::pair<AppLanguage, QString> choices[] = {
        { AppLanguage::korean, QStringLiteral("한국어") }, // not translated
        { AppLanguage::english, QStringLiteral("English") },
    };
    for (const auto& [language, title] : choices) {
        // Looked up afresh for each choice, so no menu or action pointer is kept across a pause in
        // which the menus may change.
        QAction* item = menuOption(title, languageMenu(window));
        if (!item)
            co_return false;
        item->trigger();
        co_await pause(token, 0.45);
        const bool ok = settings.language() == language && model.status() == MixerModel::Status::connected
            && model.profile() == profile && model.selected() == selected;
        AuditRun::shot(window, directory, codeOf(language) + QStringLiteral("-menu-selected"));
        selections.append(QJsonObject {
            { QStringLiteral("language"), codeOf(language) },
            { QStringLiteral("nativeMenuAction"), true },
            { QStringLiteral("selected"), codeOf(settings.language()) },
            { QStringLiteral("model"), model.profile().model },
            { QStringLiteral("ok"), ok },
        });
        // The shot and the entry are already made, but returning here skips the report:
        // language-menu.json is written only when both choices passed.
        if (!ok)
            co_return false;
    }

    // Set before the sheet is opened, and reset after it is closed so that a later opening does
    // not meet this choice.
    SetupSheet::captureTab() = SetupTab::gui;
    model.setSheet(MixerModel::Sheet::setup);
    co_await pause(token, 0.45);
    // The front of the chain is the sheet directly on the main window. English was the last
    // choice, which is why the shot's name begins with "en". With no sheet found, the shot is left
    // out and the verdict does not change.
    if (const QWidgetList sheets = Snapshot::sheetChain(window); !sheets.isEmpty()) {
        sheets.front()->setWindowOpacity(0);
        AuditRun::shot(sheets.front(), directory, QStringLiteral("en-display-settings"));
    }
    // The sheet may have been closed during the pause, so it is cleared only if still set.
    if (model.sheet())
        model.setSheet(std::nullopt);
    SetupSheet::captureTab().reset();
    co_await pause(token, 0.45);

    const QVariant build = BuildInfo::mainInfo().value(QStringLiteral("CFBundleVersion"));
    const QString table = QStringLiteral(":/dorvel/localization/en.json");
    AuditRun::writeReport(directory, QStringLiteral("language-menu.json"),
                          QJsonObject {
                              { QStringLiteral("build"),
                                build.typeId() == QMetaType::QString ? build.toString() : QStringLiteral("test") },
                              { QStringLiteral("loopbackOnly"), true },
                              { QStringLiteral("MIDI"), false },
                              { QStringLiteral("menu"), L10n::text(QStringLiteral("언어")) },
                              { QStringLiteral("selections"), selections },
                              { QStringLiteral("localizationResource"), QFile::exists(table) ? table : QString() },
                              { QStringLiteral("ok"), selections.size() == 2 },
                          });
    co_return selections.size() == 2;
}

} // namespace LanguageMenuAudit
