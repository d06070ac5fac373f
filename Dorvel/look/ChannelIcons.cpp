/*
 * Holds a fixed table that gives each icon number from 1 to 74 a Korean title, a symbol name and a
 * category, and answers lookups by number. The table and the list of category names are built on
 * their first use and then shared by all callers as const references, so no setup call is needed.
 * The two are tied only by their text: an entry belongs to a category when its category string
 * equals a name in the list. Symbol names are plain strings here; nothing in this code turns them
 * into pictures.
 */
#include "look/ChannelIcons.h"

namespace ChannelIcons {

// The reference is to a function-local static, so it stays valid until the program ends, and
// pointers to single entries may be kept because the const vector never reallocates.
const std::vector<Entry>& entries()
{
    // Several numbers share one symbol, so a symbol can't be turned back into a number: 5, 6, 7
    // and 13 all have "dorvel.drum" and differ in title. Lookups go by the number, so it must stay
    // with its row when titles or pictures are edited. Categories don't run in blocks either: 24
    // to 34 are "건반·앰프", yet 35 to 40 go back to "현악·관악", so a list for one category has to filter
    // the whole table.
    static const std::vector<Entry> table {
        { 1, QStringLiteral("없음"), QStringLiteral("nosign"), QStringLiteral("기본") },
        { 2, QStringLiteral("전구"), QStringLiteral("lightbulb"), QStringLiteral("기본") },
        { 3, QStringLiteral("디스크"), QStringLiteral("opticaldisc"), QStringLiteral("재생·출력") },
        { 4, QStringLiteral("킥 드럼"), QStringLiteral("circle.inset.filled"), QStringLiteral("드럼·타악기") },
        { 5, QStringLiteral("스네어"), QStringLiteral("dorvel.drum"), QStringLiteral("드럼·타악기") },
        { 6, QStringLiteral("탐 1"), QStringLiteral("dorvel.drum"), QStringLiteral("드럼·타악기") },
        { 7, QStringLiteral("탐 2"), QStringLiteral("dorvel.drum"), QStringLiteral("드럼·타악기") },
        { 8, QStringLiteral("하이햇"), QStringLiteral("hifispeaker"), QStringLiteral("드럼·타악기") },
        { 9, QStringLiteral("심벌 1"), QStringLiteral("circle"), QStringLiteral("드럼·타악기") },
        { 10, QStringLiteral("심벌 2"), QStringLiteral("circle.lefthalf.filled"), QStringLiteral("드럼·타악기") },
        { 11, QStringLiteral("드럼 세트"), QStringLiteral("dorvel.drum.fill"), QStringLiteral("드럼·타악기") },
        { 12, QStringLiteral("타악기"), QStringLiteral("music.note"), QStringLiteral("드럼·타악기") },
        { 13, QStringLiteral("봉고"), QStringLiteral("dorvel.drum"), QStringLiteral("드럼·타악기") },
        { 14, QStringLiteral("콩가"), QStringLiteral("dorvel.drum.fill"), QStringLiteral("드럼·타악기") },
        { 15, QStringLiteral("탬버린"), QStringLiteral("circle.dotted"), QStringLiteral("드럼·타악기") },
        { 16, QStringLiteral("건반 타악기"), QStringLiteral("pianokeys"), QStringLiteral("드럼·타악기") },
        { 17, QStringLiteral("일렉 기타 1"), QStringLiteral("guitars"), QStringLiteral("현악·관악") },
        { 18, QStringLiteral("베이스 1"), QStringLiteral("guitars.fill"), QStringLiteral("현악·관악") },
        { 19, QStringLiteral("현악기 1"), QStringLiteral("music.note"), QStringLiteral("현악·관악") },
        { 20, QStringLiteral("어쿠스틱 기타"), QStringLiteral("guitars"), QStringLiteral("현악·관악") },
        { 21, QStringLiteral("현악기 2"), QStringLiteral("music.note"), QStringLiteral("현악·관악") },
        { 22, QStringLiteral("관악기 1"), QStringLiteral("horn"), QStringLiteral("현악·관악") },
        { 23, QStringLiteral("베이스 2"), QStringLiteral("guitars.fill"), QStringLiteral("현악·관악") },
        { 24, QStringLiteral("기타 앰프 1"), QStringLiteral("hifispeaker"), QStringLiteral("건반·앰프") },
        { 25, QStringLiteral("기타 앰프 2"), QStringLiteral("hifispeaker.fill"), QStringLiteral("건반·앰프") },
        { 26, QStringLiteral("베이스 앰프"), QStringLiteral("hifispeaker.2"), QStringLiteral("건반·앰프") },
        { 27, QStringLiteral("그랜드 피아노"), QStringLiteral("pianokeys"), QStringLiteral("건반·앰프") },
        { 28, QStringLiteral("업라이트 피아노"), QStringLiteral("pianokeys"), QStringLiteral("건반·앰프") },
        { 29, QStringLiteral("건반 1"), QStringLiteral("pianokeys.inverse"), QStringLiteral("건반·앰프") },
        { 30, QStringLiteral("건반 2"), QStringLiteral("pianokeys"), QStringLiteral("건반·앰프") },
        { 31, QStringLiteral("신시사이저 1"), QStringLiteral("slider.horizontal.3"), QStringLiteral("건반·앰프") },
        { 32, QStringLiteral("신시사이저 2"), QStringLiteral("slider.vertical.3"), QStringLiteral("건반·앰프") },
        { 33, QStringLiteral("건반 3"), QStringLiteral("pianokeys.inverse"), QStringLiteral("건반·앰프") },
        { 34, QStringLiteral("건반 4"), QStringLiteral("pianokeys"), QStringLiteral("건반·앰프") },
        { 35, QStringLiteral("관악기 2"), QStringLiteral("horn"), QStringLiteral("현악·관악") },
        { 36, QStringLiteral("관악기 3"), QStringLiteral("horn.fill"), QStringLiteral("현악·관악") },
        { 37, QStringLiteral("관악기 4"), QStringLiteral("music.note"), QStringLiteral("현악·관악") },
        { 38, QStringLiteral("관악기 5"), QStringLiteral("music.note"), QStringLiteral("현악·관악") },
        { 39, QStringLiteral("현악기 3"), QStringLiteral("guitars"), QStringLiteral("현악·관악") },
        { 40, QStringLiteral("현악기 4"), QStringLiteral("guitars.fill"), QStringLiteral("현악·관악") },
        { 41, QStringLiteral("박자 1"), QStringLiteral("metronome"), QStringLiteral("기본") },
        { 42, QStringLiteral("박자 2"), QStringLiteral("metronome.fill"), QStringLiteral("기본") },
        { 43, QStringLiteral("박자 3"), QStringLiteral("timer"), QStringLiteral("기본") },
        { 44, QStringLiteral("보컬"), QStringLiteral("hand.raised"), QStringLiteral("보컬·마이크") },
        { 45, QStringLiteral("보컬 A"), QStringLiteral("person.wave.2"), QStringLiteral("보컬·마이크") },
        { 46, QStringLiteral("보컬 B"), QStringLiteral("person.wave.2.fill"), QStringLiteral("보컬·마이크") },
        { 47, QStringLiteral("마이크 1"), QStringLiteral("mic"), QStringLiteral("보컬·마이크") },
        { 48, QStringLiteral("마이크 2"), QStringLiteral("mic.fill"), QStringLiteral("보컬·마이크") },
        { 49, QStringLiteral("마이크 3"), QStringLiteral("mic"), QStringLiteral("보컬·마이크") },
        { 50, QStringLiteral("마이크 4"), QStringLiteral("mic.fill"), QStringLiteral("보컬·마이크") },
        { 51, QStringLiteral("마이크 5"), QStringLiteral("mic"), QStringLiteral("보컬·마이크") },
        { 52, QStringLiteral("케이스"), QStringLiteral("case"), QStringLiteral("기본") },
        { 53, QStringLiteral("모니터링"), QStringLiteral("ear"), QStringLiteral("재생·출력") },
        { 54, QStringLiteral("연결"), QStringLiteral("cable.connector"), QStringLiteral("재생·출력") },
        { 55, QStringLiteral("마이크 스탠드"), QStringLiteral("mic"), QStringLiteral("보컬·마이크") },
        { 56, QStringLiteral("마이크 L"), QStringLiteral("mic.fill"), QStringLiteral("보컬·마이크") },
        { 57, QStringLiteral("마이크 R"), QStringLiteral("mic.fill"), QStringLiteral("보컬·마이크") },
        { 58, QStringLiteral("마이크 쌍 L"), QStringLiteral("mic"), QStringLiteral("보컬·마이크") },
        { 59, QStringLiteral("마이크 쌍 R"), QStringLiteral("mic"), QStringLiteral("보컬·마이크") },
        { 60, QStringLiteral("테이프"), QStringLiteral("recordingtape"), QStringLiteral("재생·출력") },
        { 61, QStringLiteral("이펙트"), QStringLiteral("waveform"), QStringLiteral("재생·출력") },
        { 62, QStringLiteral("컴퓨터"), QStringLiteral("desktopcomputer"), QStringLiteral("재생·출력") },
        { 63, QStringLiteral("플레이어"), QStringLiteral("play.rectangle"), QStringLiteral("재생·출력") },
        { 64, QStringLiteral("스피커 L"), QStringLiteral("speaker.wave.2"), QStringLiteral("재생·출력") },
        { 65, QStringLiteral("스피커 R"), QStringLiteral("speaker.wave.2.fill"), QStringLiteral("재생·출력") },
        { 66, QStringLiteral("전화"), QStringLiteral("phone"), QStringLiteral("재생·출력") },
        { 67, QStringLiteral("PA 스피커"), QStringLiteral("hifispeaker"), QStringLiteral("재생·출력") },
        { 68, QStringLiteral("랙"), QStringLiteral("server.rack"), QStringLiteral("재생·출력") },
        { 69, QStringLiteral("그룹"), QStringLiteral("square.grid.2x2"), QStringLiteral("기본") },
        { 70, QStringLiteral("믹서"), QStringLiteral("slider.vertical.3"), QStringLiteral("기본") },
        { 71, QStringLiteral("목록 1"), QStringLiteral("list.bullet"), QStringLiteral("기본") },
        { 72, QStringLiteral("목록 2"), QStringLiteral("list.bullet.rectangle"), QStringLiteral("기본") },
        { 73, QStringLiteral("목록 3"), QStringLiteral("tablecells"), QStringLiteral("기본") },
        { 74, QStringLiteral("전원"), QStringLiteral("power"), QStringLiteral("기본") },
    };
    return table;
}

// These strings have to match Entry::category exactly; renaming one here but not in the rows above
// would leave that category without entries.
const QStringList& categories()
{
    // The first name occurs in no row, so a filter must treat it as its own case: testing rows for
    // equality with "전체" would match none of the 74. The order here is independent of the table,
    // where "재생·출력" already appears at number 3 but comes last in this list.
    static const QStringList names { QStringLiteral("전체"),        QStringLiteral("기본"),
                                     QStringLiteral("보컬·마이크"), QStringLiteral("드럼·타악기"),
                                     QStringLiteral("현악·관악"),   QStringLiteral("건반·앰프"),
                                     QStringLiteral("재생·출력") };
    return names;
}

// Searches by the stored number rather than by position, so it doesn't depend on the rows being in
// order or free of gaps. The result is a copy, so the caller may change it without touching the
// table.
std::optional<Entry> entry(int id)
{
    // A linear scan is enough for this size: number 3 is found at the third comparison, and an
    // unknown number such as 75 costs all 74.
    for (const Entry& e : entries()) {
        // Were a number listed twice, the first row would win and the later one could not be
        // reached through this lookup.
        if (e.id == id)
            return e;
    }
    // Zero, negative numbers and numbers above 74 end here. The empty optional keeps them apart
    // from number 1, "없음", which is a real entry with its own symbol.
    return std::nullopt;
}

} // namespace ChannelIcons
