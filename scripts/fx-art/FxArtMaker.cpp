// Draws the rack faces of the FX types: per type a layout (Dorvel/resources/
// fxlayout/<ID>.json), a sprite atlas (fxart/<base>.json, .jpg and -k.png)
// and its line in fx/map.json. The graphic EQs have a face of their own, and
// HALL (an LCD unit) and FAC2 (two-sided) keep the sets placed by hand in
// tests/support/RackArtMaker.h; their map lines are written again unchanged.
//
// Every face is one metal rack plate of the family of the hand-placed sets
// (ears with slots, a bevel, the name in cream capitals, knob wells with
// scale ticks, cream caps' pointers), tinted by what the unit is, with a sign
// of its kind in the top corner: a decaying reflection train for a reverb,
// echoes for a delay, a wave for a modulation unit, a VU meter for a
// compressor, a response curve for an equaliser, harmonics for an exciter, a
// grille cloth for an amplifier and a keyboard for a pitch shifter. Controls
// follow the parameter: a knob for a value, a lamp for an on/off, a labelled
// key for two named choices, an amber display for longer lists; dual units
// show their two halves one above the other, tagged A and B.
//
//     ninja -C build fx-art
//     QT_QPA_PLATFORM=offscreen build/fx-art XAirCore/resources/fx.json Dorvel/resources
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Pixels per layout point of the pictures: sharp enough on the FX page's
// widest face at a quarter of the bytes of the hand-placed sets' five.
constexpr double pixels = 2.5;
constexpr double faceWidth = 480;
constexpr int jpegQuality = 80;

struct Param {
    QString name;
    QStringList items;
    bool list = false;
};

struct Type {
    QString id;
    QString name;
    std::vector<Param> params;
};

enum class Family { reverb, delay, modulation, combo, dynamics, eq, exciter, amp, pitch };

enum class Kind { knob, lamp, key, display, readout };

struct Control {
    int p = 0;
    Kind kind = Kind::knob;
    QString label;
    double x = 0, y = 0;
    double r = 13; // knobs
};

struct Look {
    QColor tint;
    QColor cap;     // knob cap, lit side
    QColor capDark; // knob cap, far side
    QColor pointer;
    QColor ink;     // printed names
};

// The sets placed by hand: an LCD unit and a two-sided one.
const char* const kept[][2] = { { "HALL", "hall" }, { "FAC2", "fair2" } };

Family familyOf(const QString& id)
{
    static const QHash<QString, Family> table {
        { "AMBI", Family::reverb },   { "PLAT", Family::reverb },   { "DLY", Family::delay },   { "RPLT", Family::reverb },   { "ROOM", Family::reverb },  { "CHAM", Family::reverb },
        { "VREV", Family::reverb },   { "VRM", Family::reverb },    { "GATE", Family::reverb },  { "RVRS", Family::reverb },
        { "3TAP", Family::delay },    { "4TAP", Family::delay },    { "CRS", Family::modulation },
        { "FLNG", Family::modulation }, { "PHAS", Family::modulation }, { "DIMC", Family::modulation },
        { "FILT", Family::modulation }, { "ROTA", Family::modulation }, { "PAN", Family::modulation },
        { "SUB", Family::modulation }, { "D/RV", Family::combo },   { "CR/R", Family::combo },   { "FL/R", Family::combo },
        { "D/CR", Family::combo },    { "D/FL", Family::combo },    { "MODD", Family::combo },   { "DES2", Family::dynamics },
        { "DES", Family::dynamics },  { "WAVD", Family::dynamics }, { "LIM", Family::dynamics }, { "CMB", Family::dynamics },
        { "CMB2", Family::dynamics }, { "FAC", Family::dynamics },  { "FAC1M", Family::dynamics },
        { "LEC", Family::dynamics },  { "LEC2", Family::dynamics }, { "ULC", Family::dynamics },
        { "ULC2", Family::dynamics }, { "P1A", Family::eq },        { "P1A2", Family::eq },      { "PQ5", Family::eq },
        { "PQ5S", Family::eq },       { "ENH2", Family::exciter },  { "ENH", Family::exciter },  { "EXC2", Family::exciter },
        { "EXC", Family::exciter },   { "IMG", Family::exciter },   { "EDI", Family::exciter },  { "SON", Family::exciter },
        { "AMP2", Family::amp },      { "AMP", Family::amp },       { "DRV2", Family::amp },     { "DRV", Family::amp },
        { "PIT2", Family::pitch },    { "PIT", Family::pitch },
    };
    return table.value(id, Family::dynamics);
}

Look lookOf(Family f, int variant)
{
    const QColor cream(236, 230, 214), steel(120, 124, 130), dark(28, 30, 34);
    // Units of one kind differ by a shade so that neighbours in a list stay apart.
    const auto shade = [variant](QColor c) { return variant % 2 ? c.lighter(112) : c; };
    switch (f) {
    case Family::reverb: return { shade(QColor(40, 48, 66)), steel, dark, QColor(250, 245, 230), cream };
    case Family::delay: return { shade(QColor(34, 56, 44)), steel, dark, QColor(250, 245, 230), cream };
    case Family::modulation: return { shade(QColor(58, 44, 72)), steel, dark, QColor(250, 245, 230), cream };
    case Family::combo: return { shade(QColor(36, 56, 64)), steel, dark, QColor(250, 245, 230), cream };
    case Family::dynamics: return { shade(QColor(64, 64, 68)), QColor(70, 72, 78), QColor(14, 14, 16), QColor(245, 240, 225), cream };
    case Family::eq: return { shade(QColor(70, 86, 108)), QColor(60, 60, 64), QColor(8, 8, 10), QColor(240, 236, 226), cream };
    case Family::exciter: return { shade(QColor(86, 70, 40)), QColor(150, 140, 120), QColor(40, 34, 24), QColor(255, 230, 170), cream };
    case Family::amp: return { shade(QColor(30, 28, 27)), QColor(244, 236, 212), QColor(150, 140, 116), QColor(30, 26, 22), QColor(226, 196, 120) };
    case Family::pitch: return { shade(QColor(30, 66, 74)), steel, dark, QColor(250, 245, 230), cream };
    }
    return { QColor(60, 60, 64), steel, dark, cream, cream };
}

QString familyWord(Family f)
{
    switch (f) {
    case Family::reverb: return QStringLiteral("REVERB");
    case Family::delay: return QStringLiteral("DELAY");
    case Family::modulation: return QStringLiteral("MODULATION");
    case Family::combo: return QStringLiteral("MULTI FX");
    case Family::dynamics: return QStringLiteral("DYNAMICS");
    case Family::eq: return QStringLiteral("EQUALIZER");
    case Family::exciter: return QStringLiteral("PROCESSOR");
    case Family::amp: return QStringLiteral("AMPLIFIER");
    case Family::pitch: return QStringLiteral("PITCH");
    }
    return {};
}

QString key(double x, double y)
{
    return QString::number(int64_t(std::floor(2 * x + 0.5))) + u':' + QString::number(int64_t(std::floor(2 * y + 0.5)));
}

// The printed name of a parameter: capitals, long words shortened, the side
// letter of a dual unit dropped (the half's tag says it).
QString labelOf(QString name, bool dual)
{
    if (dual && (name.endsWith(QLatin1String(" A")) || name.endsWith(QLatin1String(" B"))))
        name.chop(2);
    static const std::vector<std::pair<QString, QString>> words {
        { "band threshold ", "thr " }, { "band gain ", "gain " }, { "band lock ", "lock " }, { "threshold", "thresh" },
        { "attenuation", "atten" }, { "env. modulation", "env mod" }, { "modulation", "mod" }, { "accelerate", "accel" },
        { "resonance", "reso" }, { "stereo link", "link" }, { "autorelease", "auto rel" }, { "transformer", "transf" },
        { "harmonics", "harmon" }, { "input gain", "input" }, { "in gain", "input" }, { "out gain", "output" },
        { "output gain", "output" }, { "pre-delay", "pre dly" }, { "pre delay", "pre dly" }, { "revb delay", "rev dly" },
        { "center distance", "center" }, { "stereo input", "st in" }, { "stereo output", "st out" },
        { "stereo pan", "st pan" }, { "lo contour", "contour" }, { "frequency", "freq" }, { "multiply", "mult" },
        { "feed lo cut", "fb lo cut" }, { "feed hi cut", "fb hi cut" }, { "feedback", "feedback" },
        { "cross feed", "x-feed" }, { "octave ", "oct " }, { "unnamed ", "aux " }, { "hi atten freq", "atten sel" },
        { "par/serial", "routing" }, { "front/rear", "position" }, { "env speed", "env spd" }, { "env depth", "env dpt" },
    };
    for (const auto& [from, to] : words)
        name.replace(from, to);
    return name.toUpper();
}

bool onOff(const Param& p)
{
    return p.items.size() == 2
        && ((p.items[0] == QLatin1String("OFF") && p.items[1] == QLatin1String("ON"))
            || (p.items[0] == QLatin1String("0") && p.items[1] == QLatin1String("1")));
}

Kind kindOf(const Param& p)
{
    if (!p.list)
        return Kind::knob;
    if (onOff(p))
        return Kind::lamp;
    return p.items.size() == 2 ? Kind::key : Kind::display;
}

double widthOf(const Control& c)
{
    switch (c.kind) {
    case Kind::knob: return 2 * c.r + 20;
    case Kind::lamp: return 34;
    case Kind::key: return 42;
    case Kind::display: return 52;
    case Kind::readout: return 0;
    }
    return 40;
}

// A display fixed by the face's code: its rectangle in layout points.
struct Window {
    QRectF rect;
    bool lcd = false; // green liquid crystal, else blue fluorescent
};

std::optional<Window> windowOf(const QString& id)
{
    if (id == QLatin1String("GATE"))
        return Window { QRectF(184, 33, 258, 57), true };
    if (id == QLatin1String("RVRS"))
        return Window { QRectF(193, 37, 246, 48), true };
    if (id == QLatin1String("D/RV"))
        return Window { QRectF(126, 44.5, 233, 45), false };
    if (id == QLatin1String("CR/R"))
        return Window { QRectF(145.5, 26, 192, 48.5), false };
    if (id == QLatin1String("PIT"))
        return Window { QRectF(180, 51, 252, 33), false };
    if (id == QLatin1String("PLAT"))
        return Window { QRectF(148, 40, 197, 52), false };
    return std::nullopt;
}

// The face of one type, worked out before anything is drawn.
struct Plan {
    Type type;
    Family family = Family::reverb;
    Look look;
    QString base;
    double h = 120;
    double top = 36; // where the control rows begin
    std::vector<Control> controls;
    std::vector<std::pair<QString, QRectF>> tags; // half tags and their band
    std::vector<double> dividers;                 // y of the lines between halves
    std::optional<Window> window;
    QRectF sign;                // the family sign's box
    bool picker = false;        // two-sided art: the side picker's box 149:202
};

// Readouts in the top band: which parameters and where.
std::vector<Control> readoutsOf(const Type& t, Family f)
{
    std::vector<Control> out;
    const auto add = [&](int p, double x, const QString& label) { out.push_back({ p, Kind::readout, label, x, 22 }); };
    if (t.id == QLatin1String("MODD")) {
        // Captions under these three come from the face itself.
        add(1, 170, {});
        add(7, 238, {});
        add(10, 306, {});
    } else if (t.id == QLatin1String("D/CR")) {
        // The face continues this row with a third readout (the mix).
        add(1, 196, QStringLiteral("TIME"));
        add(9, 256, QStringLiteral("DELAY"));
    } else if (t.id == QLatin1String("D/FL") || f == Family::delay) {
        for (size_t i = 0; i < t.params.size(); ++i) {
            if (t.params[i].name == QLatin1String("time")) {
                add(int(i) + 1, 280, QStringLiteral("TIME"));
                break;
            }
        }
    } else if (t.id == QLatin1String("PIT2")) {
        add(1, 250, QStringLiteral("SEMI A"));
        add(7, 310, QStringLiteral("SEMI B"));
    }
    return out;
}

// Cuts one group of parameters into rows of at most `usable` points,
// about equally full, keeping the parameters in order.
std::vector<std::vector<Control>> packRows(const std::vector<Control>& group, double usable)
{
    double total = 0;
    for (const Control& c : group)
        total += widthOf(c);
    const int rows = std::max(1, int(std::ceil(total / usable - 1e-9)));
    const double share = total / rows;
    std::vector<std::vector<Control>> out(1);
    double run = 0;
    for (const Control& c : group) {
        const double w = widthOf(c);
        const bool full = run + w > usable + 1e-9;
        const bool fair = int(out.size()) < rows && run + w / 2 > share + 1e-9;
        if (!out.back().empty() && (full || fair)) {
            out.emplace_back();
            run = 0;
        }
        out.back().push_back(c);
        run += w;
    }
    return out;
}

Plan planOf(const Type& t, int variant)
{
    Plan plan;
    plan.type = t;
    plan.family = familyOf(t.id);
    plan.look = lookOf(plan.family, variant);
    plan.base = t.id.toLower().replace(u'/', u'-');
    plan.window = windowOf(t.id);

    int count = int(t.params.size());
    if (t.id == QLatin1String("FAC1M")) {
        // Two-sided art: one side's seven controls and the side picker.
        count = 7;
        plan.picker = true;
    }
    const auto suffixed = [&](const char* s) {
        return std::any_of(t.params.begin(), t.params.begin() + count,
                           [s](const Param& p) { return p.name.endsWith(QLatin1String(s)); });
    };
    const bool dual = suffixed(" A") && suffixed(" B");

    // Groups of parameters: the halves of a dual unit, else one.
    std::vector<std::vector<Control>> groups(1);
    for (int p = 1; p <= count; ++p) {
        const Param& param = t.params[size_t(p - 1)];
        if (dual && param.name.endsWith(QLatin1String(" B")) && groups.size() == 1)
            groups.emplace_back();
        groups.back().push_back({ p, kindOf(param), labelOf(param.name, dual || plan.picker) });
    }

    // The top band: the title and the sign, or the fixed display window, or
    // the readouts with their captions.
    const std::vector<Control> readouts = readoutsOf(t, plan.family);
    plan.top = plan.family == Family::dynamics || plan.family == Family::amp ? 46 : 40;
    if (!readouts.empty())
        plan.top = std::max(plan.top, t.id == QLatin1String("MODD") ? 48.0 : 40.0);
    if (plan.window)
        plan.top = plan.window->rect.bottom() + 4;

    const double right = faceWidth - 26;
    // Two-sided art keeps the column of its side picker (above the box
    // 149:202, x 74.5) free.
    const double left = plan.picker ? 110 : dual ? 48 : 26;
    std::vector<std::vector<Control>> rows;
    std::vector<size_t> groupStart;
    for (double r : { 13.0, 11.0 }) {
        rows.clear();
        groupStart.clear();
        for (std::vector<Control>& g : groups) {
            for (Control& c : g)
                c.r = r;
            groupStart.push_back(rows.size());
            for (auto& row : packRows(g, right - left))
                rows.push_back(row);
        }
        if (rows.size() <= (dual ? 4u : 2u))
            break;
    }
    const double rowHeight = rows.front().front().r > 12 ? 58 : 52;
    const double needed = plan.top + double(rows.size()) * rowHeight + 4;
    plan.h = std::max(120.0, std::ceil(needed / 2) * 2);
    const double slack = plan.h - needed;
    double y = plan.top + slack / 2;
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t g = size_t(std::upper_bound(groupStart.begin(), groupStart.end(), i) - groupStart.begin()) - 1;
        if (dual && groupStart[g] == i) {
            if (i > 0)
                plan.dividers.push_back(y - 1);
            const size_t end = g + 1 < groupStart.size() ? groupStart[g + 1] : rows.size();
            plan.tags.push_back({ g == 0 ? QStringLiteral("A") : QStringLiteral("B"),
                                  QRectF(22, y + 3, 18, double(end - i) * rowHeight - 6) });
        }
        std::vector<Control>& row = rows[i];
        double used = 0;
        for (const Control& c : row)
            used += widthOf(c);
        // Spread a short row, but keep its controls a group.
        const double extra = std::min((right - left - used) / double(row.size()), 26.0);
        double x = left + (right - left - used - extra * double(row.size())) / 2;
        for (Control& c : row) {
            const double w = widthOf(c) + extra;
            c.x = std::round(x + w / 2);
            c.y = y + rowHeight * 0.42;
            x += w;
            plan.controls.push_back(c);
        }
        y += rowHeight;
    }
    for (const Control& c : readouts)
        plan.controls.push_back(c);
    // The sign keeps clear of the readouts (and of the one the face adds
    // after the last of a row).
    double signLeft = faceWidth - 26 - 104;
    for (size_t i = 0; i < readouts.size(); ++i) {
        double edge = readouts[i].x + 28;
        if (t.id == QLatin1String("D/CR") && i + 1 == readouts.size() && i > 0)
            edge += readouts[i].x - readouts[i - 1].x;
        signLeft = std::max(signLeft, edge + 10);
    }
    plan.sign = QRectF(signLeft, 7, faceWidth - 26 - signLeft, plan.top - 14);
    if (plan.family == Family::amp)
        plan.sign = QRectF(22, 4, faceWidth - 44, plan.top - 10);
    return plan;
}

// ---- drawing ----

QColor alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// Bold capitals fitted into a box: shrunk to fit, never grown past `size`.
void printed(QPainter& p, const QRectF& r, const QString& text, double size, const QColor& colour,
             Qt::Alignment align = Qt::AlignCenter, bool bold = true, double spacing = 0)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(bold);
    if (spacing > 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing * 40 / size);
    const double natural = QFontMetricsF(f).horizontalAdvance(text);
    const double s = std::min(size / 40, natural > 0 ? r.width() / natural : 1.0);
    p.save();
    p.translate(r.center());
    p.scale(s, s);
    p.setFont(f);
    p.setPen(colour);
    const QRectF inner(-r.width() / (2 * s), -r.height() / (2 * s), r.width() / s, r.height() / s);
    p.drawText(inner, int(align), text);
    p.restore();
}

void glass(QPainter& p, const QRectF& r, QColor top, QColor bottom, QColor rim)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(rim, 0.8));
    p.drawRoundedRect(r, 3, 3);
    // A faint reflection across the upper third.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(QRectF(r.left() + 2, r.top() + 1.5, r.width() - 4, r.height() * 0.3), 2, 2);
}

void signReverb(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(24, 58, 80), QColor(8, 26, 40), QColor(120, 190, 230, 160));
    // A reflection train: early reflections, then a dense decaying tail.
    const double base = r.bottom() - 4, span = r.height() - 9;
    p.setPen(QPen(QColor(140, 215, 255), 0.7));
    p.drawLine(QPointF(r.left() + 6, base), QPointF(r.left() + 6, base - span));
    for (int i = 0; i < 44; ++i) {
        const double t = double(i) / 44;
        const double x = r.left() + 12 + t * (r.width() - 18);
        const double h = span * 0.75 * std::exp(-3.2 * t) * (0.55 + 0.45 * std::abs(std::sin(i * 2.3)));
        p.drawLine(QPointF(x, base), QPointF(x, base - h));
    }
    p.setPen(QPen(QColor(140, 215, 255, 90), 0.5, Qt::DashLine));
    QPainterPath env;
    for (int i = 0; i <= 40; ++i) {
        const double t = double(i) / 40;
        const QPointF pt(r.left() + 12 + t * (r.width() - 18), base - span * 0.8 * std::exp(-3.2 * t));
        i ? env.lineTo(pt) : env.moveTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(env);
}

void signDelay(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(16, 40, 26), QColor(6, 18, 10), QColor(120, 200, 140, 160));
    // Evenly spaced echoes, each quieter than the one before.
    const double base = r.bottom() - 4, span = r.height() - 9;
    for (int i = 0; i < 7; ++i) {
        const double x = r.left() + 8 + i * (r.width() - 16) / 6.5;
        const double h = span * std::pow(0.7, i);
        QLinearGradient g(0, base - h, 0, base);
        g.setColorAt(0, QColor(150, 255, 170));
        g.setColorAt(1, QColor(40, 140, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x - 2.2, base - h, 4.4, h), 1.2, 1.2);
    }
}

void signWave(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(40, 22, 60), QColor(16, 8, 28), QColor(200, 150, 240, 160));
    // Two voices of one slow wave, a little apart: the sound of a chorus.
    for (int v = 0; v < 2; ++v) {
        QPainterPath wave;
        for (int i = 0; i <= 80; ++i) {
            const double t = double(i) / 80;
            const QPointF pt(r.left() + 5 + t * (r.width() - 10),
                             r.center().y() + std::sin(t * 2 * M_PI * 2 + v * 0.9) * (r.height() / 2 - 5));
            i ? wave.lineTo(pt) : wave.moveTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(v ? QColor(230, 170, 255, 140) : QColor(240, 200, 255), v ? 0.7 : 1.0));
        p.drawPath(wave);
    }
}

void signMeter(QPainter& p, const QRectF& r)
{
    // A moving-coil VU meter: cream face, arc scale with its red end, needle.
    p.setBrush(QColor(18, 18, 20));
    p.setPen(QPen(QColor(200, 200, 200, 120), 0.8));
    p.drawRoundedRect(r, 3, 3);
    const QRectF face = r.adjusted(3, 3, -3, -3);
    QLinearGradient paper(face.topLeft(), face.bottomLeft());
    paper.setColorAt(0, QColor(250, 232, 170));
    paper.setColorAt(1, QColor(222, 196, 128));
    p.setBrush(paper);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(face, 2, 2);
    const QPointF pivot(face.center().x(), face.bottom() + face.height() * 0.55);
    const double radius = face.height() * 1.25;
    const auto at = [&](double deg, double rr) {
        const double a = (deg - 90) * M_PI / 180;
        return pivot + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    };
    for (int i = 0; i <= 12; ++i) {
        const double deg = -40 + i * 80.0 / 12;
        p.setPen(QPen(i >= 9 ? QColor(200, 30, 20) : QColor(40, 30, 20), i % 3 ? 0.5 : 0.9));
        p.drawLine(at(deg, radius), at(deg, radius - (i % 3 ? 2.5 : 4.5)));
    }
    QPainterPath arc;
    arc.moveTo(at(-40, radius));
    for (int d = -40; d <= 16; ++d)
        arc.lineTo(at(d, radius));
    p.setPen(QPen(QColor(40, 30, 20), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPainterPath red;
    red.moveTo(at(16, radius));
    for (int d = 16; d <= 40; ++d)
        red.lineTo(at(d, radius));
    p.setPen(QPen(QColor(200, 30, 20), 1.4));
    p.drawPath(red);
    printed(p, QRectF(face.left(), face.bottom() - 9, face.width(), 7), QStringLiteral("VU"), 5.5, QColor(40, 30, 20));
    p.save();
    p.setClipRect(face);
    p.setPen(QPen(QColor(20, 16, 12), 0.7));
    p.drawLine(pivot, at(-12, radius + 1));
    p.restore();
}

void signCurve(QPainter& p, const QRectF& r)
{
    // A response on graph paper: a low shelf, a bell and a high lift.
    p.setBrush(QColor(238, 232, 214));
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(QColor(120, 150, 170, 110), 0.35));
    for (int i = 1; i < 8; ++i)
        p.drawLine(QPointF(r.left() + i * r.width() / 8, r.top() + 2), QPointF(r.left() + i * r.width() / 8, r.bottom() - 2));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(r.left() + 2, r.top() + i * r.height() / 4), QPointF(r.right() - 2, r.top() + i * r.height() / 4));
    QPainterPath curve;
    for (int i = 0; i <= 90; ++i) {
        const double t = double(i) / 90;
        const double g = 0.55 / (1 + std::exp((t - 0.22) * 28)) - 0.5 * std::exp(-std::pow((t - 0.55) / 0.08, 2))
            + 0.7 / (1 + std::exp(-(t - 0.85) * 30));
        const QPointF pt(r.left() + 3 + t * (r.width() - 6), r.center().y() - g * (r.height() / 2 - 3));
        i ? curve.lineTo(pt) : curve.moveTo(pt);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 60, 150), 1.1));
    p.drawPath(curve);
}

void signHarmonics(QPainter& p, const QRectF& r)
{
    glass(p, r, QColor(44, 30, 8), QColor(18, 12, 2), QColor(240, 200, 110, 170));
    // A fundamental and its overtones, brightened.
    const double base = r.bottom() - 4, span = r.height() - 9;
    for (int n = 1; n <= 10; ++n) {
        const double x = r.left() + 6 + std::log(double(n)) / std::log(11.0) * (r.width() - 12);
        const double h = span * (n == 1 ? 1.0 : 0.75 / std::sqrt(double(n)));
        p.setPen(QPen(n == 1 ? QColor(255, 236, 180) : QColor(255, 190, 80), n == 1 ? 2.2 : 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x, base), QPointF(x, base - h));
    }
}

void signGrille(QPainter& p, const QRectF& r, const QString& title)
{
    // Woven grille cloth across the top, a piped edge and a name plate.
    p.setBrush(QColor(46, 40, 32));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, 3, 3);
    p.save();
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    for (double d = -r.height(); d < r.width(); d += 2.2) {
        p.setPen(QPen(QColor(120, 104, 74, 150), 0.7));
        p.drawLine(QPointF(r.left() + d, r.bottom()), QPointF(r.left() + d + r.height(), r.top()));
        p.setPen(QPen(QColor(20, 16, 10, 150), 0.7));
        p.drawLine(QPointF(r.left() + d + 1.1, r.top()), QPointF(r.left() + d + 1.1 + r.height(), r.bottom()));
    }
    p.restore();
    p.setPen(QPen(QColor(220, 200, 150), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
    const QRectF plate(r.center().x() - 80, r.center().y() - 7, 160, 14);
    QLinearGradient gold(plate.topLeft(), plate.bottomLeft());
    gold.setColorAt(0, QColor(236, 206, 130));
    gold.setColorAt(1, QColor(170, 130, 60));
    p.setBrush(gold);
    p.setPen(QPen(QColor(60, 40, 10), 0.6));
    p.drawRoundedRect(plate, 2, 2);
    printed(p, plate.adjusted(6, 0, -6, 0), title, 8, QColor(40, 26, 8), Qt::AlignCenter, true, 1.0);
}

void signKeys(QPainter& p, const QRectF& r)
{
    // Two octaves of keys: a pitch shifter at a glance.
    p.setBrush(QColor(14, 14, 16));
    p.setPen(QPen(QColor(200, 220, 220, 120), 0.8));
    p.drawRoundedRect(r, 2, 2);
    const QRectF keys = r.adjusted(3, 3, -3, -3);
    const int whites = 14;
    const double kw = keys.width() / whites;
    for (int i = 0; i < whites; ++i) {
        p.setBrush(i == 7 ? QColor(170, 240, 240) : QColor(240, 240, 234));
        p.setPen(QPen(QColor(40, 40, 40), 0.4));
        p.drawRect(QRectF(keys.left() + i * kw, keys.top(), kw, keys.height()));
    }
    for (int i = 0; i < whites - 1; ++i) {
        const int n = i % 7;
        if (n == 2 || n == 6)
            continue;
        p.setBrush(QColor(20, 20, 22));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(keys.left() + (i + 1) * kw - kw * 0.3, keys.top(), kw * 0.6, keys.height() * 0.6));
    }
}

void sign(QPainter& p, Family f, const QRectF& r, const QString& title)
{
    switch (f) {
    case Family::reverb: signReverb(p, r); break;
    case Family::delay: signDelay(p, r); break;
    case Family::modulation: signWave(p, r); break;
    case Family::combo: {
        // Both halves of the unit: its first effect, then the second.
        const QRectF a(r.left(), r.top(), r.width() / 2 - 2, r.height());
        const QRectF b(r.center().x() + 2, r.top(), r.width() / 2 - 2, r.height());
        (title.startsWith(QLatin1String("DELAY")) || title.startsWith(QLatin1String("MODULATION"))) ? signDelay(p, a) : signWave(p, a);
        if (title.endsWith(QLatin1String("CHAMBER")) || title.startsWith(QLatin1String("MODULATION")))
            signReverb(p, b);
        else
            signWave(p, b);
        break;
    }
    case Family::dynamics: signMeter(p, r); break;
    case Family::eq: signCurve(p, r); break;
    case Family::exciter: signHarmonics(p, r); break;
    case Family::amp: signGrille(p, r, title); break;
    case Family::pitch: signKeys(p, r); break;
    }
}

QImage basePicture(const Plan& plan)
{
    const double w = faceWidth, h = plan.h;
    const Look& look = plan.look;
    QImage image(int(w * pixels), int(h * pixels), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pixels, pixels);
    QLinearGradient metal(0, 0, 0, h);
    metal.setColorAt(0, look.tint.lighter(135));
    metal.setColorAt(0.5, look.tint);
    metal.setColorAt(1, look.tint.darker(140));
    p.fillRect(QRectF(0, 0, w, h), metal);
    // No brushing lines: at these sizes they are hardly seen and they
    // double the bytes of a picture.
    for (double ex : { 0.0, w - 18 }) {
        p.fillRect(QRectF(ex, 0, 18, h), look.tint.darker(160));
        p.setBrush(QColor(18, 18, 20));
        p.setPen(Qt::NoPen);
        for (double ey : { 14.0, h - 22 })
            p.drawRoundedRect(QRectF(ex + 5, ey, 8, 8), 4, 4);
    }
    p.setPen(QPen(QColor(255, 255, 255, 60), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(19, 1, w - 38, h - 2));

    const QString title = plan.type.name.toUpper();
    if (plan.family != Family::amp) {
        printed(p, QRectF(26, 6, 240, 12), title, 9, QColor(235, 230, 215), Qt::AlignLeft | Qt::AlignVCenter, true, 1.2);
        printed(p, QRectF(26, 18, 200, 8), familyWord(plan.family), 5, alpha(look.ink, 150), Qt::AlignLeft | Qt::AlignVCenter, true, 1.5);
    }
    if (plan.window) {
        const QRectF& r = plan.window->rect;
        if (plan.window->lcd)
            glass(p, r, QColor(22, 44, 18), QColor(8, 22, 6), QColor(150, 230, 130, 160));
        else
            glass(p, r, QColor(10, 26, 36), QColor(2, 10, 16), QColor(110, 200, 240, 160));
        // The sign sits in the room the window leaves at the side.
        const QRectF side(26, std::max(r.top(), 28.0), std::max(r.left() - 34, 0.0), std::min(r.height(), 30.0));
        if (side.width() > 40)
            sign(p, plan.family, side, title);
    } else {
        sign(p, plan.family, plan.sign, title);
    }

    // The halves of a dual unit.
    for (double y : plan.dividers) {
        p.setPen(QPen(QColor(0, 0, 0, 120), 1.2));
        p.drawLine(QPointF(22, y), QPointF(w - 22, y));
        p.setPen(QPen(QColor(255, 255, 255, 40), 0.6));
        p.drawLine(QPointF(22, y + 1), QPointF(w - 22, y + 1));
    }
    for (const auto& [name, band] : plan.tags) {
        p.setBrush(QColor(0, 0, 0, 70));
        p.setPen(QPen(alpha(look.ink, 90), 0.6));
        p.drawRoundedRect(band, 3, 3);
        printed(p, QRectF(band.left(), band.center().y() - 8, band.width(), 16), name, 12, look.ink);
    }
    if (plan.picker) {
        p.setBrush(QColor(20, 20, 20));
        p.setPen(QPen(QColor(210, 210, 210, 120), 0.8));
        p.drawRoundedRect(QRectF(54.5, 96, 40, 10), 2, 2);
    }

    if (plan.type.id == QLatin1String("D/CR")) {
        // The window of the readout the face adds after the row (the mix).
        p.setBrush(QColor(8, 14, 10));
        p.setPen(QPen(QColor(120, 200, 140), 0.8));
        p.drawRoundedRect(QRectF(316 - 28, 22 - 9, 56, 18), 3, 3);
        printed(p, QRectF(316 - 28, 22 - 16.5, 56, 6), QStringLiteral("MIX"), 4.5, look.ink);
    }
    for (const Control& c : plan.controls) {
        const QPointF at(c.x, c.y);
        switch (c.kind) {
        case Kind::knob: {
            QRadialGradient well(at, c.r * 1.35);
            well.setColorAt(0, QColor(10, 10, 12));
            well.setColorAt(1, QColor(10, 10, 12, 0));
            p.setBrush(well);
            p.setPen(Qt::NoPen);
            p.drawEllipse(at, c.r * 1.35, c.r * 1.35);
            p.setPen(QPen(alpha(look.ink, 170), 0.5));
            for (int t = 0; t <= 10; ++t) {
                const double angle = (-135 + 27 * t) * M_PI / 180;
                const QPointF dir(std::sin(angle), -std::cos(angle));
                p.drawLine(at + dir * (c.r * 1.45), at + dir * (c.r * 1.7));
            }
            printed(p, QRectF(c.x - 22, c.y + c.r * 1.7 + 0.5, 44, 7), c.label, 5, look.ink);
            break;
        }
        case Kind::lamp: {
            p.setBrush(QColor(30, 30, 32));
            p.setPen(QPen(QColor(210, 210, 210, 140), 0.8));
            p.drawRoundedRect(QRectF(c.x - 9, c.y - 7, 18, 14), 3, 3);
            p.setBrush(QColor(70, 22, 12));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(c.x - 7, c.y - 5, 14, 10), 2, 2);
            printed(p, QRectF(c.x - 17, c.y + c.r * 1.7 + 0.5, 34, 7), c.label, 5, look.ink);
            break;
        }
        case Kind::key: {
            p.setBrush(QColor(12, 12, 14));
            p.setPen(QPen(QColor(210, 210, 210, 110), 0.7));
            p.drawRoundedRect(QRectF(c.x - 18.5, c.y - 8.5, 37, 17), 3, 3);
            printed(p, QRectF(c.x - 21, c.y + c.r * 1.7 + 0.5, 42, 7), c.label, 5, look.ink);
            break;
        }
        case Kind::display: {
            p.setBrush(QColor(26, 14, 4));
            p.setPen(QPen(QColor(200, 140, 60), 0.8));
            p.drawRoundedRect(QRectF(c.x - 23, c.y - 8, 46, 16), 2, 2);
            printed(p, QRectF(c.x - 26, c.y + c.r * 1.7 + 0.5, 52, 7), c.label, 5, look.ink);
            break;
        }
        case Kind::readout: {
            p.setBrush(QColor(8, 14, 10));
            p.setPen(QPen(QColor(120, 200, 140), 0.8));
            p.drawRoundedRect(QRectF(c.x - 28, c.y - 9, 56, 18), 3, 3);
            if (!c.label.isEmpty())
                printed(p, QRectF(c.x - 28, c.y - 16.5, 56, 6), c.label, 4.5, look.ink);
            break;
        }
        }
    }
    p.end();
    return image;
}

// The caps at rest, pointer straight up; transparent elsewhere.
QImage knobLayer(const Plan& plan)
{
    QImage image(int(faceWidth * pixels), int(plan.h * pixels), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels, pixels);
    for (const Control& c : plan.controls) {
        if (c.kind != Kind::knob)
            continue;
        const QPointF at(c.x, c.y);
        QRadialGradient cap(at - QPointF(c.r * 0.3, c.r * 0.4), c.r * 1.3);
        cap.setColorAt(0, plan.look.cap);
        cap.setColorAt(1, plan.look.capDark);
        p.setBrush(cap);
        p.setPen(QPen(QColor(0, 0, 0, 160), 0.5));
        p.drawEllipse(at, c.r * 0.96, c.r * 0.96);
        p.setPen(QPen(plan.look.pointer, std::max(0.8, c.r * 0.12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at + QPointF(0, -c.r * 0.25), at + QPointF(0, -c.r * 0.85));
    }
    p.end();
    return image;
}

QJsonObject description(const Plan& plan)
{
    QJsonObject items;
    for (const Control& c : plan.controls) {
        QJsonObject item { { "x", c.x }, { "y", c.y } };
        switch (c.kind) {
        case Kind::knob: item.insert("r", c.r); item.insert("a", 0); break;
        case Kind::lamp: item.insert("w", 14); item.insert("h", 10); break;
        case Kind::key: break; // the key's size is the layout's
        case Kind::display: item.insert("w", 44); item.insert("h", 14); break;
        case Kind::readout: item.insert("w", 56); item.insert("h", 16); break;
        }
        items.insert(key(c.x, c.y), item);
    }
    if (plan.picker)
        items.insert(key(74.5, 101), QJsonObject { { "x", 74.5 }, { "y", 101 }, { "w", 40 }, { "h", 10 } });
    return QJsonObject { { "w", faceWidth }, { "h", plan.h }, { "scale", pixels }, { "items", items } };
}

QJsonObject layout(const Plan& plan)
{
    QJsonArray controls;
    for (const Control& c : plan.controls) {
        QJsonObject o { { "p", c.p }, { "x", c.x }, { "y", c.y } };
        switch (c.kind) {
        case Kind::knob:
            o.insert("type", "knob");
            o.insert("strip", "dorvel-knob");
            o.insert("scale", std::round(c.r * 2.1 / 50 * 100) / 100);
            break;
        case Kind::lamp:
            o.insert("type", "sprite");
            o.insert("sprites", QJsonArray { "dorvel-lamp@h0/2", "dorvel-lamp@h1/2" });
            o.insert("on", 1);
            break;
        case Kind::key:
            o.insert("type", "button");
            o.insert("w", 17);
            o.insert("h", 7);
            break;
        case Kind::display:
            o.insert("type", "sprite");
            o.insert("sprites", QJsonArray { "dorvel-switch@0/3", "dorvel-switch@1/3", "dorvel-switch@2/3" });
            break;
        case Kind::readout:
            o.insert("type", "readout");
            o.insert("w", 28);
            o.insert("h", 8);
            o.insert("font", 10);
            o.insert("color", QJsonArray { 0.5, 1, 0.6 });
            break;
        }
        controls.append(o);
    }
    return QJsonObject { { "id", plan.type.id }, { "image", plan.base }, { "controls", controls } };
}

bool write(const QString& file, const QByteArray& data)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

std::vector<Type> readCatalogue(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::vector<Type> out;
    for (const QJsonValue& tv : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject to = tv.toObject();
        Type t { to.value("id").toString(), to.value("name").toString(), {} };
        for (const QJsonValue& pv : to.value("params").toArray()) {
            const QJsonObject po = pv.toObject();
            Param param;
            param.name = po.value("n").toString();
            param.list = po.value("k").toString() == QLatin1String("list");
            for (const QJsonValue& item : po.value("items").toArray())
                param.items.append(item.toString());
            t.params.push_back(param);
        }
        out.push_back(t);
    }
    return out;
}

bool isGraphicEQ(const QString& id)
{
    return id == QLatin1String("GEQ") || id == QLatin1String("GEQ2") || id == QLatin1String("TEQ") || id == QLatin1String("TEQ2");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: fx-art <fx.json> <resource folder>\n");
        return 2;
    }
    const std::vector<Type> types = readCatalogue(QString::fromLocal8Bit(argv[1]));
    if (types.empty()) {
        std::fprintf(stderr, "no FX types in %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (const char* sub : { "fx", "fxart", "fxlayout" })
        QDir().mkpath(out.filePath(QString::fromLatin1(sub)));
    QJsonObject map;
    for (const auto& k : kept)
        map.insert(QString::fromLatin1(k[0]), QString::fromLatin1(k[1]));
    QHash<int, int> variants;
    for (const Type& t : types) {
        if (isGraphicEQ(t.id) || map.contains(t.id))
            continue;
        const Plan plan = planOf(t, variants[int(familyOf(t.id))]++);
        const QString art = out.filePath(QStringLiteral("fxart/") + plan.base);
        QString name = t.id;
        name.replace(u'/', u'-');
        const bool ok = write(art + QStringLiteral(".json"), QJsonDocument(description(plan)).toJson(QJsonDocument::Compact))
            && basePicture(plan).save(art + QStringLiteral(".jpg"), "JPG", jpegQuality)
            && knobLayer(plan).save(art + QStringLiteral("-k.png"), "PNG", 9)
            && write(out.filePath(QStringLiteral("fxlayout/") + name + QStringLiteral(".json")),
                     QJsonDocument(layout(plan)).toJson(QJsonDocument::Compact));
        if (!ok) {
            std::fprintf(stderr, "cannot write the face of %s\n", qPrintable(t.id));
            return 1;
        }
        map.insert(t.id, plan.base);
        // FX_ART_PREVIEW names a folder for the composed pictures, to look at.
        if (const QString preview = qEnvironmentVariable("FX_ART_PREVIEW"); !preview.isEmpty()) {
            QImage still = basePicture(plan).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter p(&still);
            p.drawImage(0, 0, knobLayer(plan));
            p.end();
            still.save(QDir(preview).filePath(plan.base + QStringLiteral(".png")));
        }
    }
    if (!write(out.filePath(QStringLiteral("fx/map.json")), QJsonDocument(map).toJson(QJsonDocument::Indented))) {
        std::fprintf(stderr, "cannot write the map\n");
        return 1;
    }
    return 0;
}
