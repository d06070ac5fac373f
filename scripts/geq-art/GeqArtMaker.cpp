// Draws the graphic-EQ art of Dorvel/resources/geq: the one- and two-bank
// panels, the fader cap and the level knob. The panels are 2168 pixels wide
// (364 high for one bank, 720 for two); the fader recesses, the knob seats
// and the LED seats sit where the face's layout expects them. Everything
// else the face draws over the art at run time (scale, slots, names, title).
//
//     ninja -C build geq-art && QT_QPA_PLATFORM=offscreen build/geq-art Dorvel/resources/geq
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QConicalGradient>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

struct Bank {
    QRectF recess;
    QPointF knob;
    std::array<double, 6> leds;
};

const std::array<Bank, 2> banks { {
    { QRectF(138, 33, 1606, 289), QPointF(1865.4, 167.0), { 64.5, 105, 146, 187, 227, 268 } },
    { QRectF(138, 384, 1606, 293), QPointF(1865.3, 518.3), { 417, 459, 499, 539, 580, 621 } },
} };

QColor grey(double level, double alpha = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level * 1.03), float(alpha));
}

void screwSlot(QPainter& p, QPointF c)
{
    QPainterPath slot;
    slot.addRoundedRect(QRectF(c.x() - 9, c.y() - 17, 18, 34), 9, 9);
    p.fillPath(slot, grey(0.05));
    p.strokePath(slot.translated(0, 1.5), QPen(grey(1, 0.08), 1.5));
}

void recess(QPainter& p, const QRectF& r)
{
    QPainterPath well;
    well.addRoundedRect(r, 12, 12);
    QLinearGradient floor(r.topLeft(), r.bottomLeft());
    floor.setColorAt(0, grey(0.035));
    floor.setColorAt(0.12, grey(0.07));
    floor.setColorAt(1, grey(0.085));
    p.fillPath(well, floor);
    // A lip catching the light along the lower edge, a shadow under the upper.
    p.setPen(QPen(grey(1, 0.10), 2));
    p.drawLine(QPointF(r.left() + 12, r.bottom() + 1), QPointF(r.right() - 12, r.bottom() + 1));
    p.setPen(QPen(grey(0, 0.6), 3));
    p.drawLine(QPointF(r.left() + 12, r.top() + 1.5), QPointF(r.right() - 12, r.top() + 1.5));
    // The band name strip along the bottom of the recess.
    QPainterPath names;
    names.addRoundedRect(QRectF(r.left() + 60, r.bottom() - 38, r.width() - 72, 30), 6, 6);
    p.fillPath(names, grey(0.12));
}

void knobSeat(QPainter& p, QPointF c)
{
    QRadialGradient ring(c, 74);
    ring.setColorAt(0, grey(0.04));
    ring.setColorAt(0.8, grey(0.06));
    ring.setColorAt(0.9, grey(0.16));
    ring.setColorAt(1, grey(0.11));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(c, 74, 74);
    // Tick dots around the travel, -135° to +135° from the top.
    p.setBrush(grey(1, 0.35));
    for (int k = 0; k <= 10; ++k) {
        const double a = (-135 + 27 * k) * M_PI / 180;
        p.drawEllipse(c + QPointF(std::sin(a) * 66, -std::cos(a) * 66), 2.2, 2.2);
    }
}

void ledSeat(QPainter& p, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(grey(0.18));
    p.drawEllipse(c, 16, 16);
    p.setBrush(grey(0.03));
    p.drawEllipse(c, 12.5, 12.5);
}

QImage panel(int bankCount)
{
    const double h = bankCount > 1 ? 720 : 364;
    QImage image(2168, int(h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Face plate: a cool charcoal with a soft vertical sheen.
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0, 0, 2168, h), 10, 10);
    QLinearGradient face(0, 0, 0, h);
    face.setColorAt(0, grey(0.215));
    face.setColorAt(0.5, grey(0.17));
    face.setColorAt(1, grey(0.14));
    p.fillPath(plate, face);
    p.setPen(QPen(grey(1, 0.14), 2));
    p.drawLine(QPointF(10, 1), QPointF(2158, 1));
    p.setPen(QPen(grey(0, 0.5), 2));
    p.drawLine(QPointF(10, h - 1), QPointF(2158, h - 1));
    // Rack ears, a shade darker, with their mounting slots.
    for (double x : { 0.0, 2114.0 }) {
        p.fillRect(QRectF(x, 0, 54, h), grey(0, 0.18));
        for (int b = 0; b < bankCount; ++b) {
            const double y0 = b == 0 ? 0 : 360;
            screwSlot(p, QPointF(x + 27, y0 + 58));
            screwSlot(p, QPointF(x + 27, y0 + 302));
        }
    }
    if (bankCount > 1) {
        p.setPen(QPen(grey(0, 0.55), 3));
        p.drawLine(QPointF(54, 353), QPointF(2114, 353));
        p.setPen(QPen(grey(1, 0.08), 2));
        p.drawLine(QPointF(54, 356), QPointF(2114, 356));
    }
    for (int b = 0; b < bankCount; ++b) {
        const Bank& bank = banks[size_t(b)];
        recess(p, bank.recess);
        // The control column: a raised panel holding the knob and the LEDs.
        QPainterPath column;
        const double top = bank.recess.top();
        column.addRoundedRect(QRectF(1770, top, 300, bank.recess.height()), 12, 12);
        p.fillPath(column, grey(1, 0.035));
        p.strokePath(column, QPen(grey(1, 0.07), 1.5));
        knobSeat(p, bank.knob);
        for (double y : bank.leds)
            ledSeat(p, QPointF(2006, y));
    }
    return image;
}

QImage cap()
{
    // Twice the 61 : 128 proportion, for sharp caps on dense screens.
    QImage image(122, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(4, 4, 114, 248);
    QPainterPath shape;
    shape.addRoundedRect(body, 16, 16);
    QLinearGradient side(body.topLeft(), body.topRight());
    side.setColorAt(0, grey(0.20));
    side.setColorAt(0.25, grey(0.34));
    side.setColorAt(0.6, grey(0.27));
    side.setColorAt(1, grey(0.13));
    p.fillPath(shape, side);
    // Ridges above and below the centre line.
    for (int k = 0; k < 7; ++k) {
        for (double sign : { -1.0, 1.0 }) {
            const double y = 128 + sign * (26 + k * 13);
            p.setPen(QPen(grey(0, 0.45), 4));
            p.drawLine(QPointF(14, y), QPointF(108, y));
            p.setPen(QPen(grey(1, 0.12), 2));
            p.drawLine(QPointF(14, y + 3), QPointF(108, y + 3));
        }
    }
    p.fillRect(QRectF(8, 122, 106, 12), grey(0.96));
    p.strokePath(shape, QPen(grey(0, 0.7), 3));
    return image;
}

QImage knob()
{
    QImage image(224, 224, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(112, 112);
    // Knurled skirt.
    QConicalGradient skirt(c, 90);
    for (int k = 0; k <= 48; ++k)
        skirt.setColorAt(k / 48.0, grey(k % 2 ? 0.16 : 0.26));
    p.setPen(Qt::NoPen);
    p.setBrush(skirt);
    p.drawEllipse(c, 108, 108);
    // Cap with a soft top light.
    QRadialGradient top(c + QPointF(-24, -30), 110);
    top.setColorAt(0, grey(0.42));
    top.setColorAt(0.7, grey(0.22));
    top.setColorAt(1, grey(0.14));
    p.setBrush(top);
    p.drawEllipse(c, 86, 86);
    // The pointer, straight up in the neutral position.
    QPainterPath pointer;
    pointer.addRoundedRect(QRectF(106, 18, 12, 64), 6, 6);
    p.fillPath(pointer, grey(0.97));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    const std::array<std::pair<const char*, QImage>, 4> images { {
        { "panel-single.png", panel(1) },
        { "panel-dual.png", panel(2) },
        { "cap.png", cap() },
        { "knob.png", knob() },
    } };
    for (const auto& [name, image] : images) {
        if (!image.save(out.filePath(QString::fromLatin1(name)), "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
