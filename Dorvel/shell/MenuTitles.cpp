#include "shell/MenuTitles.h"

#include <array>

namespace {
struct Item {
    const char* action;
    const char* korean;
    const char* english;
};

// Set directly in the current language, never through the translation.
constexpr std::array<Item, 19> standard { {
    { "orderFrontStandardAboutPanel:", "Dorvel 정보", "About Dorvel" }, // not translated
    { "hide:", "Dorvel 가리기", "Hide Dorvel" }, // not translated
    { "hideOtherApplications:", "기타 가리기", "Hide Others" }, // not translated
    { "unhideAllApplications:", "모두 보기", "Show All" }, // not translated
    { "terminate:", "Dorvel 종료", "Quit Dorvel" }, // not translated
    { "showSettingsWindow:", "설정…", "Settings…" }, // not translated
    { "showPreferencesWindow:", "설정…", "Settings…" }, // not translated
    { "performClose:", "닫기", "Close" }, // not translated
    { "performMiniaturize:", "최소화", "Minimize" }, // not translated
    { "miniaturize:", "최소화", "Minimize" }, // not translated
    { "zoom:", "확대/축소", "Zoom" }, // not translated
    { "arrangeInFront:", "모두 앞으로 가져오기", "Bring All to Front" }, // not translated
    { "undo:", "실행 취소", "Undo" }, // not translated
    { "redo:", "실행 복귀", "Redo" }, // not translated
    { "cut:", "오려두기", "Cut" }, // not translated
    { "copy:", "복사하기", "Copy" }, // not translated
    { "paste:", "붙여넣기", "Paste" }, // not translated
    { "selectAll:", "전체 선택", "Select All" }, // not translated
    { "delete:", "삭제", "Delete" }, // not translated
} };

struct Pair {
    const char* korean;
    const char* english;
};

constexpr std::array<Pair, 7> titles { {
    { "언어", "Language" }, // not translated
    { "파일", "File" }, // not translated
    { "편집", "Edit" }, // not translated
    { "윈도우", "Window" }, // not translated
    { "도움말", "Help" }, // not translated
    { "서비스", "Services" }, // not translated
    { "설정…", "Settings…" }, // not translated
} };

QString pick(const char* korean, const char* english, AppLanguage language)
{
    return QString::fromUtf8(language == AppLanguage::english ? english : korean);
}
} // namespace

std::optional<QString> MenuTitles::standardItem(const QString& action, AppLanguage language)
{
    for (const Item& item : standard) {
        if (action == QLatin1String(item.action))
            return pick(item.korean, item.english, language);
    }
    return std::nullopt;
}

std::optional<QString> MenuTitles::retitle(const QString& title, AppLanguage language)
{
    for (const Pair& pair : titles) {
        if (title == QString::fromUtf8(pair.korean) || title == QString::fromUtf8(pair.english))
            return pick(pair.korean, pair.english, language);
    }
    return std::nullopt;
}
