#include "shell/MenuTitles.h"

#include <array>

namespace {
struct Item {
    const char* action;
    const char* korean;
    const char* english;
};

constexpr std::array<Item, 19> standard { {
    { "orderFrontStandardAboutPanel:", "Dorvel 정보", "About Dorvel" },
    { "hide:", "Dorvel 가리기", "Hide Dorvel" },
    { "hideOtherApplications:", "기타 가리기", "Hide Others" },
    { "unhideAllApplications:", "모두 보기", "Show All" },
    { "terminate:", "Dorvel 종료", "Quit Dorvel" },
    { "showSettingsWindow:", "설정…", "Settings…" },
    { "showPreferencesWindow:", "설정…", "Settings…" },
    { "performClose:", "닫기", "Close" },
    { "performMiniaturize:", "최소화", "Minimize" },
    { "miniaturize:", "최소화", "Minimize" },
    { "zoom:", "확대/축소", "Zoom" },
    { "arrangeInFront:", "모두 앞으로 가져오기", "Bring All to Front" },
    { "undo:", "실행 취소", "Undo" },
    { "redo:", "실행 복귀", "Redo" },
    { "cut:", "오려두기", "Cut" },
    { "copy:", "복사하기", "Copy" },
    { "paste:", "붙여넣기", "Paste" },
    { "selectAll:", "전체 선택", "Select All" },
    { "delete:", "삭제", "Delete" },
} };

struct Pair {
    const char* korean;
    const char* english;
};

constexpr std::array<Pair, 7> titles { {
    { "언어", "Language" },
    { "파일", "File" },
    { "편집", "Edit" },
    { "윈도우", "Window" },
    { "도움말", "Help" },
    { "서비스", "Services" },
    { "설정…", "Settings…" },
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
