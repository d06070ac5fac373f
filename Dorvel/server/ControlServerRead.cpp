// Status, overview, strip detail and meters: the console as the AI reads it.
// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlServer.h"

#include "assistant/AIAssistant.h"
#include "console/Human.h"
#include "control/ControlInfo.h"
#include "model/MixerModel.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// Builds the JSON answers through which the AI tools see the console: connection status, a table
// of strips, one strip in full, and the meters. The table carries a status object and the status
// carries the desk's structure, so a change to either shows in the larger answers too. Parameter
// text for a single strip goes through d, which also marks the address as wanted from the console.
// Status and strip detail update the AI's memory where there is one, so neither is a pure read.
QString statusName(MixerModel::Status status)
{
    switch (status) {
    case MixerModel::Status::off:
        return QStringLiteral("off");
    case MixerModel::Status::connecting:
        return QStringLiteral("connecting");
    case MixerModel::Status::syncing:
        return QStringLiteral("syncing");
    case MixerModel::Status::connected:
        return QStringLiteral("connected");
    case MixerModel::Status::lost:
        return QStringLiteral("lost");
    }
    return QStringLiteral("off");
}

} // namespace

// Turns the value the model holds for one address into human text, using the current profile.
// Calling it has a lasting effect, because the address joins those the link keeps up to date.
QString ControlServer::d(MixerModel& model, const QString& address)
{
    // An effect's parameters depend on which effect is loaded, so the description may need the
    // slot's type. A type not reported yet gives no value, while one reported without an integer
    // gives 0; the two cases stay distinct.
    const Human::FXTypeLookup fxType = [&model](int64_t slot) -> std::optional<int64_t> {
        const ParamBox::Value& v = model.box(QStringLiteral("/fx/%1/type").arg(slot)).v();
        if (!v)
            return std::nullopt;
        return v->asInt().value_or(0);
    };
    // What a tool reads is kept true by the link from now on, as what is
    // on screen is: the next answer or proposal rests on the console's value.
    model.wantRead(address);
    return Human::describe(address, model.box(address).v(), fxType, model.profile());
}

// No value means the profile has no meter for this strip. Meters::floor means it has one but no
// usable reading, so callers can leave out the first case and still show the second.
std::optional<float> ControlServer::currentLevel(MixerModel& model, const Strip& strip)
{
    if (!model.profile().meter(strip))
        return std::nullopt;
    const Meters& meters = model.meters();
    // Written as a negated "less than" so that an age exactly at the limit, or one that is not a
    // number, also counts as stale.
    if (!(model.now() - meters.at < Meters::staleAfter))
        return Meters::floor;
    // The index comes from the profile stored with the readings, not from the model's current one,
    // so that it fits the layout of the array it points into.
    const auto index = meters.profile.meter(strip);
    // The negative test must come before the cast, which would turn -1 into a huge size. With 40
    // readings, index 39 is the last one used and 40 gives the floor.
    if (!index || *index < 0 || size_t(*index) >= meters.db.size())
        return Meters::floor;
    return meters.db[size_t(*index)];
}

// On an X32, auxIn is the number of aux inputs; on the other family it is 1 or 0 for having the
// input at all.
QJsonObject ControlServer::structure(const MixerProfile& p)
{
    return QJsonObject {
        { QStringLiteral("channels"), p.channels },
        { QStringLiteral("auxIn"), p.isX32() ? p.auxInputs : (p.auxIn ? 1 : 0) },
        { QStringLiteral("fxReturns"), p.fxReturns },
        { QStringLiteral("buses"), p.buses },
        { QStringLiteral("fxSends"), p.fxSends },
        { QStringLiteral("matrices"), p.matrices },
        { QStringLiteral("dcas"), p.dcas },
        { QStringLiteral("muteGroups"), p.muteGroups },
        { QStringLiteral("fxSlots"), p.fxSlots },
        { QStringLiteral("main"), p.hasMono ? QStringLiteral("LR + mono(M/C)") : QStringLiteral("LR") },
        { QStringLiteral("micPreamps"), p.micPreamps },
        { QStringLiteral("lineInputs"), p.lineInputs },
        { QStringLiteral("eqBands"), QJsonObject { { QStringLiteral("input"), 4 }, { QStringLiteral("output"), 6 } } },
        { QStringLiteral("outputGEQ"), p.isX32() ? QStringLiteral("없음. FX 슬롯 GEQ 를 인서트로")
                                                 : QStringLiteral("버스 · LR EQ 모드(GEQ 31밴드)") },
    };
}

QJsonObject ControlServer::status(MixerModel& model)
{
    const MixerProfile profile = model.profile();
    // Bring the AI's memory up to date first, so that the context below
    // already names values someone else changed since the AI read them.
    if (ai_)
        ai_->contextMemory().reconcile(model, ai_->pending());
    // Stays "none" until the model has console information to show.
    QString mixer = QStringLiteral("none");
    if (const auto& info = model.info())
        mixer = info->name + u' ' + info->model + QStringLiteral(" fw ") + info->version + u' ' + info->ip;
    // canWrite needs a full connection and no scene being loaded, so a connected console can still
    // report false. The summary is taken after the reconcile above, and is empty when there is no
    // assistant.
    return QJsonObject {
        { QStringLiteral("connection"), statusName(model.status()) },
        { QStringLiteral("mixer"), mixer },
        { QStringLiteral("family"), profile.isX32() ? QStringLiteral("x32") : QStringLiteral("xair") },
        { QStringLiteral("model"), profile.model },
        { QStringLiteral("layout"), ControlInfo::structure(profile) },
        { QStringLiteral("structure"), structure(profile) },
        { QStringLiteral("strips"), ControlInfo::stripNames(profile) },
        { QStringLiteral("canWrite"), model.status() == MixerModel::Status::connected && !model.sceneLoading() },
        { QStringLiteral("selected"), ControlInfo::key(model.selected()) },
        { QStringLiteral("eventContext"), ai_ ? ai_->contextMemory().summary() : QString() },
        { QStringLiteral("contextLifetime"), QStringLiteral("this_app_session_only") },
    };
}

QJsonObject ControlServer::overview(MixerModel& model)
{
    const MixerProfile& profile = model.profile();
    // One row a strip under the column names: the names once instead of in
    // every strip keeps an X32's 80 strips within what the AI tools pass
    // whole. A member a strip does not have is null.
    const QStringList columns { QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("consoleName"),
                                QStringLiteral("fader"), QStringLiteral("mute"), QStringLiteral("pan"),
                                QStringLiteral("solo"), QStringLiteral("dca"), QStringLiteral("muteGroups"),
                                QStringLiteral("sends"), QStringLiteral("level") };
    // The rows carry no member names, so their order has to agree with the columns list above. A
    // column added or moved in one place must be changed in the other.
    const QJsonArray strips = overviewPlan_.strips(model);

    QJsonArray fx;
    for (int n : profile.fxSlotNumbers()) {
        // A slot whose type the console has not reported is still listed, with "?" as its type, so
        // the list keeps one entry per slot.
        const auto type = reportedFXType(model, n);
        const auto ret = model.fxReturn(n);
        fx.append(QJsonObject {
            { QStringLiteral("slot"), n },
            { QStringLiteral("type"), type ? type->name : QStringLiteral("?") },
            { QStringLiteral("name"), ret ? model.displayName(*ret) : QString() },
        });
    }

    const QJsonArray groupsOn = overviewPlan_.muteGroupsOn(model);

    // Building the status here runs its memory reconcile as well, after the strips, effects and
    // mute groups have been collected.
    return QJsonObject {
        { QStringLiteral("columns"), QJsonArray::fromStringList(columns) },
        { QStringLiteral("strips"), strips },
        { QStringLiteral("fx"), fx },
        { QStringLiteral("muteGroupsOn"), groupsOn },
        { QStringLiteral("status"), status(model) },
        { QStringLiteral("note"), QStringLiteral("strips = 스트립마다 한 줄, 값은 columns 순서(그 스트립에 없는 값은 null). "
                                                 "fader · sends 는 dB. level = 지금 미터(입력 전 페이더, dBFS, "
                                                 "-128 은 미터 없음). mute=true 면 꺼짐. sends = 0 이 아닌 센드만.") },
    };
}

// Collects every known address under the strip, then adds the solo, preamp gain and phantom power
// addresses that belong to it but need not share its prefix.
QJsonObject ControlServer::stripDetail(MixerModel& model, const Strip& strip)
{
    const MixerProfile profile = model.profile();
    // The closing slash keeps a base ending in 1 from also matching one ending in 10.
    const QString prefix = strip.base() + u'/';
    const std::optional<QString> solo = profile.solo(strip);
    QJsonObject values;
    QStringList read;
    // An address can be reached by more than one route below, so a repeat is ignored. The values
    // and the read list therefore always hold the same addresses, each once.
    const auto put = [&](const QString& address) {
        if (values.contains(address))
            return;
        values.insert(address, d(model, address));
        read << address;
    };
    for (const QString& address : model.allAddresses()) {
        if (address.startsWith(prefix) || (solo && address == *solo))
            put(address);
    }
    if (const auto ha = model.headamp(strip))
        put(XR18::headampGain(*ha));
    if (const auto phantom = model.phantomAddress(strip))
        put(*phantom);

    QString note = QStringLiteral("값은 사람 단위. 바꿀 땐 propose_changes 에 같은 주소(path)와 같은 단위로.");
    // Where the input gain is a trim, the note names the address to use, so the tool does not
    // write to a guessed preamp.
    if (const auto gain = model.inputGainControl(strip); gain && gain->isTrim) {
        note += QStringLiteral(" 이 채널은 HA 게인 제어가 분리됨(Gain Split 또는 내부 입력). 입력 레벨은 ") + gain->address
            + QStringLiteral("(dB). 물리 프리앰프가 없다는 뜻은 아님. 추정한 HA 게인·48V에 쓰지 말 것.");
    }
    // Done after the last put, so the memory covers everything this answer shows.
    if (ai_)
        ai_->contextMemory().rememberRead(read, model);
    return QJsonObject {
        { QStringLiteral("id"), ControlInfo::key(strip) },
        { QStringLiteral("name"), model.displayName(strip) },
        { QStringLiteral("consoleName"), model.s(strip.base() + QStringLiteral("/config/name")) },
        { QStringLiteral("label"), profile.label(strip) },
        { QStringLiteral("values"), values },
        { QStringLiteral("note"), note },
    };
}

QJsonObject ControlServer::meters(MixerModel& model)
{
    const MixerProfile profile = model.profile();
    QJsonObject levels;
    for (const Strip& s : profile.allStrips()) {
        // A strip without a meter gets no entry at all, while one with stale readings appears at
        // the floor value.
        if (const auto level = currentLevel(model, s))
            levels.insert(ControlInfo::key(s), QString::number(double(*level), 'f', 1));
    }
    QJsonObject result { { QStringLiteral("levels_dBFS"), levels } };
    const std::vector<float>& rta = model.meters().rta;
    // The peaks are left out below 100 bands, which also guarantees that the eight entries read
    // below exist.
    if (rta.size() >= 100) {
        std::vector<size_t> order(rta.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // A NaN band sorts last, so the ordering stays strict.
        const auto key = [&](size_t i) { return std::isnan(rta[i]) ? -INFINITY : rta[i]; };
        // Sorts band indexes rather than levels, so each peak can still be traced to its
        // frequency. Levels of -20, NaN and -10 give the order 2, 0, 1, and equal levels keep the
        // lower band first.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) > key(b); });
        QJsonArray peaks;
        for (size_t k = 0; k < 8; ++k) {
            const size_t band = order[k];
            const double hz = profile.rtaHz(double(band));
            bool ok = false;
            // Going through text rounds to one decimal, so -23.456 is sent as -23.5 and not as a
            // long float expansion.
            const double db = QString::number(double(rta[band]), 'f', 1).toDouble(&ok);
            peaks.append(QJsonObject {
                { QStringLiteral("hz"), qint64(std::isfinite(hz) ? std::trunc(hz) : 0) },
                { QStringLiteral("dB"), ok && std::isfinite(db) ? db : 0.0 },
            });
        }
        result.insert(QStringLiteral("rtaPeaks"), peaks);
    }
    return result;
}
