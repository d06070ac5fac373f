/*
 * Converts the layout vocabularies to and from their stored texts. Each fromRaw uses findRaw,
 * which compares the input with the rawValue of each case, so both directions share one set of
 * texts. XTouchAction looks up its texts in actionRows by enum value.
 */
#include "surface/XTouchAction.h"

#include <iterator>

namespace {

// The match is exact and case-sensitive: "mc" finds no protocol, while "MC" does.
template <class T>
std::optional<T> findRaw(const QString& raw)
{
    for (const auto v : T::allCases)
        if (T(v).rawValue() == raw)
            return T(v);
    return std::nullopt;
}

struct ActionRow {
    const char* raw;
    const char* title;
};

// In case order.
constexpr ActionRow actionRows[] = {
    {"none", "사용 안 함"},
    {"pan", "PAN"},
    {"gain", "입력 게인"},
    {"send", "버스 / FX 센드"},
    {"eqFrequency", "EQ 주파수"},
    {"eqGain", "EQ 게인"},
    {"eqQ", "EQ Q"},
    {"lowCut", "Low Cut 주파수"},
    {"compressorThreshold", "컴프레서 Threshold"},
    {"mute", "Mute"},
    {"solo", "Solo"},
    {"select", "채널 선택"},
    {"centerPan", "PAN 가운데"},
    {"bank", "페이더 뱅크 이동 (8칸)"},
    {"channel", "선택 채널 이동"},
    {"page", "채널 설정 화면 전환 (Ctrl+1…0 순서)"},
    {"nextPage", "다음 설정 화면"},
    {"previousPage", "이전 설정 화면"},
};
// Compares only the counts; two swapped rows would still compile and exchange the texts of their
// actions.
static_assert(std::size(actionRows) == XTouchAction::allCases.size());

} // namespace

QString XTouchProtocol::rawValue() const
{
    return v_ == mc ? QStringLiteral("MC") : QStringLiteral("Standard");
}

std::optional<XTouchProtocol> XTouchProtocol::fromRaw(const QString& raw) { return findRaw<XTouchProtocol>(raw); }

QString XTouchAction::rawValue() const { return QString::fromUtf8(actionRows[v_].raw); }

std::optional<XTouchAction> XTouchAction::fromRaw(const QString& raw) { return findRaw<XTouchAction>(raw); }

QString XTouchAction::title() const { return QString::fromUtf8(actionRows[v_].title); }

// A range test, so the parameter actions must stay contiguous in the enum; a new one belongs
// between pan and compressorThreshold.
bool XTouchAction::usesParameter() const { return v_ >= pan && v_ <= compressorThreshold; }

// These labels are storage keys too: rewording one makes layouts saved with the old text
// unreadable.
QString XTouchEncoding::rawValue() const
{
    switch (v_) {
    case absolute: return QStringLiteral("절대값 (0…127)");
    case relative: return QStringLiteral("상대값 (1 / 65)");
    case twosComplement: break;
    }
    return QStringLiteral("상대값 (1 / 127)");
}

std::optional<XTouchEncoding> XTouchEncoding::fromRaw(const QString& raw) { return findRaw<XTouchEncoding>(raw); }
