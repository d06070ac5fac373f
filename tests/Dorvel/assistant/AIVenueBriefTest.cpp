// The venue brief's prompt block and equality.
#include "assistant/AIVenueBrief.h"

#include <gtest/gtest.h>

namespace {

// These rules close every brief and are compared letter for letter, so a change to the prompt's
// wording has to be made here too.
const QString rules = QStringLiteral(
    "이 설명은 오늘 현장의 조건이며 측정 결과로 단정하지 않는다. unknown/unspecified는 추측하지 않는다.\n"
    "현재 믹서 설정과 필요한 대상의 최신 값, 입력 레벨·RTA 상태를 먼저 조회한 뒤 필요한 최소 조정만 제안한다.\n"
    "네트워크 설정/미터/RTA만으로 객석 소리, 잔향시간 또는 공간 전달함수를 직접 측정했다고 말하지 않는다.\n"
    "이전 현장의 메인/모니터 EQ·Feedback 노치를 재사용하지 않는다. 공간 설명만으로 특정 주파수 컷이나 메인/버스 EQ를 자동 결정하지 않는다.\n"
    "gain·48V·라우팅·출력 볼륨은 명시적인 요청 없이 바꾸지 않는다. 부족한 정보는 짧게 확인하고, 전송과 믹서 확인 완료를 구분한다.");

// Builds the whole expected block: the choices closed by a full stop, the notes inside their
// fence, then the rules. The fence stays even when the notes are empty.
QString block(const QString& choices, const QString& notes)
{
    return "[오늘 현장 · 사용자 설명]\n" + choices + ".\n추가 설명(관찰된 측정값이 아닌 사용자 입력):\n<venue-notes>" + notes
        + "</venue-notes>\n" + rules;
}

TEST(AIVenueBrief, ContextCarriesRawChoicesAndFencedNotes)
{
    AIVenueBrief brief;
    EXPECT_EQ(brief.context(), block("행사: unspecified, 공간: unknown, 사용자가 느끼는 울림: unknown, 우선 목표: overview", ""));

    brief.event = AIVenueBrief::Event::band;
    brief.space = AIVenueBrief::Space::outdoor;
    brief.reverb = AIVenueBrief::Reverb::high;
    brief.goal = AIVenueBrief::Goal::feedback;
    // Blank space around the notes is trimmed, but the line break between them is kept.
    brief.details = "\n\n  wireless mics\nno monitors  \n";
    EXPECT_EQ(brief.context(), block("행사: band, 공간: outdoor, 사용자가 느끼는 울림: high, 우선 목표: feedback",
                                     "wireless mics\nno monitors"));

    struct Case {
        QString notes;
        QString shown;
    };
    // One visible character made of two code points, or four UTF-16 units. It shows that the limit
    // of 1200 counts visible characters: 1200 of these are 4800 units, and a cut by units would
    // keep only 300.
    const QString emoji = QStringLiteral("👍🏽");
    for (const Case& c : { Case { " \n\t ", "" }, Case { QString(1200, 'a'), QString(1200, 'a') },
                           Case { QString(1500, 'b'), QString(1200, 'b') }, Case { emoji.repeated(1201), emoji.repeated(1200) } }) {
        AIVenueBrief b;
        b.details = c.notes;
        EXPECT_TRUE(b.context().contains("<venue-notes>" + c.shown + "</venue-notes>"));
    }
}

TEST(AIVenueBrief, EqualityOnEveryFieldWithCanonicalNotes)
{
    AIVenueBrief a, b;
    // The same word spelled with a combining accent and with a single é. A plain QString
    // comparison would call them different.
    a.details = QString::fromUtf8("Cafe\u0301");
    b.details = QString::fromUtf8("Caf\u00e9");
    EXPECT_EQ(a, b);
    b.reverb = AIVenueBrief::Reverb::low;
    EXPECT_FALSE(a == b);
}

} // namespace
