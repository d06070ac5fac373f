// The rule book for one proposed change: may the AI set this address to this
// value, what does the value mean in human units, and does it replace an
// older proposal. The first rule that decides ends the call; every refusal
// is a result with its reason, never an exception.
#include "assistant/AIAssistant.h"

#include "console/MixerGrid.h"
#include "control/ControlInfo.h"
#include "l10n/L10n.h"
#include "l10n/NameChangeText.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

namespace {

const QString pathKey = QStringLiteral("path");
const QString statusKey = QStringLiteral("status");

// A plain 0…1 number: the address has no unit table of its own.
bool withoutUnits(const ParamKind& kind)
{
    const ParamKind::Lin* lin = kind.asLin();
    return lin && lin->lo == 0 && lin->hi == 1.0 && lin->unit.isEmpty();
}

// The value given back exactly as the address's value is shown: a text, or
// a number written the same.
bool shownAgain(const QJsonValue& value, const QString& shown)
{
    if (value.isString())
        return value.toString() == shown;
    return value.isDouble() && QString::number(value.toDouble(), 'g', 17) == shown;
}

QString parameterLabel(int slot, const FXType& type, int index)
{
    return QStringLiteral("FX ") + QString::number(slot) + QStringLiteral(" · ") + type.params[size_t(index - 1)].n;
}

} // namespace

AIAssistant::Decision AIAssistant::change(const QString& path, const QJsonValue& value, const QJsonObject& item,
                                          MixerModel& model, int batch, const QString& reason,
                                          const Human::FXTypeLookup& fxType, QHash<int, int64_t>& newTypes,
                                          const QSet<int>& badTypeSlots)
{
    const auto reject = [&path](const QString& why) {
        return Decision { QJsonObject { { pathKey, path }, { statusKey, QStringLiteral("rejected") }, { QStringLiteral("why"), why } },
                          false };
    };
    const MixerProfile& profile = model.profile();

    if (isSceneCommand(path)) {
        return reject(L10n::text(QStringLiteral(
            "씬 · 명령 주소는 값으로 안 바꿈 — 씬 저장은 scene_save, 불러오기는 사용자가 Scenes 창에서")));
    }

    if (const std::optional<Strip> strip = ControlInfo::stripOfAddress(path); strip && !profile.has(*strip)) {
        return reject(L10n::text(TranslationText { QStringLiteral("이 믹서({0})에 없는 스트립 — 있는 것: "), { profile.model } })
                      + ControlInfo::stripNames(profile));
    }

    if (const std::optional<std::pair<int, int>> par = fxPar(path)) {
        const auto [slot, index] = *par;
        if (badTypeSlots.contains(slot)) {
            return reject(L10n::text(TranslationText {
                QStringLiteral("같은 제안의 FX {0} 종류 변경이 거부돼 이 칸 파라미터도 뺌 (옛 종류에 잘못 들어가지 않게)"),
                { QString::number(slot) } }));
        }
        if (const auto type = newTypes.constFind(slot); type != newTypes.constEnd())
            return newTypeParameter(path, value, model, batch, reason, fxType, slot, index, *type);
    }

    const ParamBox* cell = valued(model, path);
    if (!cell) {
        // Read, but off the list: the model keeps no such value, and the
        // tool is told what the console holds.
        const std::optional<int64_t> held = model.link() ? model.link()->heldOffList(path) : std::nullopt;
        const ParamKind kind = Human::spec(path, fxType, profile).kind;
        if (held && kind.asChoice()) {
            return reject(L10n::text(TranslationText {
                QStringLiteral("본체 값은 {0} 인데 이 목록에 없는 값. 목록 값 중 하나: {1}"),
                { QString::number(*held), kind.asChoice()->items.mid(0, 20).join(QStringLiteral(", ")) } }));
        }
        return reject(L10n::text(QStringLiteral("믹서에서 아직 안 읽은 주소이거나 없는 주소")));
    }
    const OSC::Arg current = *cell->peek();
    const QString before = Human::describe(path, current, fxType, profile);
    // What the name rule changed in a name the tool gave, said with the
    // result, so the tool never takes the written name for its own.
    std::optional<QString> renamed;
    const auto unchanged = [&] {
        QJsonObject result { { pathKey, path }, { statusKey, QStringLiteral("unchanged") }, { QStringLiteral("value"), before } };
        if (renamed)
            result.insert(QStringLiteral("why"), *renamed);
        return Decision { result, false };
    };
    // What the console holds, given back as it is shown, changes nothing,
    // even where it lies outside what a write may set (an icon 0).
    if (shownAgain(value, before))
        return unchanged();

    if (withoutUnits(Human::spec(path, fxType, profile).kind)
        && (current.isInt() || path.startsWith(QLatin1String("/routing"))
            || path.startsWith(QLatin1String("/config/solo")))) {
        return reject(L10n::text(QStringLiteral("이 주소는 AI 로 바꾸지 않음 (단위 표 없음) — 사용자가 화면에서 직접")));
    }

    const Human::Encoded encoded = Human::encode(path, Human::Value::fromJson(value), fxType, profile);
    if (!encoded.arg)
        return reject(encoded.error ? L10n::displayStored(*encoded.error) : L10n::text(QStringLiteral("값 오류")));
    const OSC::Arg arg = *encoded.arg;
    if (value.isString() && arg.isString())
        renamed = NameChangeText::forTool(value.toString(), arg.text());
    // The conversion keeps to the address's kind; this holds it to that
    // whatever the conversion tables say.
    if (Human::outsideKind(path, arg, profile))
        return reject(L10n::text(QStringLiteral("값이 이 주소의 종류나 범위에 맞지 않음")));

    // Also compared as the console will keep it: a send level given as
    // shown lands on the console's own step again, and changes nothing.
    const QString after = Human::describe(path, arg, fxType, profile);
    if (current == arg || current == MixerGrid::snap(arg, path, profile) || before == after)
        return unchanged();

    Proposal p;
    p.path = path;
    p.arg = arg;
    p.before = before;
    p.after = after;
    p.reason = reason;
    p.session = model.session();
    p.beforeArg = current;
    p.batch = batch;
    if (renamed)
        p.givenName = value.toString();

    if (const std::optional<int> headamp = headampNumber(path)) {
        if (model.headampMapPending()) {
            return reject(L10n::text(QStringLiteral(
                "입력 매핑(/-ha)을 다시 읽는 중 — 잠시 뒤 strip_detail 로 headamp 번호를 다시 확인하고 제안하세요")));
        }
        p.haUsers = model.headampUsers(*headamp);
        p.haGen = model.headampMapGen();
    }

    const std::optional<int> slot = fxSlot(path);
    if (isFXType(path) && slot) {
        const QJsonValue asked = item.value(QStringLiteral("user_asked"));
        if (asked.isBool() && asked.toBool())
            p.userAsked = true;
        else if (const std::optional<QString> busy = fxSlotBusy(*slot, model))
            return reject(*busy);
        p.label = L10n::render(QStringLiteral("FX {0} · 종류"), { QString::number(*slot) });
        if (const std::optional<int64_t> type = arg.asInt())
            newTypes.insert(*slot, *type);
    } else if (const std::optional<std::pair<int, int>> par = fxPar(path)) {
        if (const std::optional<int64_t> type = fxType(par->first)) {
            const std::optional<FXType> entry = profile.fxType(par->first, *type);
            if (entry && par->second >= 1 && size_t(par->second) <= entry->params.size())
                p.label = parameterLabel(par->first, *entry, par->second);
        }
    }

    // Phantom power can hurt equipment and ears when it switches: it waits
    // for the user's hand even when everything else is applied at once.
    bool heldForUser = false;
    if (autoApply() && model.status() == MixerModel::Status::connected && !model.sceneLoading()) {
        if (isPhantom(path)) {
            heldForUser = true;
        } else if (write(model, path, arg)) {
            markApplied(p, model);
            if (isFXType(path))
                p.undoBlock = fxTypeNoUndo();
        }
    }
    const bool applied = p.applied;
    replaceAndAppend(std::move(p));

    QJsonObject result {
        { pathKey, path },
        { QStringLiteral("before"), before },
        { QStringLiteral("after"), after },
        { statusKey, applied ? QStringLiteral("applied") : L10n::text(QStringLiteral("pending (사용자 적용 대기)")) },
        { QStringLiteral("verification"),
          applied ? QStringLiteral("waiting_for_mixer_reply") : QStringLiteral("not_applied") },
    };
    if (heldForUser)
        result.insert(QStringLiteral("why"), phantomNeedsUser());
    else if (renamed)
        result.insert(QStringLiteral("why"), *renamed);
    return Decision { result, true };
}

AIAssistant::Decision AIAssistant::newTypeParameter(const QString& path, const QJsonValue& value, MixerModel& model,
                                                    int batch, const QString& reason,
                                                    const Human::FXTypeLookup& fxType, int slot, int index,
                                                    int64_t type)
{
    const auto reject = [&path](const QString& why) {
        return Decision { QJsonObject { { pathKey, path }, { statusKey, QStringLiteral("rejected") }, { QStringLiteral("why"), why } },
                          false };
    };
    const MixerProfile& profile = model.profile();
    const std::optional<FXType> entry = profile.fxType(slot, type);
    if (!entry || index < 1 || size_t(index) > entry->params.size()) {
        return reject(L10n::text(TranslationText { QStringLiteral("새 종류에 par/{0} 없음 — fx_catalog types 로 파라미터 확인"),
                                                   { XR18::two(index) } }));
    }

    // The parameter speaks the slot's new type; other slots keep theirs.
    const Human::FXTypeLookup newType = [slot, type, fxType](int64_t s) -> std::optional<int64_t> {
        if (s == slot)
            return type;
        return fxType ? fxType(s) : std::nullopt;
    };
    const Human::Encoded encoded = Human::encode(path, Human::Value::fromJson(value), newType, profile);
    if (!encoded.arg)
        return reject(encoded.error ? L10n::displayStored(*encoded.error) : L10n::text(QStringLiteral("값 오류")));

    Proposal p;
    p.path = path;
    p.arg = *encoded.arg;
    p.before = QStringLiteral("새 종류 기본값");
    p.beforeWords = true;
    p.after = Human::describe(path, p.arg, newType, profile);
    p.reason = reason;
    p.session = model.session();
    p.batch = batch;
    p.waitType = type;
    p.label = parameterLabel(slot, *entry, index);
    const QString after = p.after;
    // Never written here, not even with auto-apply: the deferral writes it
    // once the console runs the new type.
    replaceAndAppend(std::move(p));
    return Decision { QJsonObject { { pathKey, path },
                                    { QStringLiteral("after"), after },
                                    { statusKey, L10n::text(QStringLiteral("pending (FX 종류가 바뀐 뒤 들어감)")) } },
                      true };
}
