// The settings window on a real window system, driven by real keys and
// clicks: Ctrl+, opens it, the language list switches the language both ways
// and twice while the window stays open and shows the chosen language (and
// the new list keeps the keyboard brought to it, so arrow keys go on
// switching), every other list and switch of the window takes its choices,
// and the cancel key closes it (after closing an open list first).
#include "LayoutProbe.h"
#include "ParamNames.h"
#include "RealDemo.h"
#include "RealWindow.h"
#include "WaitFor.h"

#include "assistant/panel/AICardStyle.h"
#include "controls/LanguageSettingsControls.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/SlideSwitch.h"
#include "environment/AppHooks.h"
#include "l10n/LanguageSettings.h"
#include "shell/AppSettingsView.h"
#include "shell/DorvelApp.h"
#include "shell/MainWindow.h"
#include "surface/XTouchController.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

constexpr uint32_t settingsEscapeKey = 0xff1b;
constexpr uint32_t settingsControlKey = 0xffe3;
constexpr uint32_t settingsCommaKey = 0x002c;
constexpr uint32_t settingsTabKey = 0xff09;
constexpr uint32_t settingsShiftKey = 0xffe1;

QString settingsTag(AppLanguage language)
{
    return language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("ko");
}

class RealWindowSettings : public RealWindowTestP<AppLanguage> {
protected:
    void SetUp() override
    {
        RealWindowTestP::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // An edition with the maker's artwork, so the window offers its
        // rack-art list too.
        demo = std::make_unique<RealDemo>([](AppHooks& hooks) { hooks.originalArt = [] { return true; }; });
        ASSERT_TRUE(demo->start(QStringLiteral("XR18"), { 1280, 800 }, GetParam()));
    }
    void TearDown() override
    {
        if (XTouchController::shared().enabled() != xtouchBefore)
            XTouchController::shared().setEnabled(xtouchBefore);
        demo.reset();
    }

    AppSettingsView* view() const
    {
        QWidget* w = demo->app().window(QStringLiteral("settings"));
        return w ? w->findChild<AppSettingsView*>() : nullptr;
    }
    // The language list the window shows now (a new form after each switch).
    QComboBox* languageList() const
    {
        auto* controls = view() ? view()->findChild<LanguageSettingsControls*>() : nullptr;
        return controls ? controls->select() : nullptr;
    }

    // Opens `list` by a click and clicks its item `index` in the popup.
    void choose(QComboBox* list, int index)
    {
        ASSERT_TRUE(click(list));
        // A language list goes with its form once the choice is made.
        QPointer<QAbstractItemView> items = list->view();
        ASSERT_TRUE(waitFor([&] { return items->isVisible(); })) << "the list's popup opens";
        settle();
        const QRect item = items->visualRect(list->model()->index(index, 0));
        ASSERT_TRUE(clickAt(toScreen(items->viewport(), QRectF(item).center())));
        ASSERT_TRUE(waitFor([&] { return !items || !items->isVisible(); })) << "the popup closes";
        settle(12);
    }

    // The window is up and every text it shows is in `language`, whole.
    void showsLanguage(AppLanguage language, const QString& shot)
    {
        QWidget* window = demo->app().window(QStringLiteral("settings"));
        ASSERT_TRUE(window && window->isVisible()) << "the window stays open";
        ASSERT_EQ(L10n::language(), language);
        ASSERT_TRUE(languageList());
        EXPECT_EQ(languageList()->currentData().toString(), appLanguageRaw(language));
        QStringList shown;
        for (const QLabel* label : view()->findChildren<QLabel*>()) {
            if (label->isVisible())
                shown << label->text();
        }
        for (const char* source : { "언어", "업데이트", "메뉴와 안내 문구에 적용합니다. 채널 이름과 믹서 설정은 바뀌지 않습니다.",
                                    "FX 랙 그림", "많이 바꿀 때 보기" }) {
            const QString expected = L10n::text(QString::fromUtf8(source));
            EXPECT_TRUE(shown.contains(expected)) << settingsTag(language).toStdString() << ": " << expected.toStdString();
        }
        const QStringList faults = LayoutProbe::faults(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        keep(screen(globalRect(window)), shot);
    }

    std::unique_ptr<RealDemo> demo;
    bool xtouchBefore = XTouchController::shared().enabled();
};

TEST_P(RealWindowSettings, TheLanguageListSwitchesBothWaysAndTheWindowLives)
{
    const AppLanguage first = GetParam();
    const AppLanguage other = first == AppLanguage::english ? AppLanguage::korean : AppLanguage::english;
    ASSERT_TRUE(keys({ settingsControlKey, settingsCommaKey }, &demo->main())) << "Ctrl+, reaches the main window";
    QWidget* window = demo->app().window(QStringLiteral("settings"));
    ASSERT_TRUE(window) << "Ctrl+, opens the settings window";
    ASSERT_TRUE(exposed(window));
    showsLanguage(first, QStringLiteral("real-settings-%1-first.png").arg(settingsTag(first)));

    int step = 0;
    for (const AppLanguage language : { other, first, other, first }) {
        SCOPED_TRACE(settingsTag(first).toStdString() + " to " + settingsTag(language).toStdString());
        QPointer<QComboBox> list = languageList();
        ASSERT_TRUE(list);
        // The list finishes its own work on the choice before it goes: it
        // is gone only after its last signal of the click.
        auto heard = std::make_shared<QStringList>();
        QObject::connect(list, &QComboBox::textActivated, list, [heard] { *heard << QStringLiteral("done"); });
        QObject::connect(list, &QObject::destroyed, window, [heard] { *heard << QStringLiteral("gone"); });
        choose(list, list->findData(appLanguageRaw(language)));
        settle(12);
        EXPECT_EQ(heard->join(QLatin1Char(' ')).toStdString(), "done gone");
        showsLanguage(language, QStringLiteral("real-settings-%1-%2-%3.png").arg(settingsTag(first)).arg(++step).arg(settingsTag(language)));
        EXPECT_EQ(QApplication::focusWidget(), languageList()) << "the keyboard stays on the language list";
    }
    // By arrow keys on the list, one language after the other, once the
    // keyboard was brought to it (after the clicks it takes no key): each
    // new list keeps the keyboard, so the next key works too.
    ASSERT_TRUE(keys({ settingsTabKey })) << "Tab, on past the list";
    ASSERT_TRUE(keys({ settingsShiftKey, settingsTabKey })) << "Shift+Tab, back to it";
    ASSERT_EQ(QApplication::focusWidget(), languageList());
    for (const AppLanguage language : { other, first }) {
        SCOPED_TRACE(settingsTag(language).toStdString() + " by keys");
        QComboBox* list = languageList();
        ASSERT_TRUE(list && QApplication::focusWidget() == list);
        const bool down = list->findData(appLanguageRaw(language)) > list->currentIndex();
        ASSERT_TRUE(keys({ down ? 0xff54u : 0xff52u })); // Down, Up
        settle(12);
        ASSERT_TRUE(waitFor([&] { return L10n::language() == language; }));
        EXPECT_EQ(QApplication::focusWidget(), languageList()) << "the keyboard stays on the language list";
    }
}

TEST_P(RealWindowSettings, EveryOtherListAndSwitchTakesItsChoicesAndEscapeCloses)
{
    QWidget* window = demo->app().openWindow(QStringLiteral("settings"));
    ASSERT_TRUE(exposed(window));

    auto* art = view()->findChild<QComboBox*>(QStringLiteral("rackArtSelect"));
    ASSERT_TRUE(art && art->isVisible());
    for (const int index : { 1, 0, 1 }) {
        choose(art, index);
        EXPECT_EQ(art->currentIndex(), index);
        EXPECT_EQ(view()->rackArt(), art->itemData(index).toString());
    }

    auto* cards = view()->findChild<DorSegment*>(QStringLiteral("cardStyleSegment"));
    ASSERT_TRUE(cards && cards->isVisible());
    for (const int index : { 1, 0, 1, 0 }) {
        ASSERT_TRUE(click(cards, cards->segmentRect(index).center().toPoint()));
        EXPECT_EQ(cards->selected(), index);
        EXPECT_EQ(view()->cardStyle(), index + 1);
    }

    // The switches (X-Touch; the automatic check where the edition shows
    // it) flip with each click and back.
    QList<QAbstractButton*> switches;
    for (QAbstractButton* b : view()->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && (qobject_cast<SlideSwitch*>(b) || qobject_cast<QCheckBox*>(b)))
            switches << b;
    }
    ASSERT_FALSE(switches.isEmpty());
    for (QAbstractButton* b : switches) {
        const auto on = [b] {
            auto* slide = qobject_cast<SlideSwitch*>(b);
            return slide ? slide->isOn() : b->isChecked();
        };
        const bool was = on();
        for (const bool expected : { !was, was }) {
            ASSERT_TRUE(click(b));
            EXPECT_TRUE(waitFor([&] { return on() == expected; })) << b->text().toStdString();
        }
    }
    EXPECT_TRUE(window->isVisible());
    keep(screen(globalRect(window)), QStringLiteral("real-settings-%1-choices.png").arg(settingsTag(GetParam())));

    // The cancel key closes an open list first, then the window.
    QComboBox* list = languageList();
    ASSERT_TRUE(click(list));
    ASSERT_TRUE(waitFor([&] { return list->view()->isVisible(); }));
    ASSERT_TRUE(keys({ settingsEscapeKey }));
    EXPECT_TRUE(waitFor([&] { return !list->view()->isVisible(); }));
    EXPECT_TRUE(window->isVisible()) << "the first cancel closes the list alone";
    ASSERT_TRUE(keys({ settingsEscapeKey }, window));
    EXPECT_TRUE(waitFor([&] { return !window->isVisible(); })) << "the cancel key closes the window";
    EXPECT_EQ(L10n::language(), GetParam()) << "no choice was made on the way";
}

INSTANTIATE_TEST_SUITE_P(Languages, RealWindowSettings, ::testing::Values(AppLanguage::korean, AppLanguage::english),
                         [](const auto& info) { return std::string(info.param == AppLanguage::english ? "English" : "Korean"); });

} // namespace
