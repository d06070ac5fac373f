/*
 * Translates between text and strips in both directions: names and OSC addresses become Strip
 * values, and a mixer profile becomes a list of names or a Korean description. Names go through
 * strip(), which normalises them, lets parse() find a meaning and then asks the profile whether
 * the model has that strip. Addresses go through stripOfAddress(), which has no profile and so
 * does not check the number against a model. Both paths share integer() for their numbers, and
 * nothing here keeps state between calls.
 */
#include "control/ControlInfo.h"

#include <QStringList>

#include <charconv>

namespace {

// A decimal integer as people write it in a strip name: optional sign,
// ASCII digits, leading zeros allowed, nothing else.
std::optional<int64_t> integer(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // std::from_chars takes a minus but no plus, so a plus is stepped over first.
    if (*begin == '+')
        ++begin;
    if (begin == end)
        return std::nullopt;
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Digits must reach the end: "12a" stops at the "a" and is refused, as is a number too big for
    // int64_t. "01" gives 1.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Makes a strip when the name is the prefix followed by a number and nothing else. The number's
// range is not checked here; strip() leaves that to the profile.
std::optional<Strip> numbered(const QString& name, QStringView prefix, Strip (*make)(int64_t))
{
    if (!name.startsWith(prefix))
        return std::nullopt;
    const auto n = integer(QStringView(name).mid(prefix.size()));
    if (!n)
        return std::nullopt;
    return make(*n);
}

// Expects a name already in lower case without spaces or underscores, as strip() prepares it.
// Whole words are compared before the numbered rules, so a bare "aux" is the aux strip while
// "aux3" becomes auxin 3.
std::optional<Strip> parse(const QString& name)
{
    if (name == u"aux" || name == u"usb")
        return Strip::aux();
    if (name == u"lr" || name == u"main" || name == u"mainlr" || name == u"st")
        return Strip::lr();
    if (name == u"mono" || name == u"mc" || name == u"m/c" || name == u"center" || name == u"centre"
        || name == u"mainm")
        return Strip::mono();
    // The order of overlapping prefixes does not decide the result, because what follows a prefix
    // must be a number: "fxsend2" tried as "fx" leaves "send2", which integer() refuses.
    static const std::pair<QStringView, Strip (*)(int64_t)> rules[] = {
        { u"fxsend", &Strip::fxsend }, { u"auxin", &Strip::auxin }, { u"aux", &Strip::auxin },
        { u"matrix", &Strip::mtx },    { u"mtx", &Strip::mtx },     { u"ch", &Strip::ch },
        { u"fx", &Strip::fxrtn },      { u"bus", &Strip::bus },     { u"dca", &Strip::dca },
    };
    for (const auto& [prefix, make] : rules) {
        if (auto strip = numbered(name, prefix, make))
            return strip;
    }
    return std::nullopt;
}

QString range(const char* prefix, int count)
{
    return QString::fromLatin1(prefix) + QStringLiteral("1~") + QString::number(count);
}

// Stricter than integer(), which also takes a sign: with this test first, "/ch/+1" names no strip.
bool digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::optional<Strip> ControlInfo::strip(const QString& name, const MixerProfile& profile)
{
    // "Ch 01" becomes "ch01" and then channel 1; "Main LR" becomes "mainlr".
    QString normal = name.toLower();
    normal.remove(QLatin1Char(' '));
    normal.remove(QLatin1Char('_'));
    const auto strip = parse(normal);
    if (!strip || !profile.has(*strip))
        return std::nullopt;
    return strip;
}

QString ControlInfo::stripNames(const MixerProfile& p)
{
    const QString sep = QStringLiteral(" \u00b7 ");
    QStringList parts;
    // The two families differ in more than counts: X32 models list numbered auxin strips, matrices
    // and mono, the others a single aux and the fxsend strips. A name listed here should also be
    // one that parse() understands.
    if (p.isX32()) {
        parts << range("ch", p.channels) << range("auxin", p.auxInputs) << range("fx", p.fxReturns)
              << range("bus", p.buses) << range("mtx", p.matrices) << QStringLiteral("lr")
              << QStringLiteral("mono") << range("dca", p.dcas);
    } else {
        parts << range("ch", p.channels) << QStringLiteral("aux") << range("fx", p.fxReturns)
              << range("bus", p.buses) << range("fxsend", p.fxSends) << QStringLiteral("lr")
              << range("dca", p.dcas);
    }
    return parts.join(sep);
}

std::optional<Strip> ControlInfo::stripOfAddress(const QString& address)
{
    // A leading slash makes the first piece empty: "/ch/01/mix" splits into "", "ch", "01" and
    // "mix". Text without that slash is refused, and pieces after the strip's own are ignored.
    const QStringList pieces = address.split(QLatin1Char('/'));
    if (pieces.size() < 2 || !pieces[0].isEmpty())
        return std::nullopt;
    const QString& second = pieces[1];
    if (second == u"lr")
        return Strip::lr();
    if (second == u"main") {
        if (pieces.size() < 3)
            return std::nullopt;
        if (pieces[2] == u"m")
            return Strip::mono();
        if (pieces[2] == u"st")
            return Strip::lr();
        return std::nullopt;
    }
    if (pieces.size() < 3)
        return std::nullopt;
    // Must come before the digit test, which would turn "aux" away.
    if (second == u"rtn" && pieces[2] == u"aux")
        return Strip::aux();
    if (!digitsOnly(pieces[2]))
        return std::nullopt;
    // Can still fail after the digit test, when the number does not fit int64_t.
    const auto n = integer(pieces[2]);
    if (!n)
        return std::nullopt;
    if (second == u"ch")
        return Strip::ch(*n);
    if (second == u"rtn" || second == u"fxrtn")
        return Strip::fxrtn(*n);
    if (second == u"bus")
        return Strip::bus(*n);
    if (second == u"fxsend")
        return Strip::fxsend(*n);
    if (second == u"dca")
        return Strip::dca(*n);
    if (second == u"auxin")
        return Strip::auxin(*n);
    if (second == u"mtx")
        return Strip::mtx(*n);
    return std::nullopt;
}

QString ControlInfo::structure(const MixerProfile& p)
{
    const auto n = [](int v) { return QString::number(v); };
    QString text;
    if (!p.isX32()) {
        text += p.model + QStringLiteral("(X Air 묶음): 채널 ") + n(p.channels) + QStringLiteral("(마이크 ")
            + n(p.micPreamps) + QStringLiteral(" · 라인 ") + n(p.lineInputs) + QStringLiteral(") · ");
        // The same aux strip is described by what feeds it, which depends on the model.
        text += p.auxIn ? QStringLiteral("Aux In(라인 17/18)") : QStringLiteral("USB 녹음기 리턴");
        text += QStringLiteral("(aux) · FX 리턴 ") + n(p.fxReturns) + QStringLiteral("(fx1~") + n(p.fxReturns)
            + QStringLiteral(", 스테레오)");
        text += QStringLiteral(" · 버스 ") + n(p.buses) + QStringLiteral(" · FX 센드 ") + n(p.fxSends);
        text += QStringLiteral(" · 메인 LR(lr) · DCA ") + n(p.dcas) + QStringLiteral(" · 뮤트 그룹 ")
            + n(p.muteGroups) + QStringLiteral(" · FX ") + n(p.fxSlots);
        // The EQ band counts are fixed text, not read from the profile, so a model that differs
        // needs a change here.
        text += QStringLiteral(" · 채널 EQ 4밴드, 버스 · 메인 EQ 6밴드(또는 GEQ 31밴드 모드)");
        return text;
    }
    text += p.model + QStringLiteral("(X32 묶음): 채널 ") + n(p.channels) + QStringLiteral("(ch1~") + n(p.channels)
        + QStringLiteral(") · Aux In ") + n(p.auxInputs) + QStringLiteral("(auxin1~") + n(p.auxInputs);
    text += QStringLiteral(") · FX 리턴 ") + n(p.fxReturns) + QStringLiteral("(fx1~") + n(p.fxReturns)
        + QStringLiteral(", 모노 칸 L R 짝 — fx1 = FX1 L)");
    text += QStringLiteral(" · 버스 ") + n(p.buses) + QStringLiteral("(bus1~") + n(p.buses)
        + QStringLiteral(", 모니터 · FX 센드 · 서브그룹) · 매트릭스 ") + n(p.matrices) + QStringLiteral("(mtx1~")
        + n(p.matrices) + QStringLiteral(", 버스 · 메인에서 보냄)");
    // The split of FX slots into 1~4 and 5~8 is fixed text as well; only the total comes from the
    // profile.
    text += QStringLiteral(" · 메인 st = lr(Main LR) + 모노 = mono(M/C) · DCA ") + n(p.dcas)
        + QStringLiteral(" · 뮤트 그룹 ") + n(p.muteGroups) + QStringLiteral(" · FX ") + n(p.fxSlots)
        + QStringLiteral("(1~4 = 센드용 리버브 · 딜레이, 5~8 = 인서트용 GEQ · EQ 등)");
    text += QStringLiteral(" · 로컬 마이크 프리앰프 ") + n(p.micPreamps)
        + QStringLiteral(" · FX 센드 스트립 없음(FX 는 버스로 보냄) · 채널 EQ 4밴드, 버스 · 매트릭스 · 메인 EQ 6밴드(GEQ 모드 없음)");
    return text;
}
