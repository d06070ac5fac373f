/*
 * Puts into words what ConsoleName did to names: which characters it took out, and which names a
 * load changed or left out. The two list functions share one line layout: place, then the stored
 * name in quotes, then the outcome. Fixed wording goes through L10n at call time, so results are
 * plain texts in the language of that moment and don't follow a later change.
 */
#include "l10n/NameChangeText.h"

#include "console/ConsoleName.h"
#include "console/ShownText.h"
#include "control/ControlInfo.h"
#include "l10n/L10n.h"

namespace NameChangeText {

namespace {

// A stored name is shown this far: a hand-edited one may hide thousands of
// control characters behind a short name.
constexpr qsizetype shownStored = 60;

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString shownAsStored(const QString& stored)
{
    const QString spelled = ConsoleName::spelled(stored);
    // Spelling comes before cutting, so the limit counts the spelled-out form: 60 characters stay
    // whole, while 61 are cut and get an ellipsis.
    return spelled.size() > shownStored ? ShownText::cut(spelled, shownStored) + QChar(0x2026) : spelled;
}

// Where a name lives, as the user finds it: the strip, or the address.
QString place(const QString& address)
{
    // An address that belongs to no strip is shown as it is.
    const std::optional<Strip> strip = ControlInfo::stripOfAddress(address);
    return strip ? strip->longLabel() : address;
}

} // namespace

std::optional<QString> taken(const QString& given)
{
    const ConsoleName::Taken out = ConsoleName::taken(given);
    if (!out.any())
        return std::nullopt;
    // Each kind of change adds its own part, so a name with both a control character and a line
    // break gives two parts joined by "; ".
    QStringList parts;
    const QString list = QStringLiteral(", ");
    if (!out.controls.isEmpty())
        parts << L10n::text(QStringLiteral("제어 문자 {0} 뺌"), out.controls.join(list));
    if (!out.direction.isEmpty())
        parts << L10n::text(QStringLiteral("글자 방향 제어 문자 {0} 뺌"), out.direction.join(list));
    if (out.breaks)
        parts << L10n::text(QStringLiteral("줄바꿈 · 탭은 빈칸으로 바꿈"));
    return parts.join(QStringLiteral("; "));
}

std::optional<QString> forTool(const QString& given, const QString& written)
{
    const std::optional<QString> why = taken(given);
    if (!why)
        return std::nullopt;
    return L10n::text(QStringLiteral("이름에 쓸 수 없는 글자를 고침: {0}. 쓰는 이름: {1}"), *why, quoted(written));
}

QStringList lines(const std::vector<Changed>& changed)
{
    if (changed.empty())
        return {};
    QStringList out { L10n::text(QStringLiteral("쓸 수 없는 글자를 고쳐 쓰는 이름:")) };
    for (const Changed& name : changed)
        out << place(name.address) + QStringLiteral(": ") + quoted(shownAsStored(name.stored)) + QStringLiteral(" → ")
                + quoted(ConsoleName::spelled(name.used));
    return out;
}

QStringList refusedLines(const std::vector<Refused>& refused)
{
    if (refused.empty())
        return {};
    QStringList out { L10n::text(QStringLiteral("믹서가 받지 않아 쓰지 않는 이름:")) };
    // The reason is kept in Korean, so displayStored translates it here, while the name itself is
    // shown untranslated.
    for (const Refused& name : refused)
        out << place(name.address) + QStringLiteral(": ") + quoted(shownAsStored(name.name)) + QStringLiteral(" (")
                + L10n::displayStored(name.why) + QLatin1Char(')');
    return out;
}

} // namespace NameChangeText
