// Pictures of the X-Touch views for looking at, in both languages; written
// only when DORVEL_SHOT_DIR names a folder.
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "surface/MixerSurfaceHost.h"
#include "surface/XTouchContextBadge.h"
#include "surface/XTouchDeviceView.h"
#include "surface/XTouchSurface.h"

#include <QDir>

namespace {

using XTouchShotsTest = RecordingModel;

// Nothing is compared here: the widgets are drawn with grab() without ever being shown, and the
// files are for a person to look at.
TEST_F(XTouchShotsTest, BadgeAndPicture)
{
    const QString dir = qEnvironmentVariable("DORVEL_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "no DORVEL_SHOT_DIR";
    // Heard before the context is read, so the channel has a name to show.
    hear(QStringLiteral("/ch/01/config/name"), OSC::Arg::s(QStringLiteral("Kick")));
    XTouchSurface surface(new MixerSurfaceHost(*m));
    for (const AppLanguage lang : allAppLanguages) {
        L10n::setLanguage(lang);
        const QString tag = lang == AppLanguage::korean ? QStringLiteral("ko") : QStringLiteral("en");
        // Read again for each language, after the switch, so that no text from the previous one
        // stays in it.
        const XTouchContext c = XTouchContext::current(*m, surface);
        const struct {
            bool compact, minimal;
            const char* name;
        } looks[] = {{false, false, "wide"}, {true, false, "compact"}, {true, true, "minimal"}};
        for (const auto& l : looks) {
            XTouchContextBadge badge(c, l.compact, l.minimal);
            // No layout gives these loose widgets a size, so the badge takes the one it asks for.
            badge.resize(badge.sizeHint());
            badge.grab().save(dir + QStringLiteral("/badge-%1-%2.png").arg(tag, QString::fromUtf8(l.name)));
        }
        XTouchContextDetails details(c);
        details.grab().save(dir + QStringLiteral("/details-%1.png").arg(tag));
        for (const int w : {500, 200}) {
            XTouchDeviceView view;
            view.setSelected(XTouchPicturePart::knob(3));
            view.setActiveLayer(1);
            // The height follows from the width, so the picture fills the view at both 500 and
            // 200.
            view.resize(w, view.heightForWidth(w));
            view.grab().save(dir + QStringLiteral("/picture-%1-%2.png").arg(tag).arg(w));
        }
    }
}

} // namespace
