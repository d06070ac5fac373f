// What the feedback panel shows, worked out from the model and the
// controller as plain values, apart from the widgets that show them.
#include "pages/feedback/FeedbackPanel.h"

#include "console/Law.h"
#include "console/MixerProfile.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "xair/XR18Choices.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The position in the list is the value of the /eq/mode cell, 0 to 2, so reordering the names
// would mislabel the modes.
const QStringList& fbModeNames()
{
    static const QStringList names { QStringLiteral("PEQ"), QStringLiteral("GEQ"), QStringLiteral("TEQ") };
    return names;
}

// A missing mode reads as PEQ and an out-of-range one takes the nearest end: 7 gives TEQ, -1 gives
// PEQ.
QString fbModeName(std::optional<int> mode)
{
    return fbModeNames().value(std::clamp(mode.value_or(0), 0, 2));
}

// Empty both when the cell has not arrived and when its value is not an integer. A caller that
// must tell the two apart asks known() itself, as face() does.
std::optional<int64_t> fbInt(MixerModel& m, const QString& address)
{
    if (!m.known(address))
        return std::nullopt;
    const auto& v = m.box(address).v();
    return v ? v->asInt() : std::nullopt;
}

// Unlike fbInt this does not ask known() first, so callers that treat an unread cell differently,
// such as peqBands and geqValues, check that before calling.
std::optional<double> fbFloat(MixerModel& m, const QString& address)
{
    const auto& v = m.box(address).v();
    if (!v)
        return std::nullopt;
    const std::optional<float> f = v->asFloat();
    return f ? std::optional<double>(double(*f)) : std::nullopt;
}

QString fbList(const std::vector<int>& bands)
{
    QStringList out;
    for (int b : bands)
        out << QString::number(b);
    return out.join(QStringLiteral(" · "));
}

} // namespace

// A strip without a name of its own falls back to its label, so the label then appears on both
// sides of the dot. Main LR leaves early and shows no user name.
QString FeedbackPanel::targetTitle(MixerModel& m, const Strip& strip)
{
    if (strip == Strip::lr())
        return QStringLiteral("Main LR");
    QString name = m.displayName(strip);
    const QString label = m.profile().label(strip);
    if (name.isEmpty())
        name = label;
    if (strip == Strip::mono())
        return QStringLiteral("M/C · ") + name;
    return label + QStringLiteral(" · ") + name;
}

// An unread mode cell gives the GEQ face, while a cell that has arrived with 0 or with something
// other than an integer gives PEQ. Modes 1 and 2 share the GEQ face.
FeedbackPanel::Face FeedbackPanel::face(MixerModel& m, const FeedbackCore& fb)
{
    if (!fb.geqAvailable())
        return Face::peq;
    const QString address = fb.target().base() + QStringLiteral("/eq/mode");
    if (m.known(address)) {
        const std::optional<int64_t> mode = fbInt(m, address);
        if (!mode || *mode == 0)
            return Face::peq;
    }
    return Face::geq;
}

QString FeedbackPanel::modeQuestion(const FeedbackCore& fb, std::optional<int> mode)
{
    return L10n::text(QStringLiteral("{0} EQ 를 {1} 로 바꿀까요?"), fb.label(fb.target()), fbModeName(mode));
}

// The text depends on the current mode as well as the wanted one. Leaving GEQ or TEQ needs one
// fixed sentence; entering them from PEQ, or from a mode not yet read, lists the PEQ bands that
// stop working.
QString FeedbackPanel::modeWarning(MixerModel& m, const FeedbackCore& fb, std::optional<int> mode)
{
    if (!mode)
        return QString();
    const Strip target = fb.target();
    const std::optional<int64_t> cur = fbInt(m, target.base() + QStringLiteral("/eq/mode"));
    const QString toPEQ = L10n::text(
        QStringLiteral("GEQ/TEQ 처리가 해제되고 저장된 6밴드 PEQ 설정이 적용됩니다. GEQ 밴드 값은 유지됩니다."));
    if (cur && *cur != 0)
        return *mode != 0 ? L10n::text(QStringLiteral("GEQ/TEQ 전환 시 밴드 값은 유지되지만 EQ 응답이 달라집니다."))
                          : toPEQ;
    // Reached with the current mode at PEQ or unread. Asking for PEQ then gets the same text as
    // leaving GEQ, since an unread mode may be either.
    if (*mode == 0)
        return toPEQ;
    QString out = L10n::text(QStringLiteral("출력 EQ 를 {0} 로 전환합니다. "),
                             *mode == 1 ? QStringLiteral("GEQ") : QStringLiteral("TEQ"));
    std::vector<int> used, missing;
    // Bands count from 1, and at least one is asked about even if the strip reports none.
    const int n = std::max(target.eqBands(), 1);
    for (int band = 1; band <= n; ++band) {
        // The answer has three states. With bands 2 and 5 true, band 6 empty and the rest false,
        // used becomes 2 · 5 and missing becomes 6; a false band is not listed.
        const std::optional<bool> a = fb.affects(target, band);
        if (!a)
            missing.push_back(band);
        else if (*a)
            used.push_back(band);
    }
    if (!used.empty())
        out += L10n::text(QStringLiteral("PEQ 밴드 {0} 의 처리(룸 EQ · 노치 · 컷 필터)가 해제됩니다. "), fbList(used));
    if (!missing.empty())
        out += L10n::text(QStringLiteral("밴드 {0} 값 미수신. "), fbList(missing));
    // Said only when each band answered and none was in use. One unread band is enough to drop the
    // sentence, because that band might not be flat.
    if (used.empty() && missing.empty())
        out += L10n::text(QStringLiteral("지금 PEQ 밴드는 모두 평탄합니다. "));
    out += L10n::text(QStringLiteral("설정값은 유지되어 PEQ 로 전환하면 다시 적용됩니다."));
    return out;
}

// The order of the tests matters: a line that opens with the detection word stays muted even if it
// also mentions a notch, a cut or GEQ. Pass the stored line, not the translated one.
QColor FeedbackPanel::logColor(const QString& text)
{
    // The controller writes its log in Korean whatever the language shown,
    // so the words are matched as it writes them.
    if (text.startsWith(QStringLiteral("발견"))) // not translated
        return Theme::mute;
    if (text.contains(QStringLiteral("노치")) || text.contains(QStringLiteral("컷")) // not translated
        || text.contains(QStringLiteral("GEQ")))
        return Theme::solo;
    return Theme::faint;
}

// The repeat count is added after translation, so the lookup sees the line as it was stored. A
// count of 1 adds nothing; a count of 3 adds ×3.
QString FeedbackPanel::logText(const FeedbackCore::LogLine& line)
{
    const QString text = L10n::displayStored(line.text);
    return line.count >= 2 ? text + QStringLiteral("  ×") + QString::number(line.count) : text;
}

std::vector<EQCore::Band> FeedbackPanel::peqBands(MixerModel& m, const Strip& target)
{
    const int n = std::max(target.eqBands(), 1);
    std::vector<EQCore::Band> out;
    out.reserve(size_t(n));
    for (int band = 1; band <= n; ++band) {
        const QString base = target.base() + QStringLiteral("/eq/") + QString::number(band);
        const QString t = base + QStringLiteral("/type"), f = base + QStringLiteral("/f"),
                      g = base + QStringLiteral("/g"), q = base + QStringLiteral("/q");
        // Every cell is read (no short cut), so each missing one is watched
        // until it arrives.
        const bool known[] = { m.known(t), m.known(f), m.known(g), m.known(q) };
        const bool all = std::all_of(std::begin(known), std::end(known), [](bool k) { return k; });
        // One missing cell out of the four replaces the whole band, so arrived values are not
        // mixed with defaults.
        if (!all) {
            out.push_back(EQCore::Band { 2, 1000, 0, 1 });
            continue;
        }
        EQCore::Band b;
        const std::optional<int64_t> type = fbInt(m, t);
        // Clamped while still 64 bits wide, so the narrowing to int cannot overflow.
        b.type = type ? int(std::clamp<int64_t>(*type, -1000, 1000)) : 0;
        b.f = Law::log(fbFloat(m, f).value_or(0), 20, 20000);
        const double gx = fbFloat(m, g).value_or(0);
        // Maps 0..1 onto -15..+15 dB: 0.5 gives 0 dB and 0.75 gives 7.5 dB. Values above 1 stop at
        // +15, and zero, negative or NaN input gives -15 because the test is written as gx > 0.
        b.g = gx > 0 ? 30 * std::min(gx, 1.0) - 15 : -15;
        // The ends are given from high to low, the reverse of the frequency line above: Q starts
        // at 10 and goes down to 0.3.
        b.q = Law::log(fbFloat(m, q).value_or(0), 10, 0.3);
        out.push_back(b);
    }
    return out;
}

// Distance is measured in octaves, so half and double a band's frequency are equally far from it.
// Zero, negative, NaN and infinite input all give band 0; the negated comparison is what catches
// NaN.
int FeedbackPanel::nearestBand(double hz)
{
    if (!(hz > 0) || !std::isfinite(hz))
        return 0;
    int best = 0;
    double bestD = INFINITY;
    for (int j = 0; j < XR18::geqBandCount; ++j) {
        const double d = std::abs(std::log2(XR18::geqHz[size_t(j)] / hz));
        // A tie keeps the lower band; the tolerance absorbs rounding of an exact midpoint.
        if (d < bestD - 1e-12) {
            bestD = d;
            best = j;
        }
    }
    return best;
}

// Holds GEQ band indices: the band nearest the first suspect only, plus each band already cut. A
// suspect on a cut band appears once, as this is a set.
QSet<int> FeedbackPanel::highlight(const FeedbackCore& fb)
{
    QSet<int> out;
    if (!fb.suggestions().empty())
        out.insert(nearestBand(fb.suggestions().front().hz));
    for (const auto& [band, dB] : fb.geqCuts())
        out.insert(band);
    return out;
}

GEQValues FeedbackPanel::geqValues(MixerModel& m, const Strip& target)
{
    GEQValues out(static_cast<size_t>(XR18::geqBandCount));
    for (int i = 0; i < XR18::geqBandCount; ++i) {
        const QString address = XR18::geq(target, i);
        // An unread band keeps the value its slot was constructed with; a band that has arrived
        // without a usable number is set to 0.
        if (!m.known(address))
            continue;
        out[size_t(i)] = fbFloat(m, address).value_or(0.0);
    }
    return out;
}

// Cuts and notches are collected apart and then joined with the kind that belongs to the shown
// face first. The other kind follows, dimmed to 0.55, except that GEQ chips stay at full strength
// where the strip has no GEQ.
std::vector<FeedbackPanel::Chip> FeedbackPanel::chips(MixerModel& m, const FeedbackCore& fb, Face face)
{
    (void)m;
    const QString label = fb.label(fb.target());
    std::vector<Chip> geq, notch;
    const bool geqActive = face == Face::geq || !fb.geqAvailable();
    for (const auto& [index, dB] : fb.geqCuts()) {  // a map: ascending band index
        // Keeps an index outside the band table from producing a chip with an empty name.
        if (index < 0 || index >= XR18::geqBandCount)
            continue;
        const QString name = XR18::geqNames().value(index);
        Chip c;
        c.kind = Chip::Kind::geq;
        c.key = index;
        c.title = QStringLiteral("GEQ ") + name + QLatin1Char(' ') + QString::number(dB, 'f', 0) + QStringLiteral(" dB");
        c.id = QStringLiteral("fb clear geq ") + QString::number(index);
        c.help = L10n::text(QStringLiteral("{0} GEQ {1} 컷 — × = 깎기 전 값으로"), label, name);
        c.opacity = geqActive ? 1.0 : 0.55;
        geq.push_back(c);
    }
    for (const FeedbackCore::LiveNotch& n : fb.liveNotches()) {
        Chip c;
        c.kind = Chip::Kind::notch;
        c.key = n.band;
        c.title = Law::hzText(n.hz) + QStringLiteral(" Hz ") + QString::number(n.db, 'f', 0) + QStringLiteral(" dB");
        c.id = QStringLiteral("fb clear notch ") + QString::number(n.band);
        c.help = L10n::text(QStringLiteral("노치 = {0} EQ 밴드 {1} (PEQ · Q {2})"), label, n.band,
                            QString::number(n.q, 'f', 0));
        if (!n.ours)
            c.help += L10n::text(QStringLiteral(" — 이번에 만든 노치 아님"));
        if (face == Face::geq)
            c.help += L10n::text(QStringLiteral(" · GEQ 모드라 지금은 안 걸림"));
        c.opacity = face == Face::geq ? 0.55 : 1.0;
        c.ours = n.ours;
        // The whole notch travels with the chip, because clearChip quotes its frequency, gain and
        // Q when it has to ask first.
        c.notch = n;
        notch.push_back(c);
    }
    std::vector<Chip> out;
    const auto& first = face == Face::geq ? geq : notch;
    const auto& second = face == Face::geq ? notch : geq;
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

// From 1000 up the value is shown in kHz with two decimals: 1250 gives 1.25 kHz, 630 gives 630 Hz.
QString FeedbackPanel::suspectFrequency(double hz)
{
    return hz >= 1000 ? QString::number(hz / 1000, 'f', 2) + QStringLiteral(" kHz")
                      : QString::number(hz, 'f', 0) + QStringLiteral(" Hz");
}

// The one test for whether EQ may be changed now. It decides whether the chips' × buttons are
// enabled and which waiting text status() picks.
bool FeedbackPanel::mayWrite(MixerModel& m)
{
    return m.status() == MixerModel::Status::connected && !m.sceneLoading();
}

// The first match wins: a suspect, then waiting for the RTA, then idle. A suspect is therefore
// shown even while detection is off, and waiting appears only while it is on.
FeedbackPanel::Status FeedbackPanel::status(MixerModel& m, const FeedbackCore& fb)
{
    Status s;
    const QString label = fb.label(fb.target());
    if (!fb.suggestions().empty()) {
        const FeedbackCore::Suspect& first = fb.suggestions().front();
        s.state = State::suspect;
        s.label = L10n::text(QStringLiteral("의심 주파수"));
        s.symbol = QStringLiteral("exclamationmark.circle.fill");
        s.labelColour = Theme::mute;
        s.big = suspectFrequency(first.hz);
        s.bigColour = Theme::mute;
        // The mark is filled in after translation, so a translated text must keep %.0f as it
        // stands. A prominence of 12.4 reads +12 dB.
        s.side = L10n::text(QStringLiteral("주변보다 +%.0f dB"))
                     .replace(QStringLiteral("%.0f"), QString::number(double(first.prominence), 'f', 0));
        // The first suspect is already in the large text, so three suspects are announced as two
        // more.
        if (fb.suggestions().size() >= 2)
            s.more = L10n::text(QStringLiteral("외 {0}곳"), int(fb.suggestions().size()) - 1);
        s.detail = L10n::displayStored(first.reason);
        return s;
    }
    if (fb.enabled() && !fb.rtaReady()) {
        s.state = State::waiting;
        s.label = L10n::text(QStringLiteral("기다리는 중"));
        s.symbol = QStringLiteral("hourglass");
        s.labelColour = Theme::dim;
        // Checked from the outermost cause inwards: no writable connection, then a source already
        // on the target whose data is awaited, then a source still to be moved there.
        s.big = !mayWrite(m)       ? L10n::text(QStringLiteral("믹서 연결 중"))
                : fb.rtaOnTarget() ? L10n::text(QStringLiteral("RTA 기다리는 중"))
                                   : L10n::text(QStringLiteral("RTA 맞추는 중"));
        s.bigColour = Theme::dim;
        s.detail = L10n::text(QStringLiteral("대상 출력({0}) RTA 수신 시에만 자동 EQ 컷"), label);
        return s;
    }
    s.state = State::idle;
    const bool on = fb.enabled();
    s.label = on ? L10n::text(QStringLiteral("자동 감지 ON")) : L10n::text(QStringLiteral("자동 감지 OFF"));
    s.symbol = on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("pause.circle");
    s.labelColour = on ? Theme::on : Theme::dim;
    s.big = on ? L10n::text(QStringLiteral("Feedback 없음")) : L10n::text(QStringLiteral("대기"));
    s.bigColour = on ? Theme::on : Theme::dim;
    s.side = on ? L10n::text(QStringLiteral("{0} 피드백 검출 중"), label)
                : L10n::text(QStringLiteral("ON = 검출 · 자동 EQ 컷"));
    return s;
}

// Only the sign of steps counts, so one call moves one whole dB however far the wheel turned, and
// 0 counts as down. 12.4 upwards becomes 13. The result stays in 6..20, and a value that is not
// finite restarts at 12.
float FeedbackPanel::sensitivityWheel(float value, double steps)
{
    const double next = std::round(double(value) + (steps > 0 ? 1 : -1));
    return float(std::clamp(std::isfinite(next) ? next : 12.0, 6.0, 20.0));
}

// Same stepping as sensitivityWheel on a negative range: up from -12 gives -11, a shallower cut,
// and -6 and -15 are the stops. A value that is not finite becomes -12.
double FeedbackPanel::maxCutWheel(double value, double steps)
{
    const double next = std::round(value + (steps > 0 ? 1 : -1));
    return std::clamp(std::isfinite(next) ? next : -12.0, -15.0, -6.0);
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<double>& FeedbackPanel::testTones()
{
    static const std::vector<double> tones { 250, 630, 1250, 2500, 3150, 5000 };
    return tones;
}
