/*
 * Lists the program's shortcuts: sections() makes titled rows of keys and descriptions for a mixer
 * profile, and ShortcutsView turns them into labels in a scroll area. No key is handled here.
 * Apart from the tab keys, which come from TabKeys, the rows are written by hand, so a shortcut
 * changed elsewhere has to be changed here as well. Texts are translated while the rows are made,
 * which is why a language change rebuilds the whole page.
 */
#include "shell/ShortcutsWindow.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "look/KeyText.h"
#include "environment/TabKeys.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString t(const char* korean)
{
    // The lookup gets the Korean text exactly as written; KeyText::native runs on its result, so
    // key symbols inside a sentence pass through it too.
    return KeyText::native(L10n::text(QString::fromUtf8(korean)));
}

QString k(const char* keys)
{
    return KeyText::native(QString::fromUtf8(keys));
}

QString english(Page page)
{
    return Pages::rawValue(page);
}
} // namespace

// Only the tab section depends on the profile. The result holds texts in the language of the
// moment, so it must not be kept across a language change.
std::vector<ShortcutsWindow::Section> ShortcutsWindow::sections(const MixerProfile& profile)
{
    std::vector<Section> out;

    Section tabs { t("탭"), {} };
    for (Page page : Pages::all()) {
        // A page without a key in this profile gets no row.
        if (const std::optional<QString> key = TabKeys::key(page, profile))
            tabs.rows.push_back({ *key, english(page) });
    }
    out.push_back(std::move(tabs));

    // Setup, In/Out and Utility are plain literals and read the same in each language; the other
    // descriptions go through t().
    out.push_back({ t("창 · 파일"),
                    {
                        { k("⌘⇧,"), QStringLiteral("Setup") },
                        { k("⌘⇧I"), QStringLiteral("In/Out") },
                        { k("⌘⇧U"), QStringLiteral("Utility") },
                        { k("⌘,"), t("설정 (FX 랙 그림 · AI 카드 · X-Touch)") },
                        { k("⌘O"), t("오프라인 편집 시작") },
                        { k("⌘S"), t("저장 (지금 믹서 상태를 파일로)") },
                        { k("⌃⌘F"), t("전체 화면 켜기 · 끄기") },
                        { k("⌘/"), t("이 단축키 창") },
                    } });

    // The last row has no keys, being a note on the two above. Its empty key label still takes the
    // full column width, so the note lines up with the other descriptions.
    out.push_back({ t("채널 복사"),
                    {
                        { k("⌘C"), t("고른 채널 복사 (무엇을 복사할지 고르는 창)") },
                        { k("⌘V"), t("다른 채널에 붙여넣기 (붙이기 전에 한 번 물음)") },
                        { QString(), t("이름 · AI 칸처럼 글자를 고치는 중이면 글자 복사 · 붙여넣기") },
                    } });

    // Key texts that contain words go through t() to be translated, those of symbols alone through
    // k().
    out.push_back({ t("페이더 · 노브 · 막대"),
                    {
                        { k("⌘Z"), t("직전 수치 조절 되돌리기 (글자 편집 중에는 글자 되돌리기)") },
                        { t("끌기 · 휠"), t("값 바꾸기 (트랙패드 두 손가락도)") },
                        { t("⌥ + 끌기 · 휠"), t("미세 조정") },
                        { t("두 번 클릭"), t("기본값 (페이더 0 dB · 노브 가운데 · 센드 -∞ · EQ 게인 0 dB)") },
                        { t("값 칸 두 번 클릭"), t("숫자 입력 (페이더 값 · EQ 숫자) — ⏎ 넣기 · Esc 취소") },
                    } });

    out.push_back({ t("이름 · 창"),
                    {
                        { t("이름 칸 두 번 클릭 · 우클릭"), t("이름 변경 · 색상 — ⏎ 넣기 · Esc 원래 이름") },
                        { QStringLiteral("Esc"),
                          t("열린 창(Setup · In/Out · Utility · Scenes · 복사 · 붙여넣기) 닫기 · 취소") },
                        { k("⏎"), t("확인 창의 기본 단추 (붙여넣기 · 연결 등)") },
                    } });

    out.push_back({ QStringLiteral("FX"),
                    {
                        { QStringLiteral("Tap"),
                          t("박자대로 두 번 이상 누르면 그 간격이 딜레이 Time — 램프가 Time 박자로 깜빡임") },
                        { t("랙 단추 우클릭"), t("목록에서 바로 고르기") },
                    } });
    return out;
}

ShortcutsView::ShortcutsView(MixerModel* model, QWidget* parent)
    : QScrollArea(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("ShortcutsView"));
    // The page follows the viewport's width, so long descriptions wrap; with the horizontal scroll
    // bar off, anything wider would be cut.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedSize(600, 660);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::bg);
    pal.setColor(QPalette::Base, Theme::bg);
    setPalette(pal);
    setAutoFillBackground(true);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, &ShortcutsView::rebuild);
    rebuild();
}

void ShortcutsView::rebuild()
{
    // Read at each rebuild; without a model the XR18's keys are listed.
    const MixerProfile profile = model_ ? model_->profile() : MixerProfile::xr18();

    // Has no parent until setWidget() at the end takes it over. The labels become its children
    // through the layouts.
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Theme::bg);
    page->setPalette(pal);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto label = [](const QString& text, double size, QFont::Weight weight, const QColor& color) {
        auto* l = new QLabel(text);
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        // Pixel sizes are whole numbers and halves round up here: 12.5 gives 13, 17 stays 17.
        f.setPixelSize(int(std::lround(size)));
        f.setWeight(weight);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        return l;
    };

    column->addWidget(label(L10n::text(QStringLiteral("Dorvel 단축키")), 17, QFont::Bold, Theme::text));
    QColor soft = Theme::text;
    // Scales the alpha instead of setting it, so a theme colour that is already translucent gets
    // fainter still: 1.0 becomes 0.82, 0.5 becomes 0.41.
    soft.setAlphaF(soft.alphaF() * 0.82f);
    for (const ShortcutsWindow::Section& section : ShortcutsWindow::sections(profile)) {
        auto* block = new QVBoxLayout;
        block->setSpacing(5);
        block->addWidget(label(section.title, 12.5, QFont::Bold, Theme::accent));
        for (const ShortcutsWindow::Row& row : section.rows) {
            auto* line = new QHBoxLayout;
            line->setSpacing(12);
            QLabel* keys = label(row.keys, 12.5, QFont::DemiBold, Theme::text);
            // Each row is a layout of its own, so only a fixed width keeps the key column aligned
            // across rows and sections. The description gets the rest: 600 less 40 of margins, 190
            // of keys and 12 of spacing leaves 358, less a vertical scroll bar that takes up room.
            keys->setFixedWidth(190);
            keys->setAlignment(Qt::AlignRight | Qt::AlignTop);
            QLabel* what = label(row.what, 12.5, QFont::Normal, soft);
            what->setWordWrap(true);
            what->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            line->addWidget(keys, 0, Qt::AlignTop);
            line->addWidget(what, 1, Qt::AlignTop);
            block->addLayout(line);
        }
        column->addLayout(block);
    }
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    setWidget(page); // deletes the previous content
}
