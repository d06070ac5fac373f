/*
 * Turns a venue description into three kinds of text: fixed raw words, translated labels for the
 * screen, and the prompt block. The raw words serve both ways, since the prompt writes them and
 * the `…From` lookups search for them through `rawValue`, so the two directions cannot drift
 * apart. Labels go only to the screen and `summary`. `context` adds the user's notes, cut and
 * fenced, and closes with a fixed set of rules for the model.
 */
#include "assistant/AIVenueBrief.h"

#include "console/Human.h"
#include "l10n/L10n.h"

#include <QStringList>

QString AIVenueBrief::rawValue(Event event)
{
    switch (event) {
    case Event::unspecified:
        return QStringLiteral("unspecified");
    case Event::speech:
        return QStringLiteral("speech");
    case Event::ceremony:
        return QStringLiteral("ceremony");
    case Event::wedding:
        return QStringLiteral("wedding");
    case Event::band:
        return QStringLiteral("band");
    }
    // Reached only by a value outside the enumerators, such as a bad cast. With no `default` in
    // the switch, a compiler can warn when a new case is left out.
    return QString();
}

QString AIVenueBrief::rawValue(Space space)
{
    switch (space) {
    case Space::unknown:
        return QStringLiteral("unknown");
    case Space::indoor:
        return QStringLiteral("indoor");
    case Space::outdoor:
        return QStringLiteral("outdoor");
    }
    return QString();
}

QString AIVenueBrief::rawValue(Reverb reverb)
{
    switch (reverb) {
    case Reverb::unknown:
        return QStringLiteral("unknown");
    case Reverb::low:
        return QStringLiteral("low");
    case Reverb::high:
        return QStringLiteral("high");
    }
    return QString();
}

QString AIVenueBrief::rawValue(Goal goal)
{
    switch (goal) {
    case Goal::overview:
        return QStringLiteral("overview");
    case Goal::speech:
        return QStringLiteral("speech");
    case Goal::feedback:
        return QStringLiteral("feedback");
    }
    return QString();
}

namespace {

// Tries the cases in array order, with `E` picking the `rawValue` overload: "wedding" matches at
// the fourth event. A case added to an enum but not to its array would be written by `rawValue`
// and never found here.
template<class E, size_t N>
std::optional<E> venueCase(const std::array<E, N>& all, const QString& raw)
{
    for (E e : all) {
        if (AIVenueBrief::rawValue(e) == raw)
            return e;
    }
    return std::nullopt;
}

} // namespace

std::optional<AIVenueBrief::Event> AIVenueBrief::eventFrom(const QString& raw)
{
    // The array decides the type: "speech" is a raw word of both Event and Goal.
    return venueCase(allEvents, raw);
}

std::optional<AIVenueBrief::Space> AIVenueBrief::spaceFrom(const QString& raw)
{
    return venueCase(allSpaces, raw);
}

std::optional<AIVenueBrief::Reverb> AIVenueBrief::reverbFrom(const QString& raw)
{
    return venueCase(allReverbs, raw);
}

std::optional<AIVenueBrief::Goal> AIVenueBrief::goalFrom(const QString& raw)
{
    return venueCase(allGoals, raw);
}

QString AIVenueBrief::label(Event event)
{
    switch (event) {
    case Event::unspecified: return L10n::text("아직 미정");
    case Event::speech: return L10n::text("강연·회의");
    case Event::ceremony: return L10n::text("행사·시상");
    case Event::wedding: return L10n::text("웨딩·축가");
    case Event::band: return L10n::text("공연·밴드");
    }
    return QString();
}

QString AIVenueBrief::label(Space space)
{
    switch (space) {
    case Space::unknown: return L10n::text("모름");
    case Space::indoor: return L10n::text("실내");
    case Space::outdoor: return L10n::text("실외");
    }
    return QString();
}

QString AIVenueBrief::label(Reverb reverb)
{
    switch (reverb) {
    case Reverb::unknown: return L10n::text("모름");
    case Reverb::low: return L10n::text("울림 적음");
    case Reverb::high: return L10n::text("울림 큼");
    }
    return QString();
}

QString AIVenueBrief::label(Goal goal)
{
    switch (goal) {
    case Goal::overview: return L10n::text("전체 점검");
    case Goal::speech: return L10n::text("말소리");
    case Goal::feedback: return QStringLiteral("Feedback");
    }
    return QString();
}

QString AIVenueBrief::summary() const
{
    // The labels are translated during this call, so a line kept across a change of language stays
    // in the old one.
    return label(event) + QStringLiteral(" · ") + label(space) + QStringLiteral(" · ") + label(goal);
}

QString AIVenueBrief::context() const
{
    // Built once, on the first call. That works because the rules are never translated and hold
    // nothing of the brief.
    static const QString rules = QStringList {
        QStringLiteral("이 설명은 오늘 현장의 조건이며 측정 결과로 단정하지 않는다. unknown/unspecified는 추측하지 않는다."), // not translated
        QStringLiteral("현재 믹서 설정과 필요한 대상의 최신 값, 입력 레벨·RTA 상태를 먼저 조회한 뒤 필요한 최소 조정만 제안한다."), // not translated
        QStringLiteral("네트워크 설정/미터/RTA만으로 객석 소리, 잔향시간 또는 공간 전달함수를 직접 측정했다고 말하지 않는다."), // not translated
        QStringLiteral("이전 현장의 메인/모니터 EQ·Feedback 노치를 재사용하지 않는다. 공간 설명만으로 특정 주파수 컷이나 메인/버스 EQ를 자동 결정하지 않는다."), // not translated
        QStringLiteral("gain·48V·라우팅·출력 볼륨은 명시적인 요청 없이 바꾸지 않는다. 부족한 정보는 짧게 확인하고, 전송과 믹서 확인 완료를 구분한다."), // not translated
    }.join(QLatin1Char('\n'));

    // Raw words instead of labels keep the prompt the same in every interface language. The first
    // rule names unknown and unspecified literally, so those words must stay as `rawValue` spells
    // them.
    QString out = QStringLiteral("[오늘 현장 · 사용자 설명]\n"); // not translated
    out += QStringLiteral("행사: ") + rawValue(event); // not translated
    out += QStringLiteral(", 공간: ") + rawValue(space); // not translated
    out += QStringLiteral(", 사용자가 느끼는 울림: ") + rawValue(reverb); // not translated
    out += QStringLiteral(", 우선 목표: ") + rawValue(goal); // not translated
    out += QStringLiteral(".\n추가 설명(관찰된 측정값이 아닌 사용자 입력):\n<venue-notes>"); // not translated
    // The notes are the user's own text: a closing fence inside them must not
    // end the fenced block early and let what follows read as our rules.
    QString notes = Human::leftGraphemes(details.trimmed(), detailsLimit);
    // Both spellings are 14 characters long, so the swap leaves the length reached by the cut
    // unchanged. Empty notes still give an opening and a closing fence.
    notes.replace(QStringLiteral("</venue-notes>"), QStringLiteral("[/venue-notes]"), Qt::CaseInsensitive);
    out += notes;
    out += QStringLiteral("</venue-notes>\n") + rules;
    return out;
}

bool operator==(const AIVenueBrief& a, const AIVenueBrief& b)
{
    // Composed and decomposed spellings of one letter count as equal, as "é" and "e" with a
    // combining accent. Blanks around the notes do count here, although `context` trims them.
    return a.event == b.event && a.space == b.space && a.reverb == b.reverb && a.goal == b.goal
        && a.details.normalized(QString::NormalizationForm_C) == b.details.normalized(QString::NormalizationForm_C);
}
