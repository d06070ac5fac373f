#pragma once

// Draws Dorvel's own rack art with QPainter and writes it as a resource root
// (fx/map.json, fxart/, fxlayout/, fxparts/, knobs/). The hand-placed sets
// shipped under Dorvel/resources/ (HALL, FAC2, the part pictures and the
// knob strip) come from `writeShipped`; regenerate them by running
// DorvelTests with DORVEL_RACKART_OUT=Dorvel/resources and the arguments
// --gtest_also_run_disabled_tests --gtest_filter='*WriteShippedRackArt*',
// then run the fx-art program (scripts/fx-art), which draws every other
// type's face and writes the whole map again (and drop the plate and delay
// files this writes: fx-art draws those two). Tests use the same pieces
// for fixtures, broken ones included.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

namespace RackArtMaker {

inline bool writeBytes(const QString& file, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline bool writeJson(const QString& file, const QJsonObject& o)
{
    return writeBytes(file, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

inline bool writeImage(const QString& file, const QImage& image, const char* format, int quality = -1)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    return image.save(file, format, quality);
}

// One knob of an atlas: centre, cap radius and the pointer's rest angle
// (degrees, 0 up, clockwise), in layout points.
struct Knob {
    double x, y, r, a = 0;
};

// A named box of an atlas, centred on x, y.
struct Box {
    QString name;
    double x, y, w, h;
};

// The face of one atlas: size in layout points, pixels per point, a title,
// its knobs and boxes, and a painter for anything else on the base.
struct Face {
    QString name;
    QString title;
    double w = 480;
    double h = 120;
    double scale = 5;
    QColor tint { 52, 58, 66 };
    std::vector<Knob> knobs;
    std::vector<Box> boxes;
    std::function<void(QPainter&)> extra;
};

inline QString key(double x, double y)
{
    return QString::number(int64_t(std::floor(2 * x + 0.5))) + u':' + QString::number(int64_t(std::floor(2 * y + 0.5)));
}

// The brushed front plate: rack ears with their slots, a bevel, the title.
inline QImage basePicture(const Face& face)
{
    QImage image(int(face.w * face.scale), int(face.h * face.scale), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(face.scale, face.scale);
    QLinearGradient metal(0, 0, 0, face.h);
    metal.setColorAt(0, face.tint.lighter(135));
    metal.setColorAt(0.5, face.tint);
    metal.setColorAt(1, face.tint.darker(140));
    p.fillRect(QRectF(0, 0, face.w, face.h), metal);
    // Fine horizontal brushing.
    for (int i = 0; i < int(face.h * 2); ++i) {
        p.setPen(QPen(QColor(255, 255, 255, (i * 37) % 11 + 2), 0.2));
        p.drawLine(QPointF(0, i * 0.5), QPointF(face.w, i * 0.5));
    }
    // Ears with two slots each.
    for (double ex : { 0.0, face.w - 18 }) {
        p.fillRect(QRectF(ex, 0, 18, face.h), face.tint.darker(160));
        p.setBrush(QColor(18, 18, 20));
        p.setPen(Qt::NoPen);
        for (double ey : { 14.0, face.h - 22 })
            p.drawRoundedRect(QRectF(ex + 5, ey, 8, 8), 4, 4);
    }
    p.setPen(QPen(QColor(255, 255, 255, 60), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(19, 1, face.w - 38, face.h - 2));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(9);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(title);
    p.setPen(QColor(235, 230, 215));
    p.drawText(QRectF(26, 6, 200, 12), Qt::AlignLeft | Qt::AlignVCenter, face.title);
    // Wells under the knobs.
    for (const Knob& k : face.knobs) {
        QRadialGradient well(QPointF(k.x, k.y), k.r * 1.35);
        well.setColorAt(0, QColor(10, 10, 12));
        well.setColorAt(1, QColor(10, 10, 12, 0));
        p.setBrush(well);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(k.x, k.y), k.r * 1.35, k.r * 1.35);
        // Scale ticks from 7 to 5 o'clock.
        p.setPen(QPen(QColor(230, 225, 210, 170), 0.5));
        for (int t = 0; t <= 10; ++t) {
            const double angle = (-135 + 27 * t) * M_PI / 180;
            const QPointF dir(std::sin(angle), -std::cos(angle));
            p.drawLine(QPointF(k.x, k.y) + dir * (k.r * 1.45), QPointF(k.x, k.y) + dir * (k.r * 1.7));
        }
    }
    if (face.extra)
        face.extra(p);
    p.end();
    return image;
}

// The knob layer: transparent but for the caps at rest.
inline QImage knobLayer(const Face& face)
{
    QImage image(int(face.w * face.scale), int(face.h * face.scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(face.scale, face.scale);
    for (const Knob& k : face.knobs) {
        QRadialGradient cap(QPointF(k.x - k.r * 0.3, k.y - k.r * 0.4), k.r * 1.3);
        cap.setColorAt(0, QColor(120, 124, 130));
        cap.setColorAt(1, QColor(28, 30, 34));
        p.setBrush(cap);
        p.setPen(QPen(QColor(0, 0, 0, 160), 0.5));
        p.drawEllipse(QPointF(k.x, k.y), k.r * 0.96, k.r * 0.96);
        const double angle = k.a * M_PI / 180;
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.setPen(QPen(QColor(250, 245, 230), std::max(0.8, k.r * 0.12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(k.x, k.y) + dir * (k.r * 0.25), QPointF(k.x, k.y) + dir * (k.r * 0.85));
    }
    p.end();
    return image;
}

inline QJsonObject description(const Face& face)
{
    QJsonObject items;
    for (const Knob& k : face.knobs)
        items.insert(key(k.x, k.y), QJsonObject { { "x", k.x }, { "y", k.y }, { "r", k.r }, { "a", k.a } });
    for (const Box& b : face.boxes)
        items.insert(b.name, QJsonObject { { "x", b.x }, { "y", b.y }, { "w", b.w }, { "h", b.h } });
    return QJsonObject { { "w", face.w }, { "h", face.h }, { "scale", face.scale }, { "items", items } };
}

// Writes fxart/<name>.json, .jpg and -k.png under `root`.
inline bool writeAtlas(const QString& root, const Face& face)
{
    const QString dir = root + QStringLiteral("/fxart/");
    return writeJson(dir + face.name + QStringLiteral(".json"), description(face))
        && writeImage(dir + face.name + QStringLiteral(".jpg"), basePicture(face), "JPG", 88)
        && writeImage(dir + face.name + QStringLiteral("-k.png"), knobLayer(face), "PNG");
}

// A knob film strip: `frames` caps turning from 7 to 5 o'clock, side by side.
inline QImage knobStrip(int frames, int fw, int h)
{
    QImage image(frames * fw, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < frames; ++j) {
        const QPointF c(j * fw + fw / 2.0, h / 2.0);
        const double r = std::min(fw, h) * 0.42;
        QRadialGradient cap(c - QPointF(r * 0.3, r * 0.4), r * 1.3);
        cap.setColorAt(0, QColor(150, 152, 158));
        cap.setColorAt(1, QColor(30, 32, 36));
        p.setBrush(cap);
        p.setPen(QPen(QColor(0, 0, 0, 170), 1));
        p.drawEllipse(c, r, r);
        const double angle = (-135 + 270.0 * j / std::max(1, frames - 1)) * M_PI / 180;
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.setPen(QPen(QColor(250, 200, 90), std::max(1.5, r * 0.14), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + dir * (r * 0.2), c + dir * (r * 0.85));
    }
    p.end();
    return image;
}

// A part picture of `frames` states stacked top to bottom (or side by side).
inline QImage partStrip(int frames, int fw, int fh, bool sideBySide, const QColor& lit)
{
    QImage image(sideBySide ? frames * fw : fw, sideBySide ? fh : frames * fh, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < frames; ++j) {
        const QRectF cell(sideBySide ? j * fw : 0, sideBySide ? 0 : j * fh, fw, fh);
        p.setBrush(QColor(22, 22, 24));
        p.setPen(QPen(QColor(200, 200, 200, 120), 1));
        p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 3, 3);
        // The lever or lamp of state j.
        const double t = frames > 1 ? double(j) / (frames - 1) : 0;
        p.setBrush(j == 0 ? QColor(70, 70, 72) : lit);
        p.setPen(Qt::NoPen);
        const QRectF knob(cell.left() + 3, cell.top() + 3 + (cell.height() - 12) * t, cell.width() - 6, 6);
        p.drawRoundedRect(knob, 2, 2);
    }
    p.end();
    return image;
}

inline QJsonObject control(int p, const char* type, double x, double y, QJsonObject more = {})
{
    more.insert("p", p);
    more.insert("type", QString::fromLatin1(type));
    more.insert("x", x);
    more.insert("y", y);
    return more;
}

inline void printed(QPainter& p, const QRectF& r, const QString& text, double size = 5.5,
                    const QColor& colour = QColor(230, 225, 210))
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(std::lround(size)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The four shipped sets: HALL (an LCD of two pages), PLAT (an art window),
// DLY (knobs, switches and a mode text) and FAC2 (two sides).
inline bool writeShipped(const QString& root)
{
    bool ok = true;
    // ---- HALL: an LCD over six cream slider columns; twelve parameters make
    // two pages. The printed slider names sit on the line the page labels
    // cover (161.8 points down).
    {
        Face face;
        face.name = QStringLiteral("hall");
        face.title = QStringLiteral("HALL REVERB");
        face.tint = QColor(40, 46, 60);
        face.w = 560;
        face.h = 180;
        face.boxes = { { QStringLiteral("lcd"), 280, 60, 440, 72 }, { QStringLiteral("lit1040"), 520, 14, 10, 10 } };
        const QStringList printedNames { "PRE DELAY", "DECAY", "SIZE", "DAMPING", "DIFFUSE", "LEVEL" };
        face.extra = [printedNames](QPainter& p) {
            QLinearGradient glass(0, 24, 0, 96);
            glass.setColorAt(0, QColor(24, 58, 74));
            glass.setColorAt(1, QColor(10, 30, 42));
            p.setBrush(glass);
            p.setPen(QPen(QColor(0, 0, 0), 1.2));
            p.drawRoundedRect(QRectF(60, 24, 440, 72), 3, 3);
            for (int i = 0; i < 6; ++i) {
                const double x = 115 + i * 66;
                // The slot each cream cap runs in.
                p.setBrush(QColor(12, 12, 14));
                p.setPen(QPen(QColor(255, 255, 255, 40), 0.5));
                p.drawRoundedRect(QRectF(x - 2, 106, 4, 46), 2, 2);
                printed(p, QRectF(x - 29, 157.3, 58, 9), printedNames[i], 5);
            }
            p.setBrush(QColor(60, 20, 10));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(520, 14), 4, 4);
        };
        ok = ok && writeAtlas(root, face);
        QJsonArray controls;
        for (int i = 0; i < 6; ++i)
            controls.append(control(i + 1, "vslider", 115 + i * 66, 130, QJsonObject { { "h", 40 } }));
        ok = ok && writeJson(root + QStringLiteral("/fxlayout/HALL.json"),
                             QJsonObject { { "id", "HALL" }, { "image", "hall" }, { "controls", controls },
                                           { "lcd", QJsonObject { { "x", 60 }, { "y", 24 }, { "w", 440 }, { "h", 72 } } },
                                           { "lcdColor", QJsonArray { 0.55, 0.85, 0.95 } },
                                           { "labels", QJsonArray { "PRE DLY", "DECAY", "SIZE", "DAMP", "DIFFUSE", "LEVEL",
                                                                    "LO CUT", "HI CUT", "BASS", "SPREAD", "SHAPE", "MOD" } },
                                           { "lit", QJsonObject { { "x", 520 }, { "y", 14 }, { "w", 10 }, { "h", 10 } } } });
    }
    // ---- PLAT: four knobs either side of the art window (148, 40, 197, 52),
    // where the face paints its display.
    {
        Face face;
        face.name = QStringLiteral("plate");
        face.title = QStringLiteral("PLATE REVERB");
        face.tint = QColor(72, 62, 48);
        face.knobs = { { 66, 66, 14 }, { 122, 66, 14 }, { 381, 66, 14 }, { 437, 66, 14 } };
        face.extra = [](QPainter& p) {
            p.setBrush(QColor(12, 12, 10));
            p.setPen(QPen(QColor(180, 150, 90), 1));
            p.drawRoundedRect(QRectF(146, 38, 201, 56), 4, 4);
            const char* names[] = { "PRE DELAY", "DECAY", "LO CUT", "HI CUT" };
            const double xs[] = { 66, 122, 381, 437 };
            for (int i = 0; i < 4; ++i)
                printed(p, QRectF(xs[i] - 24, 92, 48, 8), QString::fromLatin1(names[i]), 5);
        };
        ok = ok && writeAtlas(root, face);
        const auto knob = [](int p, double x) {
            return control(p, "knob", x, 66, QJsonObject { { "strip", "dorvel-knob" }, { "scale", 0.6 } });
        };
        const QJsonArray controls { knob(1, 66), knob(2, 122), knob(7, 381), knob(8, 437) };
        ok = ok && writeJson(root + QStringLiteral("/fxlayout/PLAT.json"),
                             QJsonObject { { "id", "PLAT" }, { "image", "plate" }, { "controls", controls } });
    }
    // ---- DLY: six knobs, a three-way mode switch, its text and a time readout.
    {
        Face face;
        face.name = QStringLiteral("delay");
        face.title = QStringLiteral("STEREO DELAY");
        face.tint = QColor(34, 54, 44);
        face.knobs = { { 70, 64, 13 }, { 130, 64, 13 }, { 270, 64, 13 }, { 320, 64, 13 }, { 380, 64, 13 }, { 430, 64, 13 } };
        face.boxes = { { key(200, 48), 200, 48, 70, 22 }, { key(200, 86), 200, 86, 60, 16 } };
        face.extra = [](QPainter& p) {
            p.setBrush(QColor(8, 14, 10));
            p.setPen(QPen(QColor(120, 200, 140), 0.8));
            p.drawRoundedRect(QRectF(165, 37, 70, 22), 3, 3);
            const char* names[] = { "MIX", "TIME", "LO CUT", "HI CUT", "FEED L", "FEED R" };
            const double xs[] = { 70, 130, 270, 320, 380, 430 };
            for (int i = 0; i < 6; ++i)
                printed(p, QRectF(xs[i] - 25, 88, 50, 8), QString::fromLatin1(names[i]), 5);
            p.setBrush(QColor(26, 14, 4));
            p.setPen(QPen(QColor(200, 140, 60), 0.8));
            p.drawRoundedRect(QRectF(170, 78, 60, 16), 2, 2);
        };
        ok = ok && writeAtlas(root, face);
        const auto knob = [](int p, double x) {
            return control(p, "knob", x, 64, QJsonObject { { "strip", "dorvel-knob" }, { "scale", 0.55 } });
        };
        const QJsonArray controls {
            knob(1, 70), knob(2, 130), knob(7, 270), knob(8, 320), knob(10, 380), knob(11, 430),
            control(2, "readout", 200, 48, QJsonObject { { "w", 35 }, { "h", 11 }, { "font", 11 }, { "color", QJsonArray { 0.5, 1, 0.6 } } }),
            control(3, "sprite", 200, 86, QJsonObject { { "sprites", QJsonArray { "dorvel-switch@0/3", "dorvel-switch@1/3", "dorvel-switch@2/3" } } }),
            control(3, "readout", 200, 103, QJsonObject { { "text", "MODE" }, { "font", 6 }, { "w", 20 }, { "h", 5 } }),
        };
        ok = ok && writeJson(root + QStringLiteral("/fxlayout/DLY.json"),
                             QJsonObject { { "id", "DLY" }, { "image", "delay" }, { "controls", controls } });
    }
    // ---- FAC2: one side's seven controls; the picker stands above 149:202.
    {
        Face face;
        face.name = QStringLiteral("fair2");
        face.title = QStringLiteral("DUAL FAIR COMP");
        face.tint = QColor(70, 70, 74);
        face.knobs = { { 170, 62, 13 }, { 225, 62, 13 }, { 280, 62, 13 }, { 335, 62, 13 }, { 390, 62, 13 }, { 440, 62, 11 } };
        face.boxes = { { key(74.5, 101), 74.5, 101, 40, 10 }, { key(128, 62), 128, 62, 16, 16 } };
        face.extra = [](QPainter& p) {
            p.setBrush(QColor(20, 20, 20));
            p.setPen(QPen(QColor(210, 210, 210, 120), 0.8));
            p.drawRoundedRect(QRectF(54.5, 96, 40, 10), 2, 2);
            // The bezel of the ACTIVE lamp.
            p.setBrush(QColor(30, 30, 32));
            p.setPen(QPen(QColor(210, 210, 210, 140), 0.8));
            p.drawEllipse(QPointF(128, 62), 10, 10);
            printed(p, QRectF(103, 86, 50, 8), QStringLiteral("ACTIVE"), 5);
            const char* names[] = { "INPUT", "THRESH", "TIME", "BIAS", "OUTPUT", "BAL" };
            const double xs[] = { 170, 225, 280, 335, 390, 440 };
            for (int i = 0; i < 6; ++i)
                printed(p, QRectF(xs[i] - 25, 86, 50, 8), QString::fromLatin1(names[i]), 5);
        };
        ok = ok && writeAtlas(root, face);
        const auto knob = [](int p, double x) {
            return control(p, "knob", x, 62, QJsonObject { { "strip", "dorvel-knob" }, { "scale", 0.5 } });
        };
        const QJsonArray controls {
            control(1, "sprite", 128, 62, QJsonObject { { "sprites", QJsonArray { "dorvel-lamp@h0/2", "dorvel-lamp@h1/2" } }, { "on", 1 } }),
            knob(2, 170), knob(3, 225), knob(4, 280), knob(5, 335), knob(6, 390), knob(7, 440),
        };
        ok = ok && writeJson(root + QStringLiteral("/fxlayout/FAC2.json"),
                             QJsonObject { { "id", "FAC2" }, { "image", "fair2" }, { "controls", controls } });
    }
    ok = ok && writeImage(root + QStringLiteral("/fxparts/dorvel-switch.png"), partStrip(3, 14, 28, false, QColor(230, 230, 220)), "PNG");
    ok = ok && writeImage(root + QStringLiteral("/fxparts/dorvel-lamp.png"), partStrip(2, 16, 16, true, QColor(250, 90, 60)), "PNG");
    ok = ok && writeImage(root + QStringLiteral("/knobs/dorvel-knob.png"), knobStrip(64, 50, 50), "PNG");
    ok = ok && writeJson(root + QStringLiteral("/knobs/knobs.json"),
                         QJsonObject { { "dorvel-knob", QJsonObject { { "frames", 64 }, { "fw", 50 }, { "h", 50 } } } });
    ok = ok && writeJson(root + QStringLiteral("/fx/map.json"),
                         QJsonObject { { "HALL", "hall" }, { "PLAT", "plate" }, { "DLY", "delay" }, { "FAC2", "fair2" } });
    return ok;
}

} // namespace RackArtMaker
