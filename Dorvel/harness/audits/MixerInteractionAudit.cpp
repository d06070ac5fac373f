/*
 * Takes the main window through three content sizes and, on the X32 family, through the paging of
 * the strip row and a series of timed bank switches. The coroutine changes the model or the shared
 * BankScroll, pauses to give the event loop time for layout, then reads the scroll position back
 * or takes a shot. An unmet expectation is added to a list of failures and does not stop the run;
 * both the report and the result come from that list. The window size of the last round stays in
 * force for the full bank checks that follow the loop.
 */
#include "harness/audits/MixerInteractionAudit.h"

#include "console/Strip.h"
#include "controls/ValueControl.h"
#include "harness/Snapshot.h"
#include "harness/audits/AuditRun.h"
#include "model/BankScroll.h"
#include "model/MixerModel.h"
#include "model/ViewChoices.h"
#include "model/X32Bank.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QLayout>

#include <algorithm>

namespace MixerInteractionAudit {

namespace {

struct Size {
    const char* label;
    int width;
    int height;
};

// The last size stays on the window after the loop, and the shots named "wide-all" depend on it,
// so the widest entry must stay last.
constexpr Size sizes[] = { { "small", 1180, 692 }, { "laptop", 1280, 772 }, { "wide", 1710, 1068 } };

void showPage(MixerModel& model, Page page)
{
    if (model.page() != page)
        model.setPage(page);
}

// Where the row's end lies: content − viewport, 0 when it fits.
double endOf(const BankScroll& scroll)
{
    // Content 2400 in a viewport of 1100 ends at 1300; content 900 would give -200 and is held at
    // 0.
    return std::max(scroll.content() - scroll.viewport(), 0.0);
}

// Lays out what is waiting to be laid out under `view`, at once.
void forceLayout(QWidget* view)
{
    // With a null receiver Qt delivers the pending layout requests of every object in this thread,
    // so deferred layout work falls inside the caller's timing instead of after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (view && view->layout())
        view->layout()->activate();
}

} // namespace

int catchers(const QWidget* view)
{
    if (!view)
        return 0;
    const auto* control = qobject_cast<const ValueControl*>(view);
    int count = control && control->catchesWheel() ? 1 : 0;
    for (const QObject* child : view->children()) {
        // children() also lists objects that are not widgets, such as layouts; this test is what
        // makes the static_cast valid.
        if (child->isWidgetType())
            count += catchers(static_cast<const QWidget*>(child));
    }
    return count;
}

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token)
{
    if (!AuditRun::onLoopback(model))
        co_return false;
    BankScroll& scroll = BankScroll::shared();
    const bool x32 = model.profile().isX32();
    QStringList shots;
    QStringList failures;

    for (const Size& size : sizes) {
        const QString label = QLatin1String(size.label);
        Snapshot::setContentSize(window, QSizeF(size.width, size.height));
        showPage(model, Page::mixer);
        model.setBank(X32Bank::ch1_32());
        // The scroll object is shared, so a position left by the previous size would otherwise
        // carry over into this round.
        scroll.reset();
        co_await pause(token, 0.25);
        AuditRun::shot(window, directory, label + QStringLiteral("-mixer"), &shots);
        if (x32) {
            // At the start x is 0. With an end of 800 the limit is 799.5 and the check passes; a
            // row that fits has an end of 0, and 0 >= -0.5 records the failure.
            if (scroll.x() >= endOf(scroll) - 0.5)
                failures << label + QStringLiteral(": no forward navigation");
            scroll.move(1);
            co_await pause(token, 0.25);
            AuditRun::shot(window, directory, label + QStringLiteral("-mixer-next"), &shots);
            if (scroll.x() <= 0)
                failures << label + QStringLiteral(": forward did not move");
            scroll.move(-1);
            co_await pause(token, 0.25);
            if (scroll.x() > 0.5)
                failures << label + QStringLiteral(": return did not reach beginning");
        }
        showPage(model, Page::channel);
        model.setSelected(Strip::ch(1));
        model.viewChoices().setChannelPresentation(ChannelPresentation::summary);
        co_await pause(token, 0.25);
        AuditRun::shot(window, directory, label + QStringLiteral("-channel-full"), &shots);
    }

    QJsonArray measurements;
    if (x32) {
        showPage(model, Page::mixer);
        model.setBank(X32Bank::all());
        co_await pause(token, 0.25);
        AuditRun::shot(window, directory, QStringLiteral("wide-all"), &shots);
        scroll.setX(endOf(scroll));
        co_await pause(token, 0.25);
        AuditRun::shot(window, directory, QStringLiteral("wide-all-end"), &shots);
        if (scroll.x() < endOf(scroll) - 0.5)
            failures << QStringLiteral("end indicator remained enabled");

        QWidget* content = Snapshot::content(window);
        // The full bank is showing when the series starts, so the first switch is a real change.
        // The full bank occurs twice, entered from a different bank each time.
        const X32Bank banks[] = { X32Bank::auxFX(), X32Bank::busMtx(),     X32Bank::all(),
                                  X32Bank::ch1_32(), X32Bank::ch17_32dca(), X32Bank::all() };
        for (const X32Bank& bank : banks) {
            QElapsedTimer clock;
            clock.start();
            model.setBank(bank);
            // This short pause runs inside the clock, so each measurement includes it along with
            // the layout work.
            co_await pause(token, 0.005);
            forceLayout(content);
            // Braced initialisers are evaluated from left to right: the clock is read before
            // catchers() walks the tree, which keeps the count out of the timing. 7,500,000 ns is
            // reported as 7.5.
            measurements.append(QJsonObject {
                { QStringLiteral("bank"), bank.file() },
                { QStringLiteral("layoutMilliseconds"), double(clock.nsecsElapsed()) / 1e6 },
                { QStringLiteral("scrollCatchers"), catchers(content) },
            });
            co_await pause(token, 0.25);
        }
    }

    AuditRun::writeReport(directory, QStringLiteral("interaction.json"),
                          QJsonObject {
                              { QStringLiteral("ok"), failures.isEmpty() },
                              { QStringLiteral("model"), model.profile().model },
                              { QStringLiteral("loopbackOnly"), true },
                              { QStringLiteral("midiAttached"), false },
                              { QStringLiteral("screenshots"), QJsonArray::fromStringList(shots) },
                              { QStringLiteral("failures"), QJsonArray::fromStringList(failures) },
                              { QStringLiteral("bankRenderMeasurements"), measurements },
                              { QStringLiteral("note"), QStringLiteral("Headless render/layout measurements; physical "
                                                                      "controller latency is not measured.") },
                          });
    co_return failures.isEmpty();
}

} // namespace MixerInteractionAudit
