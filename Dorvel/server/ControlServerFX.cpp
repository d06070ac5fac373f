// The FX operations: one slot in full, and every slot with the catalogue.
// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlServer.h"

#include "assistant/AIAssistant.h"
#include "fx/FXCatalog.h"
#include "fx/FXTable.h"
#include "fx/FXUsage.h"
#include "model/MixerModel.h"

#include <QJsonArray>

#include <cmath>

namespace {

// The shortest text that reads back as the same double, with ".0" on a
// whole number: 20 -> "20.0", 0.3 -> "0.3".
QString rangeNumber(double v)
{
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(v) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QJsonArray texts(const QStringList& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}

QStringList catalogueIds()
{
    QStringList ids;
    for (const FXType& type : FXTable::all())
        ids << type.id;
    return ids;
}

} // namespace

std::optional<FXType> ControlServer::reportedFXType(MixerModel& model, int slot)
{
    const ParamBox::Value& v = model.box(FXTable::typeAddress(slot)).v();
    if (!v || !v->asInt())
        return std::nullopt;
    return model.fxType(slot);
}

QJsonObject ControlServer::fxDetail(MixerModel& model, int slot)
{
    const MixerProfile profile = model.profile();
    const std::optional<FXType> type = reportedFXType(model, slot);
    QJsonArray params;
    QStringList read { FXTable::typeAddress(slot) };
    int unread = 0;
    QStringList otherKind;
    QStringList unanswered;
    if (type) {
        int k = 0;
        for (const FXParam& p : type->params) {
            const QString path = FXTable::par(slot, ++k);
            QJsonObject o {
                { QStringLiteral("path"), path },
                { QStringLiteral("name"), p.n },
                { QStringLiteral("value"), d(model, path) },
            };
            if (!model.box(path).v()) {
                // The console answers, with something this parameter cannot
                // hold: more reading will not bring a value.
                const std::optional<QString> answered = model.link() ? model.link()->heldOtherKind(path) : std::nullopt;
                if (answered) {
                    o.insert(QStringLiteral("answered"), *answered);
                    otherKind << path;
                } else if (model.unanswered(path)) {
                    unanswered << path;
                } else {
                    ++unread;
                }
            }
            if (p.items) {
                o.insert(QStringLiteral("choices"), texts(*p.items));
            } else {
                o.insert(QStringLiteral("range"), rangeNumber(p.lo.value_or(0.0)) + QStringLiteral(" ~ ")
                                                      + rangeNumber(p.hi.value_or(1.0)) + u' ' + p.u.value_or(QString()));
            }
            params.append(o);
            read << path;
        }
    }
    // A read the console let go unanswered through all its tries is asked
    // again, or the next call would find the same "?".
    model.need(read);
    if (ai_)
        ai_->contextMemory().rememberRead(read, model);
    QJsonObject detail {
        { QStringLiteral("slot"), slot },
        { QStringLiteral("typePath"), FXTable::typeAddress(slot) },
        { QStringLiteral("type"), type ? type->id : QStringLiteral("?") },
        { QStringLiteral("typeName"), type ? type->name : QStringLiteral("?") },
        { QStringLiteral("params"), params },
        { QStringLiteral("types"), texts(profile.isX32() ? profile.fxTypeNames(slot) : catalogueIds()) },
    };
    // An empty slot and a slot not read yet look alike above; the AI must
    // not take the second for the first and act on it. Only while the
    // console is being read: without one nothing more will come, and the
    // answer stands at once.
    const bool typeHeard = model.box(FXTable::typeAddress(slot)).v().has_value();
    const MixerModel::Status status = model.status();
    const bool reading = status == MixerModel::Status::connecting || status == MixerModel::Status::syncing
        || (status == MixerModel::Status::connected && !typeHeard);
    if (reading) {
        detail.insert(QStringLiteral("reading"), true);
        detail.insert(QStringLiteral("note"), QStringLiteral("FX 칸을 읽는 중(종류 · 값 모름). 잠시 뒤 다시"));
    } else if (unread > 0) {
        // After a type change the new type's values come in over a moment:
        // a "?" is a value not read yet, never one to act on.
        detail.insert(QStringLiteral("reading"), true);
        detail.insert(QStringLiteral("note"),
                      QStringLiteral("새 FX 종류의 값 %1개를 읽는 중(\"?\"). 잠시 뒤 다시").arg(unread));
    }
    // Values the console does not give: a note of each kind, naming them.
    const auto addNote = [&detail](const QString& form, const QStringList& paths) {
        if (paths.isEmpty())
            return;
        const QString said = form.arg(paths.size()).arg(paths.join(QStringLiteral(", ")));
        const QString before = detail.value(QStringLiteral("note")).toString();
        detail.insert(QStringLiteral("note"), before.isEmpty() ? said : before + QStringLiteral(" · ") + said);
    };
    // Asked through all its tries and not answered: saying "reading" would
    // have the AI wait for a value that may never come.
    addNote(QStringLiteral("믹서가 값 %1개(%2)에 답하지 않음 — 모름(\"?\"). 다시 묻는 중이지만 답이 올지 모름. 바꾸지 말 것"),
            unanswered);
    if (!unanswered.isEmpty())
        detail.insert(QStringLiteral("unanswered"), QJsonArray::fromStringList(unanswered));
    addNote(QStringLiteral("믹서가 값 %1개(%2)를 이 파라미터가 가질 수 없는 값으로 답함(answered) — "
                           "그 값은 모름(\"?\"), 다시 읽어도 같음. 바꾸지 말 것"),
            otherKind);
    return detail;
}

QJsonObject ControlServer::fxCatalog(const QStringList& types, MixerModel& model)
{
    const MixerProfile profile = model.profile();
    const FXUsage::ValueLookup value = [&model](const QString& address) -> std::optional<OSC::Arg> {
        return model.box(address).v();
    };
    const FXUsage::TitleLookup title = [&model, &profile](const Strip& strip) {
        const QString name = model.displayName(strip);
        return name.isEmpty() ? profile.label(strip) : name;
    };
    QJsonArray slotList;
    for (int n : profile.fxSlotNumbers()) {
        const FXUsage::Slot usage = FXUsage::slot(n, profile, value, title);
        const auto type = reportedFXType(model, n);
        QJsonObject o {
            { QStringLiteral("slot"), n },
            { QStringLiteral("type"), type ? type->id : QStringLiteral("?") },
            { QStringLiteral("free"), usage.free() },
        };
        if (!usage.free())
            o.insert(QStringLiteral("uses"), FXUsage::summary(usage, 4));
        slotList.append(o);
    }
    QJsonObject catalog { { QStringLiteral("slots"), slotList } };
    if (profile.isX32()) {
        catalog.insert(QStringLiteral("types"),
                       QJsonObject {
                           { QStringLiteral("1~4"), texts(FXCatalog::typeLines(profile.fxTypeNames(1))) },
                           { QStringLiteral("5~8"), texts(FXCatalog::typeLines(profile.fxTypeNames(5))) },
                       });
    } else {
        catalog.insert(QStringLiteral("types"), texts(FXCatalog::typeLines(profile.fxTypeNames(1))));
    }
    QJsonObject asked;
    for (const QString& t : types.mid(0, 6)) {
        const auto lines = FXCatalog::params(t);
        asked.insert(t.toUpper(), lines ? texts(*lines) : QJsonArray { QStringLiteral("모르는 종류") });
    }
    if (!asked.isEmpty())
        catalog.insert(QStringLiteral("params"), asked);
    catalog.insert(QStringLiteral("how"),
                   profile.isX32()
                       ? QStringLiteral("FX 1~4 입력 = /fx/N/source/l · r(MIXbb = 버스 bb). 보내기 = 그 버스 센드 "
                                        "/ch/NN/mix/bb/level(dB) + /mix/bb/on. 리턴 = /rtn/(2N-1) · /rtn/(2N)(L R) "
                                        "/mix/fader · /mix/on. FX 5~8 = 인서트 전용(…/insert/on · sel FX5L…).")
                       : QStringLiteral("보내기 = /ch/NN/mix/07~10/level(FX 1~4, dB) · Aux /rtn/aux/mix/07~10/level. "
                                        "FX 센드 마스터 /fxsend/N/mix/fader. 리턴 = /rtn/N/mix/fader · /rtn/N/mix/on. "
                                        "파라미터 = /fx/N/par/NN(fx_detail 로 지금 값)."));
    catalog.insert(QStringLiteral("rule"),
                   QStringLiteral("종류 바꾸기(/fx/N/type)는 free 칸만. 쓰는 칸은 파라미터만 조정. 사용자가 그 칸 "
                                  "종류를 바꾸라고 분명히 말했을 때만 그 change 에 user_asked: true. 종류와 파라미터를 "
                                  "한 제안에 같이 넣으면 새 종류 값을 읽은 뒤 들어감."));
    if (types.isEmpty())
        catalog.insert(QStringLiteral("note"),
                       QStringLiteral("파라미터 이름 · 범위는 fx_catalog types:[\"PLAT\"] 처럼 물어볼 것"));
    return catalog;
}
