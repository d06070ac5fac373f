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
#include "FxArt.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace FxArt;

namespace {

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

// Readouts in the top band: which parameters and where.
std::vector<Control> readoutsOf(const Type& t, Family f)
{
    std::vector<Control> out;
    const auto add = [&](int p, double x, const QString& label) { out.push_back({ p, Kind::readout, label, x, 22 }); };
    if (t.id == QLatin1String("MODD")) {
        // Captions under these three come from the face itself.
        add(1, 204, {});
        add(7, 268, {});
        add(10, 332, {});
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
    // The taps of a delay are named A, B and C too, but they are one unit.
    const bool dual = suffixed(" A") && suffixed(" B") && plan.family != Family::delay;

    // Groups of parameters: the halves of a dual unit, else one. A
    // parameter of neither side joins the half it follows.
    std::vector<std::vector<Control>> groups(dual ? 2 : 1);
    size_t current = 0;
    for (int p = 1; p <= count; ++p) {
        const Param& param = t.params[size_t(p - 1)];
        if (dual && param.name.endsWith(QLatin1String(" A")))
            current = 0;
        else if (dual && param.name.endsWith(QLatin1String(" B")))
            current = 1;
        groups[current].push_back({ p, kindOf(param), labelOf(param.name, dual || plan.picker) });
    }

    // The top band: the title and the sign, or the fixed display window, or
    // the readouts with their captions.
    const std::vector<Control> readouts = readoutsOf(t, plan.family);
    plan.top = plan.family == Family::dynamics || plan.family == Family::amp ? 46 : 40;
    if (!readouts.empty())
        plan.top = std::max(plan.top, t.id == QLatin1String("MODD") ? 48.0 : 40.0);
    if (plan.window)
        plan.top = plan.window->rect.bottom() + 4;

    // Two-sided art keeps the column of its side picker (above the box
    // 149:202, x 74.5) free.
    const double left = plan.picker ? 110 : dual ? 48 : 26;
    // Big knobs while a unit takes two rows (one per half of a dual unit);
    // beyond that smaller knobs when they save a row, and a wider plate
    // when even they take more than two rows a half.
    std::vector<std::vector<Control>> rows;
    std::vector<size_t> groupStart;
    const size_t enough = dual ? groups.size() : 2u;
    for (double w : { 480.0, 640.0 }) {
        if (!rows.empty() && rows.size() <= 2 * groups.size())
            break;
        rows.clear();
        plan.w = w;
        for (double r : { 13.0, 11.0, 10.0 }) {
            std::vector<std::vector<Control>> tried;
            std::vector<size_t> starts;
            for (std::vector<Control>& g : groups) {
                for (Control& c : g)
                    c.r = r;
                starts.push_back(tried.size());
                for (auto& row : packRows(g, w - 26 - left))
                    tried.push_back(row);
            }
            if (rows.empty() || tried.size() < rows.size()) {
                rows = std::move(tried);
                groupStart = std::move(starts);
            }
            if (rows.size() <= enough)
                break;
        }
    }
    const double right = plan.w - 26;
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
    double signLeft = plan.w - 26 - 104;
    for (size_t i = 0; i < readouts.size(); ++i) {
        double edge = readouts[i].x + 28;
        if (t.id == QLatin1String("D/CR") && i + 1 == readouts.size() && i > 0)
            edge += readouts[i].x - readouts[i - 1].x;
        signLeft = std::max(signLeft, edge + 10);
    }
    plan.sign = QRectF(signLeft, 7, plan.w - 26 - signLeft, plan.top - 14);
    if (plan.family == Family::amp)
        plan.sign = QRectF(22, 4, plan.w - 44, plan.top - 10);
    return plan;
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
    return QJsonObject { { "w", plan.w }, { "h", plan.h }, { "scale", pixels }, { "items", items } };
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
