/*
 * Shoots a fixed list of strip, page and bank combinations at three window sizes and reports
 * whether each shot left a file behind. cases() builds the list, and run() applies every case to
 * the model in full, so that little depends on the case before it. On pages that can scroll,
 * scrollEnd() picks one scroll area, which is moved to its end for a second shot and then put
 * back. capture() removes an old file and returns a report entry; captureSucceeded() checks the
 * files for all entries once the loops are done.
 */
#include "harness/audits/X32LayoutAudit.h"

#include "console/SendTarget.h"
#include "fx/FXTable.h"
#include "harness/Snapshot.h"
#include "harness/audits/AuditRun.h"
#include "model/MixerModel.h"
#include "model/ViewChoices.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace X32LayoutAudit {

namespace {

struct Size {
    const char* label;
    int width;
    int height;
    int cases; // 0: all
};

// The laptop size takes only the first ten cases, so the order in which cases() builds its list
// decides what is shot there.
constexpr Size sizes[] = { { "small", 1180, 692, 0 }, { "laptop", 1280, 772, 10 }, { "normal", 1600, 980, 0 } };

constexpr double settle = 0.3;

// "auxin-01" for /auxin/01.
QString stripPart(const Strip& strip)
{
    // The leading slash is dropped first; otherwise it would turn into a leading hyphen.
    QString base = strip.base().mid(1);
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    return base;
}

// Fills in name, strip and page only; bank, FX slot and the flags keep the defaults of Case until
// the caller sets them.
Case at(const Strip& strip, Page page, const QString& name)
{
    Case c;
    c.name = name;
    c.strip = strip;
    c.page = page;
    return c;
}

// The pages for which run() looks for a scroll area and tries a second shot at its end.
bool hasEnd(Page page)
{
    return page == Page::channel || page == Page::input || page == Page::sends || page == Page::main
        || page == Page::meter;
}

} // namespace

// Names become file names, so each must be unique: a repeated one would overwrite the earlier
// shot, and the check for files could not tell. New cases near the front push others out of the
// first ten.
std::vector<Case> cases()
{
    std::vector<Case> list;
    for (const Page page : Pages::all())
        list.push_back(at(Strip::ch(1), page, QStringLiteral("channel-") + Pages::rawValue(page)));
    for (const Strip& strip : { Strip::auxin(1), Strip::fxrtn(1), Strip::bus(1), Strip::mtx(1), Strip::lr(),
                                Strip::mono(), Strip::dca(1) })
        list.push_back(at(strip, Page::channel, QStringLiteral("overview-") + stripPart(strip)));
    const std::pair<Page, Strip> pageStrips[] = {
        { Page::input, Strip::auxin(1) }, { Page::input, Strip::bus(1) },  { Page::eq, Strip::bus(1) },
        { Page::eq, Strip::mtx(1) },      { Page::eq, Strip::lr() },       { Page::eq, Strip::fxrtn(1) },
        { Page::comp, Strip::bus(1) },    { Page::comp, Strip::mtx(1) },   { Page::comp, Strip::lr() },
        { Page::sends, Strip::bus(1) },   { Page::sends, Strip::lr() },    { Page::sends, Strip::mono() },
        { Page::main, Strip::lr() },      { Page::main, Strip::mono() },   { Page::main, Strip::bus(1) },
    };
    // The pair of input page and auxin 1 is named by the page's raw value followed by "-auxin-01".
    for (const auto& [page, strip] : pageStrips)
        list.push_back(at(strip, page, Pages::rawValue(page) + QLatin1Char('-') + stripPart(strip)));
    list.push_back(at(Strip::ch(9), Page::channel, QStringLiteral("overview-channel09-no-automix")));
    list.push_back(at(Strip::ch(9), Page::main, QStringLiteral("main-channel09-no-automix")));
    list.push_back(at(Strip::ch(32), Page::main, QStringLiteral("main-channel32-no-automix")));
    Case fx = at(Strip::ch(1), Page::fx, QStringLiteral("fx-bank2"));
    fx.fxSlot = 5;
    list.push_back(fx);
    // Starting from at() again clears slot 5 set for the case before, so this one shows the
    // default slot.
    fx = at(Strip::ch(1), Page::fx, QStringLiteral("fx-detail"));
    fx.detail = true;
    list.push_back(fx);
    fx = at(Strip::ch(1), Page::fx, QStringLiteral("fx-geq"));
    fx.fxSlot = 5;
    fx.detail = true;
    // This flag makes run() change the type in slot 5 for the duration of the case.
    fx.geq = true;
    list.push_back(fx);
    Case meter = at(Strip::ch(1), Page::meter, QStringLiteral("meter-bus"));
    meter.meterBus = true;
    list.push_back(meter);
    const std::pair<const char*, X32Bank> banks[] = {
        { "dca", X32Bank::ch17_32dca() }, { "aux", X32Bank::auxFX() }, { "bus", X32Bank::busMtx() },
        { "all", X32Bank::all() } };
    for (const auto& [label, bank] : banks) {
        // The "bank-" prefix has a meaning: run() recognises it and shoots the full window instead
        // of the upper part.
        Case c = at(Strip::ch(1), Page::mixer, QStringLiteral("bank-") + QLatin1String(label));
        c.bank = bank;
        list.push_back(c);
    }
    return list;
}

std::vector<QAbstractScrollArea*> collect(QWidget* view)
{
    if (!view)
        return {};
    // The search stops at the first scroll area on each branch, so areas nested inside another one
    // are not returned.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        return { area };
    std::vector<QAbstractScrollArea*> found;
    for (QObject* child : view->children()) {
        if (!child->isWidgetType())
            continue;
        const std::vector<QAbstractScrollArea*> below = collect(static_cast<QWidget*>(child));
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

QAbstractScrollArea* scrollEnd(QWidget* window)
{
    QWidget* content = Snapshot::content(window);
    if (!content)
        return nullptr;
    // Only areas whose vertical middle lies in the upper 45 percent qualify. In a content 900 high
    // the limit is 405: an area from 100 to 500 has its middle at 300 and counts, one from 400 to
    // 800 has it at 600 and does not.
    const double height = content->height();
    QAbstractScrollArea* best = nullptr;
    double bestMiddle = 0;
    for (QAbstractScrollArea* area : collect(content)) {
        // A scroll area for a widget must hold one; a page not shown is not
        // on screen.
        const auto* holder = qobject_cast<QScrollArea*>(area);
        if ((holder && !holder->widget()) || !area->isVisibleTo(content))
            continue;
        const double middle = area->mapTo(content, QPointF(0, area->height() / 2.0)).y();
        if (!(middle < 0.45 * height))
            continue;
        // A range of at most 1 in both directions leaves nothing worth scrolling, and an end shot
        // would look like the first.
        if (area->horizontalScrollBar()->maximum() <= 1 && area->verticalScrollBar()->maximum() <= 1)
            continue;
        // The highest wins; of equals the first.
        if (!best || middle < bestMiddle) {
            best = area;
            bestMiddle = middle;
        }
    }
    return best;
}

QJsonObject capture(QWidget* window, const QString& directory, const QString& name, bool upperOnly)
{
    // A file left from an earlier run must not pass for this capture.
    QFile::remove(QDir(directory).filePath(name + QStringLiteral(".png")));
    Snapshot::shot(window, directory, name, upperOnly);
    const QWidget* content = Snapshot::content(window);
    // The entry is made whether or not a file was written; captureSucceeded() settles that later.
    // Without a content widget both sizes are 0.
    return QJsonObject {
        { QStringLiteral("name"), name },
        { QStringLiteral("width"), content ? content->width() : 0 },
        { QStringLiteral("height"), content ? content->height() : 0 },
    };
}

bool captureSucceeded(const QString& directory, const QJsonArray& entries)
{
    for (const QJsonValue& entry : entries) {
        const QFileInfo file(QDir(directory).filePath(entry.toObject().value(QStringLiteral("name")).toString()
                                                      + QStringLiteral(".png")));
        // A missing or an empty file fails the whole run. With no entries the loop has nothing to
        // reject and the result is true.
        if (!file.isFile() || file.size() < 1)
            return false;
    }
    return true;
}

GuiTask<bool> run(MixerModel& model, QWidget* window, QString directory, TaskToken token)
{
    if (!model.profile().isX32() || !AuditRun::onLoopback(model))
        co_return false;
    const ParamBox::Value& typeValue = model.box(FXTable::typeAddress(5)).peek();
    // Kept before the first case changes slot 5, so that it can be written back. When the type is
    // not known or is not an integer, 0 stands in for it.
    const int64_t savedType = typeValue ? typeValue->asInt().value_or(0) : 0;
    const std::vector<Case> all = cases();
    QJsonArray entries;

    for (const Size& size : sizes) {
        const QString label = QLatin1String(size.label);
        Snapshot::setContentSize(window, QSizeF(size.width, size.height));
        co_await pause(token, settle);
        // A count of 0 means the full list; 10 is capped by the list's length, so a shorter list
        // is not overrun.
        const size_t count = size.cases > 0 ? std::min<size_t>(size.cases, all.size()) : all.size();
        for (size_t i = 0; i < count; ++i) {
            const Case& c = all[i];
            // Every setting is written for every case, defaults included, so a flag such as the FX
            // detail does not linger into the next one.
            model.setSelected(c.strip);
            if (model.page() != c.page)
                model.setPage(c.page);
            model.setBank(c.bank);
            model.setTarget(SendTarget::main());
            model.setFxSlot(c.fxSlot);
            model.viewChoices().setFxDetail(c.detail);
            model.viewChoices().setMeterBus(c.meterBus);
            if (c.geq) {
                model.setFXType(5, 0);
                co_await pause(token, settle);
            }
            co_await pause(token, settle);

            const QString name = label + QLatin1Char('-') + c.name;
            entries.append(capture(window, directory, name, !c.name.startsWith(QLatin1String("bank-"))));
            if (hasEnd(c.page)) {
                // The guarded pointer matters after the pause below: a page rebuilt in the
                // meantime may have destroyed the area, and then there is nothing to put back.
                if (QPointer<QAbstractScrollArea> area = scrollEnd(window)) {
                    // Both positions are saved because both bars are driven to their maximum,
                    // whichever of them can move.
                    const int x = area->horizontalScrollBar()->value();
                    const int y = area->verticalScrollBar()->value();
                    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                    co_await pause(token, settle);
                    entries.append(capture(window, directory, name + QStringLiteral("-end"), true));
                    if (area) {
                        area->horizontalScrollBar()->setValue(x);
                        area->verticalScrollBar()->setValue(y);
                    }
                }
            }
            if (c.geq) {
                // Written back straight after the case, before the next case or size is shot. The
                // small and normal sizes get here; the laptop size ends before this case.
                model.setFXType(5, savedType);
                co_await pause(token, settle);
            }
        }
    }

    const bool succeeded = captureSucceeded(directory, entries);
    AuditRun::writeReport(
        directory, QStringLiteral("layout.json"),
        QJsonObject {
            { QStringLiteral("captureSucceeded"), succeeded },
            { QStringLiteral("casesPerSize"), int(all.size()) },
            { QStringLiteral("model"), model.profile().model },
            { QStringLiteral("note"), QStringLiteral("Upper workspace captures, bank captures include full window. "
                                                     "Capture completion only; visual review is recorded separately.") },
            { QStringLiteral("screenshots"), entries },
        });
    co_return succeeded;
}

} // namespace X32LayoutAudit
