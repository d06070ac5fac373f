// A popup closes when the view it points at goes away, whichever way it
// goes: hidden itself, hidden with a view that holds it, or deleted.
#include "controls/AnchorWatch.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks AnchorWatch, which ties a popup to the widget it points at. A small window with a holder
// and an anchor is shown, a popup is opened and watched, then one action is applied and the popup
// must have closed or stayed. Events are pumped between the steps, since showing, closing and
// deferred deletion take effect through the event loop.
void turn()
{
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
}

TEST(AnchorWatch, PopupClosesWhenItsAnchorGoesAway)
{
    // The window owns the other two through Qt's parent chain, so the raw pointers may dangle once
    // a case deletes one; they are not used after that.
    struct Views {
        std::unique_ptr<QWidget> window;
        QWidget* holder = nullptr;
        QWidget* anchor = nullptr;
    };
    // The last two rows guard against closing too eagerly: hiding a sibling or repainting the
    // anchor leaves the popup open.
    const struct {
        const char* what;
        std::function<void(Views&)> away;
        bool closes;
    } cases[] = {
        { "anchor hidden", [](Views& v) { v.anchor->hide(); }, true },
        { "its holder hidden (a route change)", [](Views& v) { v.holder->hide(); }, true },
        { "anchor deleted", [](Views& v) { delete v.anchor; }, true },
        { "holder deleted", [](Views& v) { delete v.holder; }, true },
        { "window hidden", [](Views& v) { v.window->hide(); }, true },
        { "a sibling hidden", [](Views& v) { (new QWidget(v.holder))->hide(); }, false },
        { "anchor repainted", [](Views& v) { v.anchor->update(); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Views v;
        v.window = std::make_unique<QWidget>();
        v.window->resize(300, 200);
        v.holder = new QWidget(v.window.get());
        v.holder->setGeometry(0, 0, 300, 200);
        v.anchor = new QWidget(v.holder);
        v.anchor->setGeometry(10, 10, 40, 20);
        v.window->show();
        turn();
        auto* popup = new QWidget(v.window.get(), Qt::Tool | Qt::FramelessWindowHint);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        new AnchorWatch(popup, v.anchor);
        popup->resize(80, 60);
        popup->show();
        QPointer<QWidget> open(popup);
        turn();
        c.away(v);
        turn();
        // WA_DeleteOnClose makes a closed popup delete itself, so a null QPointer counts as closed
        // just as an invisible widget does.
        EXPECT_EQ(!open || !open->isVisible(), c.closes);
        // Removes a popup that stayed open before its window goes; deleting a null pointer does
        // nothing.
        delete open.data();
    }
}

} // namespace
