/*
 * Writes a known display to channel 1, waits until the console confirms it, then shoots the editor
 * and the mixer page in Korean and in English. The wait comes first because the pictures are meant
 * to show a state the console has accepted. The language and the shared scroll position are
 * application-wide, so each pass sets them, pauses for the window to follow, and shoots after
 * that.
 */
#include "harness/audits/ChannelDisplayAudit.h"

#include "console/Strip.h"
#include "harness/audits/AuditRun.h"
#include "l10n/LanguageSettings.h"
#include "model/BankScroll.h"
#include "model/MixerModel.h"
#include "strips/ChannelDisplayDraft.h"
#include "strips/ChannelDisplayEditor.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace ChannelDisplayAudit {

namespace {

bool echoed(MixerModel& model, const QString& address)
{
    const ParamBox::Value& heard = model.box(address).heard;
    // The number must match the icon set in run, or the wait there runs out and the audit ends
    // with false. A value not yet heard counts as no echo.
    return heard && *heard == OSC::Arg::i(47);
}

} // namespace

bool admits(const MixerModel& model)
{
    return MixerModel::testMode() && model.host().startsWith(QLatin1String("127.0.0.1:")) && model.profile().isX32()
        && model.status() == MixerModel::Status::connected && !model.sceneLoading();
}

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token)
{
    if (!admits(model))
        co_return false;

    const Strip channel = Strip::ch(1);
    ChannelDisplayDraft draft(model, channel);
    draft.alias = QStringLiteral("메인 보컬"); // not translated
    draft.name = QStringLiteral("LEAD VOX");
    draft.color = 5;
    draft.icon = 47;
    // A result from apply ends the audit here, before the language or a window is touched.
    if (draft.apply(model))
        co_return false;

    // The shown value is set by the write itself: wait for what the
    // console sends back.
    const QString icon = draft.iconAddress();
    // At most 40 pauses of 0.05 s, about 2 s in all, ending early on the echo. The loop also ends
    // when time is up, hence the second check below.
    for (int poll = 0; poll < 40 && !echoed(model, icon); ++poll)
        co_await pause(token, 0.05);
    if (!echoed(model, icon))
        co_return false;

    LanguageSettings& language = LanguageSettings::shared();
    // Read before the first switch; no early return lies between here and the line that puts it
    // back.
    const AppLanguage before = language.language();
    BankScroll& scroll = BankScroll::shared();
    for (const AppLanguage pass : { AppLanguage::korean, AppLanguage::english }) {
        language.setLanguage(pass);
        const QString code = pass == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");

        // Its own window, never seen, at the sheet's size.
        auto editor = std::make_unique<ChannelDisplayEditor>(model, channel);
        editor->setWindowFlag(Qt::FramelessWindowHint);
        editor->resize(ChannelDisplayEditor::sheetWidth, ChannelDisplayEditor::x32Height);
        editor->setWindowOpacity(0);
        editor->show();
        editor->lower();
        QPointer<ChannelDisplayEditor> shown = editor.get();
        co_await pause(token, 0.4);
        if (shown) {
            AuditRun::shot(shown, directory, QStringLiteral("editor-") + code);
            shown->dismiss();
        }
        editor.reset();

        if (model.page() != Page::mixer)
            model.setPage(Page::mixer);
        co_await pause(token, 0.3);
        AuditRun::shot(window, directory, QStringLiteral("mixer-") + code);
        // The furthest offset is content minus viewport: 2000 in a viewport of 1200 gives 800.
        // Content that fits would give a negative offset, so it is held at 0.
        scroll.setX(std::max(scroll.content() - scroll.viewport(), 0.0));
        co_await pause(token, 0.3);
        AuditRun::shot(window, directory, QStringLiteral("mixer-end-") + code);
        // Back to the start, where the next pass takes its first mixer shot.
        scroll.setX(0);
        co_await pause(token, 0.2);
    }
    language.setLanguage(before);
    co_return true;
}

} // namespace ChannelDisplayAudit
