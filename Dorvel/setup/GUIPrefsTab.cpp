/*
 * Builds two cards: controls for this computer's display settings on the left, a read-only table
 * on the right. Each control gets a reader and a writer function, which lead to ControlDefaults or
 * to the process-wide Hooks. The constructor looks at the rack-art hooks once, so setHooks() has
 * to run before a tab is built for that row to appear. The RTA switch looks the hooks up on each
 * call and falls back to the defaults' store. The table takes its rows from mapping() and their
 * colour from faintHandling().
 */
#include "setup/GUIPrefsTab.h"

#include "controls/Card.h"
#include "controls/ControlDefaults.h"
#include "controls/LanguageSettingsControls.h"
#include "controls/SectionTitle.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "tools/ToolLayout.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <memory>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The one Hooks object that setHooks(), hooks() and the two RTA functions share. Being a
// function-local static, it is built on first use, so a call made during start-up finds it
// constructed. Nothing locks it after that.
GUIPrefsTab::Hooks& guiPrefsHooks()
{
    static GUIPrefsTab::Hooks hooks;
    return hooks;
}

const QString guiRtaKey = QStringLiteral("eqShowRTA");

// An installed hook wins over the store. The default of true covers both a key that was never
// written and a missing store, so the RTA is shown until it is switched off.
bool guiShowRTA()
{
    const GUIPrefsTab::Hooks& h = guiPrefsHooks();
    if (h.showRTA)
        return h.showRTA();
    QSettings* store = ControlDefaults::shared().store();
    return store ? store->value(guiRtaKey, true).toBool() : true;
}

// Tests in the same order as guiShowRTA(), so a value is written where it is read from. Both RTA
// hooks belong together: with only one installed, reading and writing would use different places.
// With neither a hook nor a store the change is dropped.
void guiSetShowRTA(bool on)
{
    const GUIPrefsTab::Hooks& h = guiPrefsHooks();
    if (h.setShowRTA) {
        h.setShowRTA(on);
        return;
    }
    if (QSettings* store = ControlDefaults::shared().store())
        store->setValue(guiRtaKey, on);
}

QLabel* guiRowLabel(const QString& text, int width)
{
    // The column's width, or what a longer translation needs.
    QLabel* l = ToolLayout::label(text, 12.5, QFont::DemiBold, Theme::text);
    // For a width of 130, a text needing 90 still gets 130 and one needing 162 gets 162, so a long
    // translation is not cut off.
    l->setFixedWidth(std::max(width, l->sizeHint().width()));
    return l;
}

} // namespace

// Replaces the whole set, so a member left empty counts as not installed. A tab already built
// keeps the rack-art functions it copied, while its RTA switch uses the new ones.
void GUIPrefsTab::setHooks(Hooks hooks)
{
    guiPrefsHooks() = std::move(hooks);
}

const GUIPrefsTab::Hooks& GUIPrefsTab::hooks()
{
    return guiPrefsHooks();
}

GUIPrefsTab::GUIPrefsTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GUIPrefsTab"));
    auto* cards = new QHBoxLayout(this);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    auto* first = new Card(16, this);
    first->setObjectName(QStringLiteral("GUIPrefsCard"));
    first->setFixedWidth(400);
    first->column()->setSpacing(14);
    auto* second = new Card(16, this);
    second->setObjectName(QStringLiteral("GUIMappingCard"));
    second->column()->setSpacing(8);
    cards->addWidget(first, 0);
    // Only this card has a stretch factor, so it takes the width left beside the fixed 400 of the
    // first.
    cards->addWidget(second, 1);

    first->column()->addWidget(new SectionTitle(QStringLiteral("GUI / Display Preferences")));
    first->column()->addWidget(new LanguageSettingsControls(LanguageSettings::shared()));

    // The functions below capture this pointer and read the setting when called, so the shared
    // object has to outlive the tab.
    ControlDefaults* defaults = &ControlDefaults::shared();
    auto* scroll = new DorSegment(
        QString(), std::function<bool()>([defaults] { return defaults->faderScrollReversed(); }),
        std::function<void(const bool&)>([defaults](const bool& on) { defaults->setFaderScrollReversed(on); }),
        QList<std::pair<bool, QString>> { { false, L10n::text(QStringLiteral("기본")) },
                                          { true, L10n::text(QStringLiteral("반대로")) } });
    scroll->setObjectName(QStringLiteral("GUIScrollDirection"));
    scroll->setFixedWidth(160);
    first->column()->addWidget(ToolLayout::row({ guiRowLabel(L10n::text(QStringLiteral("페이더 스크롤 방향")), 130), scroll }, 6));
    first->column()->addWidget(ToolLayout::label(L10n::text(QStringLiteral("마우스 휠·트랙패드로 볼륨을 조절하는 방향입니다.")),
                                                 11, QFont::Normal, Theme::dim));

    // Reader, writer and entries all work on the raw value, not the translated label, so the
    // stored choice does not depend on the language.
    auto* cap = new DorTypedSelect(
        QString(), std::function<QString()>([defaults] { return defaults->capStyleRaw(); }),
        std::function<void(const QString&)>([defaults](const QString& raw) { defaults->setCapStyleRaw(raw); }),
        capChoices());
    cap->setObjectName(QStringLiteral("GUICapStyle"));
    cap->setFaceWidth(200);
    cap->setFaceHeight(28);
    cap->setFontSize(12);
    first->column()->addWidget(ToolLayout::row({ guiRowLabel(L10n::text(QStringLiteral("페이더 캡")), 110), cap }, 6));

    const Hooks& h = hooks();
    // Calling an empty std::function throws, so originalArt is tested before it is called. Both
    // rack-art functions must be there too, or the row could not read or write its value.
    if (h.originalArt && h.originalArt() && h.rackArt && h.setRackArt) {
        auto* art = new DorTypedSelect(
            QString(), std::function<QString()>(h.rackArt), std::function<void(const QString&)>(h.setRackArt),
            QList<std::pair<QString, QString>> { { QStringLiteral("original"), L10n::text(QStringLiteral("원본 (R-IRI-Vora)")) },
                                                 { QStringLiteral("dorvel"), QStringLiteral("Dorvel") } });
        art->setObjectName(QStringLiteral("GUIRackArt"));
        art->setFaceWidth(200);
        art->setFaceHeight(28);
        art->setFontSize(12);
        first->column()->addWidget(ToolLayout::row({ guiRowLabel(L10n::text(QStringLiteral("FX 랙 그림")), 110), art }, 6));
    }

    // Takes the two free functions rather than the hooks themselves, so hooks installed after the
    // tab is built still take effect here.
    auto* rta = new DorSegment(QString(), std::function<bool()>(&guiShowRTA),
                               std::function<void(const bool&)>([](const bool& on) { guiSetShowRTA(on); }),
                               QList<std::pair<bool, QString>> { { true, L10n::text(QStringLiteral("보임")) },
                                                                 { false, L10n::text(QStringLiteral("숨김")) } });
    rta->setObjectName(QStringLiteral("GUIShowRTA"));
    rta->setFixedWidth(160);
    first->column()->addWidget(ToolLayout::row({ guiRowLabel(L10n::text(QStringLiteral("EQ 그래프에 RTA 표시")), 150), rta }, 6));
    first->column()->addWidget(ToolLayout::label(L10n::text(QStringLiteral("이 컴퓨터에만 저장 — 믹서로 안 감.")), 11,
                                                 QFont::Normal, Theme::faint));
    first->column()->addStretch(1);

    second->column()->addWidget(new SectionTitle(L10n::text(QStringLiteral("원본 항목 → 이 앱"))));
    // One column for every name: 170 wide, or what the longest needs.
    int nameW = 170;
    for (const auto& [item, handling] : mapping()) {
        // This label only serves to measure: it has no parent and joins no layout, so the
        // unique_ptr deletes it. Its size and weight must match the name label in the second loop,
        // or the column width would be wrong.
        const std::unique_ptr<QLabel> measure(ToolLayout::label(item, 12, QFont::DemiBold, Theme::text));
        nameW = std::max(nameW, measure->sizeHint().width());
    }
    for (const auto& [item, handling] : mapping()) {
        QLabel* name = ToolLayout::label(item, 12, QFont::DemiBold, Theme::text);
        name->setFixedWidth(nameW);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QLabel* how = ToolLayout::label(handling, 11.5, QFont::Normal, faintHandling(handling) ? Theme::faint : Theme::dim);
        how->setWordWrap(true);
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Top alignment keeps the name level with the first line of a handling text that wraps.
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(how, 1, Qt::AlignTop);
        second->column()->addWidget(line);
    }
    second->column()->addStretch(1);
}

QList<std::pair<QString, QString>> GUIPrefsTab::mapping()
{
    // Plain text only: no row is derived from the behaviour it describes, so a row such as the 50
    // ms meter rate has to be edited by hand when that behaviour changes.
    const std::pair<const char*, const char*> rows[] = {
        { "Fader Mode · Fine", "Alt · Shift 누르고 끌기 · 스크롤 = 미세" },
        { "Deactivate mouse wheel", "없음 (휠 · 트랙패드로 노브 · 페이더 돌림)" },
        { "Solo Mode · Exclusive Solo", "없음 (솔로 여러 개 가능, Clr Solo 로 끄기)" },
        { "Follow last Solo · Auto Select", "없음" },
        { "Channel fader move", "없음" },
        { "Sends Taps", "Sends 탭 · Mixer 탭에서 바로 보임" },
        { "Bus Buttons · Show bus names", "버스 이름은 늘 보임" },
        { "Update Rate", "미터 50 ms 고정" },
        { "Window Mode · Restore windows", "데스크톱의 창 기본 동작" },
        { "Always on Top", "없음" },
        { "Key Mappings · Shortcut Keys", "Ctrl+1~Ctrl+0 = 탭" },
        { "Confirm Pop-Ups", "씬 리콜 · 저장 · 삭제, 네트워크 적용은 늘 한 번 더 확인" },
        { "Meter 50% · RTA 50%", "없음" },
    };
    QList<std::pair<QString, QString>> out;
    // The names stay as written and only the handling is translated. Both hold characters outside
    // Latin-1, hence fromUtf8().
    for (const auto& [item, handling] : rows)
        out.append({ QString::fromUtf8(item), L10n::text(QString::fromUtf8(handling)) });
    return out;
}

QList<std::pair<QString, QString>> GUIPrefsTab::capChoices()
{
    // The first string is the raw value handed to setCapStyleRaw(). Renaming one would leave a
    // choice stored under the old name without an entry here.
    const std::pair<const char*, const char*> caps[] = {
        { "xtouch", "X-Touch · 실버" }, { "chrome", "크롬 (B-1)" }, { "b6", "건메탈 (B-6)" },
        { "a28", "블랙 홈 (A-28)" },    { "x32", "X32 안장" },      { "black", "블랙" },
        { "analog", "아날로그" },       { "metal", "메탈" },
    };
    QList<std::pair<QString, QString>> out;
    for (const auto& [raw, label] : caps)
        out.append({ QString::fromLatin1(raw), L10n::text(QString::fromUtf8(label)) });
    return out;
}

// Expects a text that is already translated, and compares it with the translated word. A
// translation of a longer text, such as the mouse wheel row, must therefore begin with the same
// word as the translation of "없음" alone, or the row loses its faint colour.
bool GUIPrefsTab::faintHandling(const QString& handling)
{
    return handling.startsWith(L10n::text(QStringLiteral("없음")));
}
