// Pictures of the program's own refusal notice for a person to look at: a
// FIFO chosen as an offline document, in Korean and English. Runs only when
// DORVEL_REFUSAL_SHOTS names a folder to write them to.
#include "HostileFiles.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "state/OfflineSession.h"
#include "state/WidgetStateDialogs.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens a FIFO through OfflineSession with real message boxes and saves a picture of the refusal
// in each language. The box holds up the open call, so whenBoxShown is armed beforehand: its timer
// fires while the box is up, then reads, grabs and accepts it, which lets open return. Until a
// message box is the active modal widget, it tries again every 50 ms.
void whenBoxShown(std::function<void(QMessageBox&)> act)
{
    // The callback keeps its own copy of act, because this function returns before the timer
    // fires.
    QTimer::singleShot(50, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            whenBoxShown(act);
            return;
        }
        act(*box);
    });
}

TEST(RefusalShot, AFifoIsRefusedWithItsReason)
{
    const QString folder = qEnvironmentVariable("DORVEL_REFUSAL_SHOTS");
    if (folder.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "set DORVEL_REFUSAL_SHOTS to a folder (widget application needed)";
    QDir().mkpath(folder);
    HostileFiles files;
    const QString fifo = files.fifo();
    const AppLanguage before = L10n::language();
    MixerModel model;
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        WidgetStateDialogs dialogs;
        OfflineSession session;
        session.setDialogs(&dialogs);
        QString shown;
        whenBoxShown([&](QMessageBox& box) {
            box.adjustSize();
            shown = box.text() + QLatin1Char('\n') + box.informativeText();
            box.grab().save(folder + (language == AppLanguage::korean ? QStringLiteral("/refusal-ko.png")
                                                                      : QStringLiteral("/refusal-en.png")));
            box.accept();
        });
        EXPECT_FALSE(session.open(fifo, model, true));
        // The callback has filled in shown by now. Had no box appeared, it would be empty and the
        // check would fail.
        EXPECT_TRUE(shown.endsWith(L10n::text(QStringLiteral("폴더 · 장치 · 파이프는 열지 않습니다.")))) << shown.toStdString();
    }
    // The language is shared by the whole program, so later tests need the earlier one back.
    L10n::setLanguage(before);
}

} // namespace
