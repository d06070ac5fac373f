#pragma once

#include "assistant/AIAssistant.h"

#include <QString>

// Enough conversation to fill the AI panel several times over: fifteen
// requests, each with a reply that proposes a change.
inline void appendLongChat(AIAssistant& ai)
{
    for (int k = 1; k <= 15; ++k) {
        ai.appendMessage(QStringLiteral("user"), QStringLiteral("%1번 채널 보컬이 묻혀요. 조금 올려줄래?").arg(k));
        ai.appendMessage(QStringLiteral("assistant"),
                         QStringLiteral("%1번 채널의 **페이더**를 -10 dB 에서 -6 dB 로 올리는 것을 제안합니다.").arg(k));
    }
}
