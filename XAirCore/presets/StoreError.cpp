/*
 * Turns a StoreError into fixed Korean user text.
 */
#include "presets/StoreError.h"

QString storeErrorText(StoreError error)
{
    switch (error) {
    case StoreError::loginRequired:
        return QStringLiteral("내 프리셋을 저장하려면 Ombrett 계정에 로그인하세요.");
    case StoreError::unavailable:
        return QStringLiteral("프리셋 서버에 연결하지 못했습니다. 인터넷 연결을 확인하고 다시 시도하세요.");
    case StoreError::invalid:
        return QStringLiteral("계정 프리셋 응답을 확인하지 못했습니다.");
    case StoreError::conflict:
        return QStringLiteral("다른 기기에서 프리셋이 바뀌었습니다. 다시 저장하면 최신 목록에 반영합니다.");
    case StoreError::busy:
        return QStringLiteral("프리셋 동기화가 진행 중입니다. 잠시 후 다시 시도하세요.");
    case StoreError::sessionChanged:
        return QStringLiteral("계정이 바뀌어 작업을 중단했습니다.");
    }
    // Reached only by a value outside the enumerators; with no default label, the compiler can
    // warn when a new one is left out.
    return {};
}
