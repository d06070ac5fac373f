// Address classification, the two checks of a proposal against the live
// console and the two write primitives: the one place where the assistant
// turns a proposal into a console write, always outside the user's undo.
#include "assistant/AIAssistant.h"

#include "assistant/DecimalText.h"
#include "control/ControlInfo.h"
#include "fx/FXTable.h"
#include "fx/FXUsage.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "x32/X32Scenes.h"

#include <cmath>

namespace {

// Reads what an address touches from its slash-separated pieces, tests a proposal against the
// values the model holds now, and sends the write. The address tests need only the string, while
// headampStale, fxSlotBusy and the writes also ask the model. apply() runs the two checks first
// and calls perform last; auto-apply in change() and the deferral call write directly. Both routes
// pass through writable. The checks return the refusal text, and nullopt means no objection.
QStringList pieces(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString stripList(const std::vector<Strip>& strips)
{
    if (strips.empty())
        return L10n::text(QStringLiteral("없음"));
    QStringList keys;
    for (const Strip& s : strips)
        keys << ControlInfo::key(s);
    return keys.join(QStringLiteral(" · "));
}

// The last condition keeps an address whose value has not been received from being written, so
// there is a prior value to record before each write.
bool writable(MixerModel& model, const QString& address)
{
    return model.status() == MixerModel::Status::connected && !model.sceneLoading()
        && AIAssistant::valued(model, address);
}

} // namespace

const QString& AIAssistant::fxTypeNoUndo()
{
    static const QString text = L10n::text(QStringLiteral("FX 종류는 복원 불가 (종류를 바꾸면 파라미터가 초기화됨)"));
    return text;
}

const QString& AIAssistant::sceneNoUndo()
{
    static const QString text = L10n::text(QStringLiteral("씬 저장은 복원 불가 (필요하면 Scenes 창에서 삭제)"));
    return text;
}

const QString& AIAssistant::fxNewTypeNoUndo()
{
    static const QString text = L10n::text(QStringLiteral("FX 종류와 함께 적용한 값 — 복원 불가"));
    return text;
}

// Two missing values count as equal, one missing value does not. The tolerance applies only when
// both are floats and includes its limit: with tol 0.01, 0.500 and 0.505 match. Other pairs must
// be equal exactly.
bool AIAssistant::same(const std::optional<OSC::Arg>& a, const std::optional<OSC::Arg>& b, float tol)
{
    if (!a || !b)
        return !a && !b;
    if (a->isFloat() && b->isFloat())
        return std::fabs(double(a->floatValue()) - double(b->floatValue())) <= double(tol);
    return *a == *b;
}

// The slot piece is not checked to be a number here, so callers that need it parse it themselves.
bool AIAssistant::isFXType(const QString& path)
{
    const QStringList p = pieces(path);
    return p.size() == 3 && p[0] == QLatin1String("fx") && p[2] == QLatin1String("type");
}

// Accepts any address below a slot: /fx/2/type and /fx/2/par/11 both give 2, while /fx/2 alone
// gives nullopt. The number is not range-checked.
std::optional<int> AIAssistant::fxSlot(const QString& path)
{
    const QStringList p = pieces(path);
    if (p.size() < 3 || p[0] != QLatin1String("fx"))
        return std::nullopt;
    return decimalInt(p[1]);
}

// /fx/2/par/11 gives (2, 11). The index counts from 1 and is unchecked here, so callers test it
// before using index - 1 on the parameter list.
std::optional<std::pair<int, int>> AIAssistant::fxPar(const QString& path)
{
    const QStringList p = pieces(path);
    if (p.size() != 4 || p[0] != QLatin1String("fx") || p[2] != QLatin1String("par"))
        return std::nullopt;
    const std::optional<int> slot = decimalInt(p[1]);
    const std::optional<int> index = decimalInt(p[3]);
    if (!slot || !index)
        return std::nullopt;
    return std::make_pair(*slot, *index);
}

bool AIAssistant::isSceneCommand(const QString& path)
{
    if (path == QLatin1String("/save") || path == QLatin1String("/load") || path == QLatin1String("/delete")
        || path == X32::sceneLoad() || path == X32::sceneCurrent() || path.startsWith(QLatin1String("/-action/")))
        return true;
    // Everything under this prefix counts as a command except addresses ending in /scope.
    if (path.startsWith(QLatin1String("/-snap/")))
        return !path.endsWith(QLatin1String("/scope"));
    // Only the scene's name counts here; other fields below the prefix fall through to false.
    if (path.startsWith(QLatin1String("/-show/showfile/scene/")))
        return path.endsWith(QLatin1String("/name"));
    return false;
}

std::optional<int> AIAssistant::headampNumber(const QString& path)
{
    const QStringList p = pieces(path);
    if (p.size() != 3 || p[0] != QLatin1String("headamp"))
        return std::nullopt;
    return decimalInt(p[1]);
}

bool AIAssistant::isPhantom(const QString& path)
{
    const QStringList p = pieces(path);
    return p.size() == 3 && p[0] == QLatin1String("headamp") && decimalInt(p[1]) && p[2] == QLatin1String("phantom");
}

const QString& AIAssistant::phantomNeedsUser()
{
    static const QString text = L10n::text(QStringLiteral(
        "48V 팬텀 전원은 자동 적용하지 않음 — 켜고 끌 때 나는 큰 소리와 전원을 못 받는 장비를 지키려고 사용자가 카드에서 직접 적용"));
    return text;
}

std::optional<QString> AIAssistant::headampStale(const Proposal& proposal, MixerModel& model)
{
    const std::optional<int> number = headampNumber(proposal.path);
    // An unchanged map generation means the strips recorded with the proposal still hold, so the
    // comparison is skipped.
    if (!proposal.haGen || *proposal.haGen == model.headampMapGen() || !number)
        return std::nullopt;
    // Must come before the comparison: while the map is being read again, its user list cannot
    // settle which input this is.
    if (model.headampMapPending()) {
        return L10n::text(TranslationText {
            QStringLiteral("입력 매핑을 다시 읽는 중이라 {0}이(가) 어느 입력인지 확인 못 함 — 제안 버림, 다시 요청하세요"),
            { proposal.path } });
    }
    // A new generation alone refuses nothing. If the same strips, in the same order, still use
    // this headamp, the proposal stands.
    const std::vector<Strip> users = model.headampUsers(*number);
    if (users == proposal.haUsers)
        return std::nullopt;
    return L10n::text(TranslationText {
        QStringLiteral("입력 소스 · 라우팅이 바뀌어 {0}을(를) 쓰는 스트립이 달라짐(지금 {1}, 제안 때 {2}) — 다른 입력을 건드릴 수 있어 버림"),
        { proposal.path, stripList(users), stripList(proposal.haUsers) } });
}

std::optional<QString> AIAssistant::fxSlotBusy(int slot, MixerModel& model)
{
    const FXUsage::ValueLookup value = [&model](const QString& address) -> std::optional<OSC::Arg> {
        const ParamBox* cell = model.existingBox(address);
        return cell ? cell->peek() : std::nullopt;
    };
    const FXUsage::TitleLookup title = [&model](const Strip& strip) {
        // An unnamed strip appears under its profile label, so the refusal text can still identify
        // it.
        const QString name = model.displayName(strip);
        return name.isEmpty() ? model.profile().label(strip) : name;
    };
    const FXUsage::Slot usage = FXUsage::slot(slot, model.profile(), value, title);
    if (usage.free())
        return std::nullopt;
    return L10n::text(TranslationText {
        QStringLiteral("FX {0}은(는) 쓰는 중({1}) — 종류를 바꾸면 그 소리가 바뀜. 파라미터만 조정하거나 빈 칸(fx_catalog free)을 쓰세요. "
                       "사용자가 이 칸 종류를 바꾸라고 분명히 말했을 때만 user_asked: true"),
        { QString::number(slot), FXUsage::summary(usage, 3) } });
}

Human::FXTypeLookup AIAssistant::slotTypeLookup(MixerModel& model)
{
    // The returned lookup can outlive the model; QPointer then turns null and the lookup answers
    // nullopt instead of reading a destroyed object. The type is read at each call, so a lookup
    // made before a type write sees the later type.
    const QPointer<MixerModel> m(&model);
    return [m](int64_t slot) -> std::optional<int64_t> {
        if (!m)
            return std::nullopt;
        const ParamBox* cell = m->existingBox(FXTable::typeAddress(slot));
        if (!cell || !cell->peek())
            return std::nullopt;
        return cell->peek()->asInt();
    };
}

bool AIAssistant::perform(MixerModel& model, const Proposal& proposal)
{
    if (proposal.scene) {
        // A scene save bypasses write(), so it needs this check of its own.
        if (!writable(model, proposal.path))
            return false;
        // A returned value from snapshot counts as failure, hence the negation.
        return !model.snapshot(QStringLiteral("save"), *proposal.scene, proposal.after).has_value();
    }
    return write(model, proposal.path, proposal.arg);
}

// A non-null result guarantees that peek() holds a value, which lets callers dereference it
// without a second test.
const ParamBox* AIAssistant::valued(const MixerModel& model, const QString& address)
{
    const ParamBox* cell = model.existingBox(address);
    return cell && cell->peek() ? cell : nullptr;
}

bool AIAssistant::write(MixerModel& model, const QString& address, const OSC::Arg& value)
{
    if (!writable(model, address))
        return false;
    const QStringList p = pieces(address);
    // A type change goes through setFXType rather than the general write. If the slot or the value
    // is not an integer, control falls through to the general write below.
    if (p.size() == 3 && p[0] == QLatin1String("fx") && p[2] == QLatin1String("type")) {
        const std::optional<int> slot = decimalInt(p[1]);
        const std::optional<int64_t> type = value.asInt();
        if (slot && type)
            return model.setFXType(*slot, *type);
    }
    // Tells the user's undo log first: an entry covering this address goes.
    return model.programmaticWrite(address, value);
}
