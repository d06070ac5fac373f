/*
 * Holds two tables of starting values and turns a chosen row into console writes. Each apply()
 * maps the row's human units to positions from 0 to 1, looks up mode, type and ratio names as list
 * indexes, and finishes with the shared key filter writes. The help texts are built from the same
 * rows, so a changed value shows up in both the tip and the writes.
 */
#include "pages/dynamics/DynPresets.h"

#include "console/Strip.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <algorithm>
#include <cmath>

namespace {

// A position for the console, clamped to 0…1 (NaN and below 0 give 0).
float presetPosition(double x)
{
    if (!(x > 0))
        return 0;
    return float(x > 1 ? 1 : x);
}

// Gives 0 at lo and 1 at hi with equal ratios equally far apart; both v and lo must be above 0.
// 805 Hz between 20 and 20000 is ln(40.25) / ln(1000), about 0.535. Values outside the range are
// not limited here but in presetPosition().
double presetLogPosition(double v, double lo, double hi)
{
    return std::log(v / lo) / std::log(hi / lo);
}

void presetManual(MixerModel& m, const QString& address, double position)
{
    m.manualWrite(address, OSC::Arg::f(presetPosition(position)));
}

void presetProgram(MixerModel& m, const QString& address, int64_t value)
{
    m.programmaticWrite(address, OSC::Arg::i(int32_t(value)));
}

QString presetKeyText(const std::optional<DynPresets::Key>& key)
{
    if (!key)
        return L10n::text(QStringLiteral("Key Filter 끔"));
    return QStringLiteral("Key ") + key->type + QLatin1Char(' ') + DynPresets::fmt(key->f) + QStringLiteral(" Hz");
}

} // namespace

QString DynPresets::fmt(double value)
{
    if (value == std::round(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1);
}

QString GatePageModeLabel::of(const QString& mode)
{
    if (mode == QLatin1String("EXP2"))
        return QStringLiteral("Exp 2:1");
    if (mode == QLatin1String("EXP3"))
        return QStringLiteral("Exp 3:1");
    if (mode == QLatin1String("EXP4"))
        return QStringLiteral("Exp 4:1");
    if (mode == QLatin1String("GATE"))
        return QStringLiteral("Gate");
    if (mode == QLatin1String("DUCK"))
        return QStringLiteral("Ducker");
    // An unknown name is shown as it is, so a help text never lacks its mode.
    return mode;
}

// The rows are filled by position, so the order of the fields in Gate matters: Tom reads as
// threshold -32 dB, range 30 dB, attack 1 ms, hold 50.2 ms, release 412 ms. The reasons are
// translated during this call, so a table kept across a language change still holds the old texts.
std::vector<DynPresets::Gate> DynPresets::gate()
{
    const auto hc12 = [](double f) { return Key { QStringLiteral("HC12"), f }; };
    return {
        { QStringLiteral("MC"), QStringLiteral("EXP2"), -50, 12, 5, 200, 804, std::nullopt,
          L10n::text(QStringLiteral("여러 MC 마이크가 같이 열릴 때 쉬는 마이크의 객석 · 스피커 소리만 12 dB 내림 (말끝 안 잘리게 Exp 2:1 · 긴 Release)")) },
        { QStringLiteral("Tom"), QStringLiteral("GATE"), -32, 30, 1, 50.2, 412, hc12(805),
          L10n::text(QStringLiteral("심벌 소리로 안 열리게 키를 805 Hz 아래로, 울림 꼬리는 412 ms 로 자연스럽게, Range 30 dB (완전 차단 아님)")) },
        { QStringLiteral("Kick"), QStringLiteral("GATE"), -30, 40, 1, 50.2, 151, hc12(101),
          L10n::text(QStringLiteral("스네어 · 하이햇 소리로 안 열리게 키를 101 Hz 아래로(원본과 같은 칸), 비터 어택 살리게 Attack 1 ms")) },
        { QStringLiteral("Snare"), QStringLiteral("GATE"), -28, 30, 1, 39.9, 124, Key { QStringLiteral("2.0"), 404 },
          L10n::text(QStringLiteral("킥 저음 · 하이햇 고음 걸러 404 Hz 대역으로 열림(하이햇 차단), Range 30 dB 라 고스트 노트가 완전히 죽지 않음")) },
        { QStringLiteral("Acoustic"), QStringLiteral("EXP3"), -50, 12, 5, 50.2, 412, std::nullopt,
          L10n::text(QStringLiteral("연주 사이 무대 소음만 살짝 줄이는 익스팬더 — 잔향 꼬리 안 자르게 Range 12 dB · 긴 Release")) },
        { QStringLiteral("Vocal"), QStringLiteral("EXP2"), -45, 10, 5, 100, 504, std::nullopt,
          L10n::text(QStringLiteral("노래 사이 모니터 · 드럼 번짐만 10 dB 내림 — 보컬을 게이트로 자르지 않는 현장 기본 (Exp 2:1)")) },
    };
}

// Also filled by position: after the knee come the RMS flag, attack, hold, release, the auto time
// flag and the gain. Two neighbouring numbers swapped by mistake would still compile.
std::vector<DynPresets::Comp> DynPresets::comp()
{
    // Shared by the MC, Acoustic and Vocal rows; the other three switch the key filter off.
    const Key lc12 { QStringLiteral("LC12"), 121 };
    return {
        { QStringLiteral("MC"), -24, QStringLiteral("3.0"), 4, true, 10, 10, 258, false, 2, lc12,
          L10n::text(QStringLiteral("말소리 크기 고르게(GR 3~6 dB), Make-up 은 작게 — 올릴수록 하울링 여유 줄어듦. 키 로우컷 = 팝 · 핸들링 소리로 눌리지 않게")) },
        { QStringLiteral("Acoustic"), -22, QStringLiteral("2.5"), 3, true, 15, 10, 151, false, 2, lc12,
          L10n::text(QStringLiteral("스트로크 크기만 부드럽게 — 피킹 어택은 15 ms 로 지나가게, 키 로우컷 = 바디 붐으로 눌리지 않게")) },
        { QStringLiteral("Kick"), -16, QStringLiteral("4.0"), 2, false, 20, 10, 101, false, 3, std::nullopt,
          L10n::text(QStringLiteral("비터 어택은 20 ms 로 지나가게 두고 몸통만 잡음, 다음 박 전에 풀리게 Release 101 ms")) },
        { QStringLiteral("Snare"), -16, QStringLiteral("4.0"), 2, false, 10, 10, 124, false, 3, std::nullopt,
          L10n::text(QStringLiteral("스네어 크랙은 살리고 세게 친 박만 고르게, 빠른 Release")) },
        { QStringLiteral("Bass"), -22, QStringLiteral("4.0"), 3, true, 25, 10, 198, false, 3, std::nullopt,
          L10n::text(QStringLiteral("베이스 DI 음 크기 고르게 — RMS · 느린 Release 로 저역 일그러짐(리플) 없이")) },
        { QStringLiteral("Vocal"), -18, QStringLiteral("3.0"), 3, false, 5, 10, 124, false, 2, lc12,
          L10n::text(QStringLiteral("갑자기 지르는 소리를 Peak · 5 ms 로 잡음, Make-up 은 작게(하울링 여유), 키 로우컷 = 마이크 팝으로 눌리지 않게")) },
    };
}

QString DynPresets::Gate::help() const
{
    return name + QStringLiteral(": ") + GatePageModeLabel::of(mode) + QStringLiteral(" · Thr ") + fmt(thr)
        + QStringLiteral(" dB · Range ") + fmt(range) + QStringLiteral(" dB · A ") + fmt(attack) + QStringLiteral(" / H ")
        + fmt(hold) + QStringLiteral(" / R ") + fmt(release) + QStringLiteral(" ms · ") + presetKeyText(key)
        + QLatin1Char('\n') + why;
}

QString DynPresets::Comp::help() const
{
    // The whole chain of additions belongs to the else branch, so auto time replaces all three
    // times, just as apply() then skips writing them.
    QString times = autoTime ? QStringLiteral("Auto Time")
                             : QStringLiteral("A ") + fmt(attack) + QStringLiteral(" / H ") + fmt(hold)
            + QStringLiteral(" / R ") + fmt(release) + QStringLiteral(" ms");
    // Comp, Log and Mix 100 % are fixed words because apply() writes the same mode, env and mix
    // for every row; a change there needs one here. The fixed plus sign expects a gain that is not
    // negative.
    return name + QStringLiteral(": Comp · ") + (rms ? QStringLiteral("RMS") : QStringLiteral("Peak"))
        + QStringLiteral(" · Log · Thr ") + fmt(thr) + QStringLiteral(" dB · ") + ratio + QStringLiteral(":1 · Knee ")
        + QString::number(knee) + QStringLiteral(" · ") + times + QStringLiteral(" · Gain +") + fmt(gain)
        + QStringLiteral(" dB · Mix 100 % · ") + presetKeyText(key) + QLatin1Char('\n') + why;
}

// Without a key only the on switch is written, and the type and frequency stay as they were. The
// prefix must end in a slash, as the cell names are appended directly.
void DynPresets::key(const std::optional<Key>& key, const QString& prefix, MixerModel& m)
{
    presetProgram(m, prefix + QStringLiteral("filter/on"), key ? 1 : 0);
    if (!key)
        return;
    const qsizetype type = XR18::sideFilterTypes().indexOf(key->type);
    // A type name missing from the list is skipped rather than written as -1; the frequency is
    // still set.
    if (type >= 0)
        presetProgram(m, prefix + QStringLiteral("filter/type"), type);
    presetManual(m, prefix + QStringLiteral("filter/f"), presetLogPosition(key->f, 20, 20000));
}

// The ranges behind the formulas are -80 to 0 dB for the threshold, 3 to 60 dB for the range and 0
// to 120 ms for the attack. For the MC row, -50 dB becomes 30 / 80 = 0.375, a 200 ms hold becomes
// ln(10000) / ln(100000) = 0.8 and an 804 ms release about 0.76. An unknown mode name leaves the
// mode alone while the rest is written.
void DynPresets::apply(const Gate& row, const Strip& strip, MixerModel& m)
{
    const QString p = strip.base() + QStringLiteral("/gate/");
    const qsizetype mode = XR18::gateModes().indexOf(row.mode);
    if (mode >= 0)
        presetProgram(m, p + QStringLiteral("mode"), mode);
    presetManual(m, p + QStringLiteral("thr"), (row.thr + 80) / 80);
    presetManual(m, p + QStringLiteral("range"), (row.range - 3) / 57);
    presetManual(m, p + QStringLiteral("attack"), row.attack / 120);
    presetManual(m, p + QStringLiteral("hold"), presetLogPosition(row.hold, 0.02, 2000));
    presetManual(m, p + QStringLiteral("release"), presetLogPosition(row.release, 5, 4000));
    key(row.key, p, m);
}

void DynPresets::apply(const Comp& row, const Strip& strip, MixerModel& m)
{
    const QString p = strip.base() + QStringLiteral("/dyn/");
    presetProgram(m, p + QStringLiteral("mode"), 0);
    presetProgram(m, p + QStringLiteral("det"), row.rms ? 1 : 0);
    presetProgram(m, p + QStringLiteral("env"), 1);
    // This threshold runs from -60 to 0 dB, unlike the gate's, so -24 dB becomes 36 / 60 = 0.6.
    presetManual(m, p + QStringLiteral("thr"), (row.thr + 60) / 60);
    const qsizetype ratio = XR18::ratios().indexOf(row.ratio);
    if (ratio >= 0)
        presetProgram(m, p + QStringLiteral("ratio"), ratio);
    // The knee is an int; dividing by 5.0 keeps the fraction, so 4 gives 0.8 and not 0.
    presetManual(m, p + QStringLiteral("knee"), row.knee / 5.0);
    presetProgram(m, p + QStringLiteral("auto"), row.autoTime ? 1 : 0);
    // With auto time on, the console's manual times are left untouched.
    if (!row.autoTime) {
        presetManual(m, p + QStringLiteral("attack"), row.attack / 120);
        presetManual(m, p + QStringLiteral("hold"), presetLogPosition(row.hold, 0.02, 2000));
        presetManual(m, p + QStringLiteral("release"), presetLogPosition(row.release, 5, 4000));
    }
    presetManual(m, p + QStringLiteral("mgain"), row.gain / 24);
    presetManual(m, p + QStringLiteral("mix"), 1.0);
    key(row.key, p, m);
}
