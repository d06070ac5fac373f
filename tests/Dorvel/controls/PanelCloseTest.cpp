// The panel close button: one action per click, only inside its circle, and
// a tooltip in the chosen language.
#include "ControlEvents.h"

#include "controls/PanelClose.h"
#include "l10n/L10n.h"

#include <gtest/gtest.h>

TEST(PanelClose, ActsOncePerClickInsideTheCircle)
{
    int closed = 0;
    PanelClose button([&] { ++closed; });
    button.show();
    struct Case {
        QPointF at;
        int closed;
    };
    const Case cases[] = { { { 12, 12 }, 1 }, { { 2, 12 }, 2 }, { { 1, 1 }, 2 }, { { 23.5, 23.5 }, 2 } };
    for (const Case& c : cases) {
        ControlEvents::click(&button, c.at);
        EXPECT_EQ(closed, c.closed) << c.at.x() << "," << c.at.y();
    }
    for (AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        PanelClose fresh([] {});
        EXPECT_EQ(fresh.toolTip(), L10n::text("닫기"));
    }
    L10n::setLanguage(AppLanguage::korean);
}
