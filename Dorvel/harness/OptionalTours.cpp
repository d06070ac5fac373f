// The optional tours after the page tour. They set the model, the shared
// bank scroll, the sheets' capture hints and the EQ overlay choices, wait
// and shoot; what the views draw is theirs.
#include "harness/OptionalTours.h"

#include "harness/HarnessTask.h"
#include "harness/Snapshot.h"
#include "controls/ControlDefaults.h"
#include "inout/InOutSheet.h"
#include "model/BankScroll.h"
#include "model/ViewChoices.h"
#include "model/X32Bank.h"
#include "pages/eq/EQPage.h"
#include "scenes/ScenesSheet.h"
#include "setup/SetupSheet.h"
#include "shell/ShortcutsWindow.h"
#include "strips/X32UserBankEditor.h"

#include "console/MixerProfile.h"
#include "console/SendTarget.h"
#include "console/Strip.h"
#include "fx/FXTable.h"
#include "xair/XR18Choices.h"

#include <QSettings>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace OptionalTours {

namespace {

// A borderless window, never seen, hosting `view` at `size`.
std::unique_ptr<QWidget> hostWindow(QWidget* view, QSize size)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setWindowOpacity(0);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(size);
    window->show();
    return window;
}

float clamped(double v)
{
    return float(std::clamp(v, 0.0, 1.0));
}

} // namespace

std::optional<double> lowCutPosition(double hz)
{
    // 0 Hz lies below the range: its logarithm is minus infinity.
    if (!std::isfinite(hz) || hz < 0)
        return std::nullopt;
    return std::clamp(std::log(hz / 20) / std::log(20.0), 0.0, 1.0);
}

std::vector<std::pair<QString, int>> geqTypes(const MixerProfile& profile, int slot)
{
    const std::pair<const char*, int> table[] = { { "GEQ-dual", 27 }, { "GEQ-single", 28 }, { "TEQ-dual", 29 } };
    const QStringList names = profile.fxTypeNames(slot);
    std::vector<std::pair<QString, int>> types;
    for (const auto& [name, number] : table) {
        const qsizetype at = names.indexOf(XR18::fxTypes().at(number));
        types.emplace_back(QLatin1String(name), at >= 0 ? int(at) : number);
    }
    return types;
}

double fxCurve(int k)
{
    return std::clamp(0.5 + 0.4 * std::sin(0.45 * k), 0.0, 1.0);
}

double mainCurve(int b)
{
    return std::clamp(0.5 - 0.3 * std::cos(0.3 * b), 0.0, 1.0);
}

GuiTask<void> bankTour(HarnessTask& t)
{
    MixerModel& m = t.model();
    BankScroll& scroll = BankScroll::shared();
    m.setPage(Page::mixer);
    m.setTarget(SendTarget::main());
    std::vector<X32Bank> banks = X32Bank::fixed();
    banks.push_back(X32Bank::dca(1));
    banks.push_back(X32Bank::dca(2));
    for (const X32Bank& bank : banks) {
        m.setBank(bank);
        scroll.setX(0);
        co_await t.pause(0.6);
        t.shot(QStringLiteral("Bank-") + bank.file());
    }

    m.setBank(X32Bank::ch1_32());
    scroll.setX(0);
    co_await t.pause(0.4);
    scroll.setX(10000); // past any row: the row's end
    co_await t.pause(0.7);
    t.shot(QStringLiteral("Bank-1-32-end"));

    scroll.setX(0);
    m.setMonoSends(true);
    co_await t.pause(0.5);
    t.shot(QStringLiteral("Bank-MC"));

    m.setMonoSends(false);
    m.setTarget(SendTarget::bus(13));
    m.setDcaSelect(1);
    co_await t.pause(0.5);
    t.shot(QStringLiteral("Bank-Fx1-DCA1"));

    m.setDcaSelect(std::nullopt);
    m.setTarget(SendTarget::main());
    m.setPage(Page::channel);
    m.setBank(X32Bank::busMtx());
    m.setSelected(Strip::bus(1));
    co_await t.pause(0.6);
    t.shot(QStringLiteral("Bank-BusMtx-Channel"));
    m.setBank(X32Bank::ch1_32());
    m.setSelected(Strip::ch(1));
}

GuiTask<void> eqLowCutTour(HarnessTask& t)
{
    const std::optional<double> position = lowCutPosition(t.env().number("DORVEL_EQLC").value_or(-1));
    if (!position)
        co_return;
    MixerModel& m = t.model();
    EQOverlayChoice& overlay = EQOverlayChoice::shared();
    QSettings* store = ControlDefaults::shared().store();
    m.setSelected(Strip::ch(1));
    m.setInt(QStringLiteral("/ch/01/preamp/hpon"), 1);
    m.set(QStringLiteral("/ch/01/preamp/hpf"), *position);
    // The spectrogram choice is put back as found, its absence included.
    const std::optional<bool> spec = store && store->contains(QStringLiteral("eqShowSpec"))
                                         ? std::optional<bool>(store->value(QStringLiteral("eqShowSpec")).toBool())
                                         : std::nullopt;
    overlay.setShowSpec(false);
    m.setPage(Page::eq);
    co_await t.pause(0.7);
    t.shot(QStringLiteral("EQ-LC"));

    m.setPage(Page::channel);
    co_await t.pause(0.5);
    t.shot(QStringLiteral("Channel-LC"));

    overlay.setShowRTA(true);
    overlay.setShowSpec(true);
    m.setPage(Page::eq);
    co_await t.pause(3.0);
    t.shot(QStringLiteral("EQ-Spec"));

    m.setSelected(Strip::lr());
    m.setPage(Page::eq);
    co_await t.pause(1.5);
    t.shot(QStringLiteral("EQ-Main-Spec"));

    // A hold that is not finite is none; a negative one waits no time.
    if (const std::optional<double> hold = t.env().number("DORVEL_EQHOLD")) {
        overlay.setShowSpec(t.env().has("DORVEL_EQSPEC") && t.env().text("DORVEL_EQSPEC") == QLatin1String("1"));
        m.setSelected(Strip::ch(1));
        m.setPage(Page::eq);
        co_await t.pause(std::max(*hold, 0.0));
    }

    overlay.setShowSpec(spec.value_or(false));
    if (!spec && store)
        store->remove(QStringLiteral("eqShowSpec"));
}

GuiTask<void> geqTour(HarnessTask& t)
{
    MixerModel& m = t.model();
    const int slot = m.profile().fxSlots > 4 ? 8 : 4;
    m.setPage(Page::fx);
    m.viewChoices().setFxDetail(true);
    for (const auto& [name, index] : geqTypes(m.profile(), slot)) {
        m.setFXType(slot, index);
        m.setFxSlot(slot);
        co_await t.pause(0.9);
        if (const std::optional<FXType> type = m.fxType(slot)) {
            for (int k = 0; k < int(type->params.size()); ++k)
                m.manualWrite(FXTable::par(slot, k + 1), OSC::Arg::f(clamped(fxCurve(k))));
        }
        co_await t.pause(0.6);
        t.shot(name);
    }
    if (m.profile().fxSlots > 4) {
        m.viewChoices().setFxDetail(false);
        co_await t.pause(0.6);
        t.shot(QStringLiteral("GEQ-x32-58"));
    }
    if (!m.profile().isX32()) {
        m.setInt(QStringLiteral("/lr/eq/mode"), 1); // GEQ
        for (int b = 0; b < 31; ++b)
            m.manualWrite(XR18::geq(Strip::lr(), b), OSC::Arg::f(clamped(mainCurve(b))));
        m.setPage(Page::eq);
        m.setSelected(Strip::lr());
        co_await t.pause(0.8);
        t.shot(QStringLiteral("GEQ-main-lr"));
    }
    m.setPage(Page::fx);
    m.setFxSlot(1);
}

GuiTask<void> busTour(HarnessTask& t)
{
    MixerModel& m = t.model();
    const struct {
        Page page;
        Strip strip;
        const char* name;
    } rows[] = {
        { Page::input, Strip::bus(1), "Input-bus1" }, { Page::input, Strip::auxin(1), "Input-auxin1" },
        { Page::sends, Strip::bus(7), "Sends-bus7" }, { Page::main, Strip::lr(), "Main-lr" },
        { Page::comp, Strip::bus(1), "Comp-bus1" },   { Page::eq, Strip::bus(1), "EQ-bus1" },
        { Page::channel, Strip::bus(7), "Channel-bus7" },
    };
    for (const auto& row : rows) {
        if (!m.profile().has(row.strip))
            continue;
        m.setPage(row.page);
        m.setSelected(row.strip);
        co_await t.pause(0.45);
        t.shot(QLatin1String(row.name));
    }
    if (m.profile().fxSlots > 4) {
        m.setPage(Page::fx);
        m.setFxSlot(7);
        co_await t.pause(0.7);
        t.shot(QStringLiteral("FX-58"));
        m.setFxSlot(1);
    }
    m.setSelected(Strip::ch(1));
}

GuiTask<void> x32Tour(HarnessTask& t)
{
    MixerModel& m = t.model();
    ViewChoices& view = m.viewChoices();
    m.setPage(Page::fx);
    m.setFxSlot(1);
    view.setFxDetail(false);
    co_await t.pause(0.7);
    t.shot(QStringLiteral("C-FX14"));
    m.setFxSlot(5);
    co_await t.pause(0.7);
    t.shot(QStringLiteral("C-FX58"));
    m.setFxSlot(1);
    view.setFxDetail(true);
    co_await t.pause(0.7);
    t.shot(QStringLiteral("C-FX-detail"));
    view.setFxDetail(false);
    m.setPage(Page::meter);
    view.setMeterBus(false);
    co_await t.pause(0.7);
    t.shot(QStringLiteral("C-Meter-channel"));
    view.setMeterBus(true);
    co_await t.pause(0.7);
    t.shot(QStringLiteral("C-Meter-bus"));
    view.setMeterBus(false);
    m.setPage(Page::mixer);
    m.setBank(X32Bank::user(1));
    BankScroll::shared().setX(0);
    co_await t.pause(0.6);
    t.shot(QStringLiteral("C-Bank-User1"));

    std::unique_ptr<QWidget> editor = hostWindow(new X32UserBankEditor(m, 1), QSize(470, 520));
    co_await t.pause(0.6);
    Snapshot::shot(editor.get(), t.folder(), QStringLiteral("C-UserEditor"));
    editor->hide();
    m.setBank(X32Bank::ch1_32());
    m.setPage(Page::channel);
    m.setSelected(Strip::ch(1));
    co_await t.pause(0.5);
    t.shot(QStringLiteral("C-Channel"));

    using Tab = InOutSheet::Tab;
    for (const Tab tab : { Tab::input, Tab::outDelay, Tab::iq, Tab::userIn, Tab::userOut }) {
        InOutSheet::captureTab = tab;
        QString title = InOutSheet::rawValue(tab);
        title.remove(QLatin1Char(' '));
        co_await t.sheet(MixerModel::Sheet::inOut, QStringLiteral("C-inOut-") + title);
    }
    SetupSheet::captureTab() = SetupTab::monitor;
    co_await t.sheet(MixerModel::Sheet::setup, QStringLiteral("C-setup-monitor"));
    ScenesSheet::capturePick = 2;
    co_await t.sheet(MixerModel::Sheet::scenes, QStringLiteral("C-scenes"));
    co_await t.sheet(MixerModel::Sheet::library, QStringLiteral("C-library"));
}

GuiTask<void> sheetTour(HarnessTask& t)
{
    std::vector<MixerModel::Sheet> sheets = t.env().sheets();
    if (sheets.empty())
        sheets = { MixerModel::Sheet::scenes, MixerModel::Sheet::setup, MixerModel::Sheet::inOut,
                   MixerModel::Sheet::utility };
    MixerModel& m = t.model();
    for (const MixerModel::Sheet sheet : sheets) {
        m.setSheet(sheet);
        co_await t.pause(0.9);
        const QWidgetList chain = t.sheetChain();
        if (!chain.isEmpty()) {
            chain.front()->setWindowOpacity(0);
            Snapshot::shot(chain.front(), t.folder(), QStringLiteral("sheet-") + MixerModel::sheetRaw(sheet));
        }
        m.setSheet(std::nullopt);
        co_await t.pause(0.4);
    }
}

GuiTask<void> shortcutsShot(HarnessTask& t)
{
    std::unique_ptr<QWidget> window = hostWindow(new ShortcutsView(&t.model()), QSize(600, 660));
    co_await t.pause(0.7);
    Snapshot::shot(window.get(), t.folder(), QStringLiteral("shortcuts"));
    window->hide();
}

} // namespace OptionalTours
