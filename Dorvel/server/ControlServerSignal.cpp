// The signal check: walks one strip's signal path in the model and names
// what blocks it, for the AI to pass on. Reads only; a value the console has
// not reported skips its test rather than guessing.
// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlServer.h"

#include "control/ControlInfo.h"
#include "model/MixerModel.h"
#include "x32/X32Address.h"
#include "xair/XR18Choices.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// Follows a strip's signal from its input towards the main outputs and collects two things:
// problems, the sentences naming what blocks it, and facts, the values seen on the way. Reader
// gives the steps short access to the model. A missing value reads as off in on() and as low in
// low(), so the steps ask held() first wherever that would raise a false problem. A matrix is
// judged by what feeds it instead of by the main masters, and the mono strip skips the masters
// too.
class Reader {
public:
    explicit Reader(MixerModel& m) : m_(m) {}
    bool held(const QString& a) { return m_.known(a); }
    bool on(const QString& a)
    {
        const ParamBox::Value& v = m_.box(a).v();
        if (!v)
            return false;
        const auto n = v->asInt();
        return n && *n != 0;
    }
    // Empty both when nothing was reported and when the value does not convert to a float.
    std::optional<float> flt(const QString& a)
    {
        const ParamBox::Value& v = m_.box(a).v();
        return v ? v->asFloat() : std::nullopt;
    }
    // The 32-bit 0.01 lies just below 0.01, so it counts as low.
    bool low(const QString& a)
    {
        const auto f = flt(a);
        return !f || double(*f) < 0.01;
    }
    // A mask not reported reads as 0, which means membership in no group.
    int64_t mask(const QString& a)
    {
        const ParamBox::Value& v = m_.box(a).v();
        return v ? v->asInt().value_or(0) : 0;
    }
    // Goes through ControlServer::d, so describing a value also asks the link to keep it current.
    QString describe(const QString& a) { return ControlServer::d(m_, a); }

private:
    MixerModel& m_;
};

// Names the kinds whose group and DCA membership is tested. The rest, among them DCAs, matrices
// and the mono strip, skip that step.
bool takesGroups(const Strip& s)
{
    switch (s.kind()) {
    case Strip::Kind::ch:
    case Strip::Kind::fxrtn:
    case Strip::Kind::bus:
    case Strip::Kind::fxsend:
    case Strip::Kind::auxin:
    case Strip::Kind::aux:
        return true;
    default:
        return false;
    }
}

} // namespace

QJsonObject ControlServer::signalCheck(MixerModel& model, const Strip& strip)
{
    const MixerProfile profile = model.profile();
    Reader r(model);
    const QString b = strip.base();
    // A DCA keeps its switch and fader directly under its base address, while the other strips
    // have theirs under /mix.
    const bool dca = strip.is(Strip::Kind::dca);
    QStringList problems;
    QJsonObject facts;

    // 1. Input level.
    const std::optional<float> level = currentLevel(model, strip);
    // A strip without a meter has no level, which skips this step and the gate comparison later.
    if (level) {
        facts.insert(QStringLiteral("level"), QString::number(double(*level), 'f', 0) + QStringLiteral(" dBFS"));
        if (*level < -70.0f) {
            // Cuts towards zero, so -72.6 is named as -72 here while the fact above rounds it to
            // -73. Minus infinity also passes the test, and is given as -128 because it cannot be
            // cast to an integer.
            const double cut = std::trunc(double(*level));
            problems << QStringLiteral("입력 레벨 없음(") + QString::number(qint64(std::isfinite(cut) ? cut : -128))
                    + QStringLiteral(" dBFS). 게인 · 48V · 입력 소스 · 케이블/수신기 확인");
        }
    }

    // 2. Input and preamp.
    if (const auto h = model.headamp(strip)) {
        facts.insert(QStringLiteral("gain"), r.describe(XR18::headampGain(*h)));
        facts.insert(QStringLiteral("input"), profile.headampLabel(*h));
        // A preamp without a phantom address is reported as a line input.
        const auto p = model.phantomAddress(strip);
        facts.insert(QStringLiteral("phantom48V"), p ? r.describe(*p) : QStringLiteral("없음(라인 입력)"));
    } else if (r.held(b + QStringLiteral("/config/insrc"))) {
        // Reached only when the strip has no preamp, so the source is described with the remark
        // that gain and 48V do not apply.
        facts.insert(QStringLiteral("input"), r.describe(b + QStringLiteral("/config/insrc"))
                                                  + QStringLiteral(" (아날로그 입력 아님. 게인 · 48V 없음)"));
        const QString trim = b + QStringLiteral("/preamp/trim");
        if (profile.isX32() && r.held(trim))
            facts.insert(QStringLiteral("trim"), r.describe(trim));
    }

    // 3, 4. The strip's own mute and fader.
    const QString mute = b + (dca ? QStringLiteral("/on") : QStringLiteral("/mix/on"));
    // The held test comes first because an unreported switch also reads as off and would be named
    // as a mute.
    if (r.held(mute) && !r.on(mute))
        problems << QStringLiteral("채널 뮤트됨(") + mute + QStringLiteral(" = off)");
    const QString fader = b + (dca ? QStringLiteral("/fader") : QStringLiteral("/mix/fader"));
    if (r.held(fader)) {
        facts.insert(QStringLiteral("fader"), r.describe(fader));
        if (r.low(fader))
            problems << QStringLiteral("페이더 -inf");
    }

    // 5, 6. Mute groups and DCAs.
    if (takesGroups(strip)) {
        const QString groups = b + QStringLiteral("/grp/mute");
        if (r.held(groups)) {
            const int64_t mask = r.mask(groups);
            QStringList listed;
            for (int g : profile.muteGroupNumbers()) {
                // Bit g - 1 stands for group g, so a mask of 5 means groups 1 and 3. Membership
                // alone blocks nothing; the group must also be switched on. The limit of 63 keeps
                // the shift within the 64-bit mask.
                if (g <= 63 && (mask >> (g - 1)) & 1 && r.on(QStringLiteral("/config/mute/") + QString::number(g)))
                    listed << QString::number(g);
            }
            if (!listed.isEmpty())
                problems << QStringLiteral("뮤트 그룹 ") + listed.join(u',')
                        + QStringLiteral(" 켜져 있음 → 그 그룹 끄기(/config/mute/N off) 또는 이 채널 빼기");
        }
        const QString dcas = b + QStringLiteral("/grp/dca");
        if (r.held(dcas)) {
            const int64_t mask = r.mask(dcas);
            // Uses the same bit layout as the mute groups, with the count capped so that the shift
            // stays in range.
            for (int n = 1; n <= std::min(profile.dcas, 63); ++n) {
                if (!((mask >> (n - 1)) & 1))
                    continue;
                const QString base = QStringLiteral("/dca/") + QString::number(n);
                // Mute and fader are tested separately, so one DCA can add two problems.
                if (r.held(base + QStringLiteral("/on")) && !r.on(base + QStringLiteral("/on")))
                    problems << QStringLiteral("DCA ") + QString::number(n) + QStringLiteral(" 뮤트됨(") + base
                            + QStringLiteral("/on off)");
                if (r.held(base + QStringLiteral("/fader")) && r.low(base + QStringLiteral("/fader")))
                    problems << QStringLiteral("DCA ") + QString::number(n) + QStringLiteral(" 페이더 -inf");
            }
        }
    }

    // 7. Sends to the main LR and mono buses.
    const QString toLR = b + QStringLiteral("/mix/lr");
    const QString toMono = b + QStringLiteral("/mix/mono");
    // Kept for later steps: it adds the remark that the strip goes out through mono only, and
    // decides whether the mono master is tested.
    const bool monoSend = profile.hasMono && r.held(toMono) && r.on(toMono);
    if (r.held(toMono)) {
        QString text = r.on(toMono) ? QStringLiteral("on") : QStringLiteral("off");
        // The send level is added only while the send is on, since it has no effect otherwise.
        if (r.on(toMono) && r.held(b + QStringLiteral("/mix/mlevel")))
            text += QStringLiteral(", ") + r.describe(b + QStringLiteral("/mix/mlevel"));
        facts.insert(QStringLiteral("toMono"), text);
    }
    if (r.held(toLR)) {
        facts.insert(QStringLiteral("toMainLR"), r.describe(toLR));
        if (!r.on(toLR))
            problems << QStringLiteral("메인 LR 로 안 보냄(") + toLR + QStringLiteral(" off)")
                    + (monoSend ? QStringLiteral(". 모노(M/C)로만 나감") : QString());
    }

    // 8. Gate.
    const QString gate = b + QStringLiteral("/gate/on");
    if (r.held(gate) && r.on(gate)) {
        const QString thr = b + QStringLiteral("/gate/thr");
        facts.insert(QStringLiteral("gate"), QStringLiteral("on, thr ") + r.describe(thr));
        // Without a meter level there is nothing to compare, so the gate appears only among the
        // facts.
        if (level) {
            const auto t = r.flt(thr);
            // The console's 0 to 1 value maps linearly onto -80 to 0 dB, so 0.5 becomes -40. A
            // missing or non-positive value gives -80, and anything above 1 is held at 0 dB.
            const double threshold = (!t || *t <= 0) ? -80.0 : std::min(double(*t), 1.0) * 80.0 - 80.0;
            // Worded as a possibility, because it compares a single meter reading with the
            // threshold.
            if (double(*level) < threshold)
                problems << QStringLiteral("게이트가 닫혀 있을 수 있음(입력이 문턱보다 작음)");
        }
    }

    // 9. What feeds a matrix; a matrix ends the walk here.
    if (strip.is(Strip::Kind::mtx)) {
        const int64_t n = strip.number();
        std::vector<Strip> candidates;
        // Buses come first and the main strips after them, and the fedBy list keeps that order.
        for (int bus : MixerProfile::nums(profile.buses))
            candidates.push_back(Strip::bus(bus));
        for (const Strip& main : profile.mainStrips())
            candidates.push_back(main);
        QStringList feeders;
        for (const Strip& c : candidates) {
            // Some candidates may have no send to this matrix, and a send the console has not
            // reported is not counted as a feeder.
            const auto send = X32::mtxSend(c, n);
            if (!send || !r.held(*send))
                continue;
            const auto f = r.flt(*send);
            // The 32-bit 0.01 lies just below the double, so it is left out here just as low()
            // counts it as low. The negated test also drops a level that is not a number.
            if (!f || !(double(*f) > 0.01))
                continue;
            const auto on = X32::mtxSendOn(c, n);
            // Only a switch known to be off rules a feeder out; one not reported leaves the
            // decision to the level.
            if (on && r.held(*on) && !r.on(*on))
                continue;
            // Falls back to the profile's label so that an unnamed strip does not leave a gap in
            // the list.
            const QString name = model.displayName(c);
            feeders << (name.isEmpty() ? profile.label(c) : name);
        }
        if (feeders.isEmpty()) {
            facts.insert(QStringLiteral("fedBy"), QStringLiteral("없음"));
            problems << QStringLiteral("매트릭스 ") + QString::number(n) + QStringLiteral(" 로 보내는 버스 · 메인이 없음 (…/mix/")
                    + XR18::two(n) + QStringLiteral("/level · on)");
        } else {
            facts.insert(QStringLiteral("fedBy"), feeders.join(QStringLiteral(", ")));
        }
    } else if (!strip.is(Strip::Kind::mono)) {
        // 10. The main masters.
        if (r.held(QStringLiteral("/lr/mix/on")) && !r.on(QStringLiteral("/lr/mix/on")))
            problems << QStringLiteral("메인 LR 자체가 뮤트됨");
        if (r.held(QStringLiteral("/lr/mix/fader")) && r.low(QStringLiteral("/lr/mix/fader")))
            problems << QStringLiteral("메인 LR 페이더 -inf");
        // The mono master matters only to a strip that sends to it, so it is tested under the flag
        // from the send step.
        if (monoSend) {
            if (r.held(QStringLiteral("/main/m/mix/on")) && !r.on(QStringLiteral("/main/m/mix/on")))
                problems << QStringLiteral("모노(M/C) 자체가 뮤트됨");
            if (r.held(QStringLiteral("/main/m/mix/fader")) && r.low(QStringLiteral("/main/m/mix/fader")))
                problems << QStringLiteral("모노(M/C) 페이더 -inf");
        }
    }

    // Has to follow every test, since it fills the list only when none of them found anything. The
    // reply therefore always carries at least one sentence for the AI to pass on.
    if (problems.isEmpty())
        problems << QStringLiteral("믹서 쪽 막힘 없음. 소리가 안 들리면 스피커 · 앰프 · 출력 라우팅 확인");
    QJsonArray problemList;
    for (const QString& p : problems)
        problemList.append(p);
    return QJsonObject {
        { QStringLiteral("strip"), ControlInfo::key(strip) },
        { QStringLiteral("name"), model.displayName(strip) },
        { QStringLiteral("consoleName"), model.s(b + QStringLiteral("/config/name")) },
        { QStringLiteral("problems"), problemList },
        { QStringLiteral("facts"), facts },
    };
}
