#include "look/Icons.h"
#include "look/InstrumentGlyphs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QResource>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Where the resource file is mounted and where bundledFiles() walks. The light set is mounted here
// too when the dark one isn't found, so the rest of the code needn't know which was loaded.
const QString themeRoot = QStringLiteral("/icons/breeze-dark");
// Has to equal the last part of themeRoot: Qt looks for a theme as a directory of this name under
// a search path, here ":/icons".
const QString bundledThemeName = QStringLiteral("breeze-dark");

// Symbol name → Breeze icon name. Where Breeze has no picture of the thing
// (instruments, a door, a horn) the entry names the nearest one.
const QHash<QString, QString>& table()
{
    // Several symbols may share a picture, as "mic" and "mic.fill" do. A key belongs either here
    // or in drawnShapes(), not in both: the drawn shape would win, and symbols() would list the
    // name twice.
    static const QHash<QString, QString> map {
        // navigation and arrows
        { QStringLiteral("chevron.down"), QStringLiteral("go-down") },
        { QStringLiteral("chevron.up"), QStringLiteral("go-up") },
        { QStringLiteral("chevron.left"), QStringLiteral("go-previous") },
        { QStringLiteral("chevron.right"), QStringLiteral("go-next") },
        { QStringLiteral("arrow.left"), QStringLiteral("arrow-left") },
        { QStringLiteral("arrow.right"), QStringLiteral("arrow-right") },
        { QStringLiteral("arrow.left.arrow.right"), QStringLiteral("exchange-positions") },
        { QStringLiteral("arrow.up.right"), QStringLiteral("document-export") },
        { QStringLiteral("arrow.down.circle"), QStringLiteral("download") },
                { QStringLiteral("arrow.down.to.line"), QStringLiteral("go-bottom") },
        { QStringLiteral("arrow.down.to.line.compact"), QStringLiteral("go-bottom") },
        { QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top") },
        { QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("zoom-fit-best") },
        { QStringLiteral("arrow.triangle.branch"), QStringLiteral("vcs-branch") },
        { QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo") },
        { QStringLiteral("arrow.uturn.down"), QStringLiteral("edit-redo") },
                // transport
        { QStringLiteral("backward.fill"), QStringLiteral("media-skip-backward") },
        { QStringLiteral("forward.fill"), QStringLiteral("media-skip-forward") },
        { QStringLiteral("play.fill"), QStringLiteral("media-playback-start") },
        { QStringLiteral("play.circle"), QStringLiteral("media-playback-start") },
        { QStringLiteral("play.rectangle"), QStringLiteral("multimedia-player") },
        { QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause") },
        { QStringLiteral("pause.circle"), QStringLiteral("media-playback-pause") },
        { QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop") },
        { QStringLiteral("record.circle"), QStringLiteral("media-record") },
        { QStringLiteral("record.circle.fill"), QStringLiteral("media-record") },
        // marks and states
        { QStringLiteral("checkmark"), QStringLiteral("checkmark") },
                                        { QStringLiteral("minus"), QStringLiteral("list-remove") },
                        { QStringLiteral("circle.fill"), QStringLiteral("media-record") },
        { QStringLiteral("circle.circle"), QStringLiteral("media-optical") },
                { QStringLiteral("circle.inset.filled"), QStringLiteral("media-optical") },
                { QStringLiteral("circle.slash"), QStringLiteral("dialog-cancel") },
        { QStringLiteral("slash.circle"), QStringLiteral("dialog-cancel") },
        { QStringLiteral("nosign"), QStringLiteral("dialog-cancel") },
                                { QStringLiteral("info.circle"), QStringLiteral("dialog-information") },
        { QStringLiteral("questionmark.circle"), QStringLiteral("help-about") },
        { QStringLiteral("questionmark.square"), QStringLiteral("question") },
        { QStringLiteral("heart"), QStringLiteral("love") },
        { QStringLiteral("heart.circle"), QStringLiteral("love") },
        { QStringLiteral("heart.circle.fill"), QStringLiteral("love") },
        { QStringLiteral("lock.fill"), QStringLiteral("object-locked") },
        { QStringLiteral("sparkles"), QStringLiteral("tools-wizard") },
        { QStringLiteral("lightbulb"), QStringLiteral("games-hint") },
        { QStringLiteral("power"), QStringLiteral("system-shutdown") },
        { QStringLiteral("link"), QStringLiteral("link") },
        // time
        { QStringLiteral("clock"), QStringLiteral("clock") },
        { QStringLiteral("clock.arrow.circlepath"), QStringLiteral("view-history") },
        { QStringLiteral("hourglass"), QStringLiteral("chronometer") },
        { QStringLiteral("timer"), QStringLiteral("chronometer") },
        { QStringLiteral("metronome"), QStringLiteral("chronometer-lap") },
        { QStringLiteral("metronome.fill"), QStringLiteral("chronometer-lap") },
        // documents and files
        { QStringLiteral("folder"), QStringLiteral("folder") },
        { QStringLiteral("folder.fill"), QStringLiteral("folder-open") },
        { QStringLiteral("doc.badge.gearshape"), QStringLiteral("document-properties") },
        { QStringLiteral("doc.badge.plus"), QStringLiteral("document-new") },
        { QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy") },
        { QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste") },
        { QStringLiteral("square.and.arrow.down"), QStringLiteral("document-save") },
        { QStringLiteral("square.and.arrow.up"), QStringLiteral("document-export") },
        { QStringLiteral("square.and.pencil"), QStringLiteral("document-edit") },
        { QStringLiteral("books.vertical"), QStringLiteral("bookmarks") },
        { QStringLiteral("list.bullet"), QStringLiteral("format-list-unordered") },
        { QStringLiteral("list.number"), QStringLiteral("format-list-ordered") },
        { QStringLiteral("list.bullet.rectangle"), QStringLiteral("view-list-details") },
        { QStringLiteral("tablecells"), QStringLiteral("insert-table") },
        // layout
        { QStringLiteral("square.grid.2x2"), QStringLiteral("view-list-icons") },
        { QStringLiteral("square.stack.3d.up"), QStringLiteral("dialog-layers") },
        { QStringLiteral("rectangle.stack"), QStringLiteral("dialog-layers") },
        { QStringLiteral("rectangle.3.group"), QStringLiteral("view-split-top-bottom") },
        { QStringLiteral("rectangle.split.3x1"), QStringLiteral("view-split-left-right") },
        { QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("system-log-out") },
        { QStringLiteral("door.left.hand.open"), QStringLiteral("system-log-out") },
        // mixing
        { QStringLiteral("slider.horizontal.3"), QStringLiteral("configure") },
        { QStringLiteral("slider.vertical.3"), QStringLiteral("view-media-equalizer") },
        { QStringLiteral("slider.horizontal.below.rectangle"), QStringLiteral("view-media-playlist") },
        { QStringLiteral("waveform"), QStringLiteral("view-media-visualization") },
        { QStringLiteral("waveform.path.ecg"), QStringLiteral("office-chart-line") },
        { QStringLiteral("waveform.badge.exclamationmark"), QStringLiteral("dialog-warning") },
        { QStringLiteral("chart.bar.fill"), QStringLiteral("office-chart-bar") },
        { QStringLiteral("speaker.wave.2"), QStringLiteral("audio-volume-high") },
        { QStringLiteral("speaker.wave.2.fill"), QStringLiteral("audio-volume-high") },
        { QStringLiteral("hifispeaker"), QStringLiteral("speaker") },
        { QStringLiteral("hifispeaker.fill"), QStringLiteral("speaker") },
        { QStringLiteral("hifispeaker.2"), QStringLiteral("speaker") },
        { QStringLiteral("mic"), QStringLiteral("audio-input-microphone") },
        { QStringLiteral("mic.fill"), QStringLiteral("audio-input-microphone") },
        { QStringLiteral("headphones"), QStringLiteral("audio-headphones") },
        { QStringLiteral("ear"), QStringLiteral("audio-headphones") },
        { QStringLiteral("person.wave.2"), QStringLiteral("im-user") },
        { QStringLiteral("person.wave.2.fill"), QStringLiteral("im-user") },
        { QStringLiteral("hand.raised"), QStringLiteral("hand") },
        { QStringLiteral("music.note"), QStringLiteral("music-note-16th") },
        { QStringLiteral("music.note.list"), QStringLiteral("view-media-playlist") },
        { QStringLiteral("guitars"), QStringLiteral("view-media-track") },
        { QStringLiteral("guitars.fill"), QStringLiteral("view-media-track") },
        { QStringLiteral("horn"), QStringLiteral("irc-voice") },
        { QStringLiteral("horn.fill"), QStringLiteral("irc-voice") },
        { QStringLiteral("pianokeys"), QStringLiteral("input-keyboard") },
        { QStringLiteral("pianokeys.inverse"), QStringLiteral("input-keyboard") },
        // devices and network
        { QStringLiteral("opticaldisc"), QStringLiteral("media-optical") },
        { QStringLiteral("recordingtape"), QStringLiteral("media-record") },
        { QStringLiteral("case"), QStringLiteral("package") },
        { QStringLiteral("desktopcomputer"), QStringLiteral("computer") },
        { QStringLiteral("phone"), QStringLiteral("phone") },
        { QStringLiteral("server.rack"), QStringLiteral("network-server") },
        { QStringLiteral("cable.connector"), QStringLiteral("network-wired") },
        { QStringLiteral("cable.connector.horizontal"), QStringLiteral("network-wired") },
        { QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("distribute-graph") },
        { QStringLiteral("network"), QStringLiteral("network-workgroup") },
        { QStringLiteral("wifi"), QStringLiteral("network-wireless") },
        { QStringLiteral("wifi.exclamationmark"), QStringLiteral("network-wireless-disconnected") },
        { QStringLiteral("antenna.radiowaves.left.and.right"), QStringLiteral("network-wireless-hotspot") },
        { QStringLiteral("globe"), QStringLiteral("globe") },
        { QStringLiteral("safari"), QStringLiteral("internet-services") },
        { QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("dialog-messages") },
        // tools
        { QStringLiteral("gearshape.2"), QStringLiteral("emblem-system-symbolic") },
        { QStringLiteral("paperplane"), QStringLiteral("mail-send") },
        { QStringLiteral("wrench.adjustable"), QStringLiteral("tools") },
        { QStringLiteral("wrench.and.screwdriver"), QStringLiteral("tools") },
    };
    return map;
}

// Must itself be a key of table(), because breezeName() looks up its picture there for names it
// doesn't know.
const QString unknownSymbol = QStringLiteral("questionmark.square");

// Plain geometric symbols are drawn here: Breeze has no outline circle or
// square, and its filled marks are coloured badges whose inner sign would
// vanish under the tint.
enum class Shape {
    circle,
    circleDotted,
    circleLeftHalf,
    square,
    checkSquare,
    minusSquare,
    checkCircle,
    arrowUpCircle,
    exclamationCircle,
    exclamationCircleFill,
    exclamationTriangle,
    triangleDown,
    xmark,
};

const QHash<QString, Shape>& drawnShapes()
{
    // A new shape needs a row here, an enumerator and a case in drawShape(); that switch has no
    // default, so a shape without a case would come out fully transparent.
    static const QHash<QString, Shape> map {
        { QStringLiteral("circle"), Shape::circle },
        { QStringLiteral("circle.dotted"), Shape::circleDotted },
        { QStringLiteral("circle.lefthalf.filled"), Shape::circleLeftHalf },
        { QStringLiteral("square"), Shape::square },
        { QStringLiteral("checkmark.square.fill"), Shape::checkSquare },
        { QStringLiteral("minus.square.fill"), Shape::minusSquare },
        { QStringLiteral("checkmark.circle.fill"), Shape::checkCircle },
        { QStringLiteral("arrow.up.circle.fill"), Shape::arrowUpCircle },
        { QStringLiteral("exclamationmark.circle"), Shape::exclamationCircle },
        { QStringLiteral("exclamationmark.circle.fill"), Shape::exclamationCircleFill },
        { QStringLiteral("exclamationmark.triangle.fill"), Shape::exclamationTriangle },
        { QStringLiteral("arrowtriangle.down.fill"), Shape::triangleDown },
        { QStringLiteral("xmark"), Shape::xmark },
    };
    return map;
}

// Draws a shape in black into the square centred in `box`; the caller tints
// it. Marks inside filled shapes are cut out, so they show the background.
void drawShape(QPainter& p, const QRectF& box, Shape shape)
{
    // The drawing stays square and centred in an oblong box: 32 by 20 gives side 20, with r
    // starting at x = 6, y = 0.
    const qreal side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Lines scale with the icon but stay at least one pixel wide: side 22 gives 1.87, while side
    // 10 would give 0.85 and is raised to 1.
    const qreal stroke = std::max<qreal>(1.0, side * 0.085);
    // A margin of a tenth on each side leaves 17.6 of 22 pixels for the body.
    const QRectF body = r.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
    // Maps fractions of the square to painter coordinates, so at(0.5, 0.5) is the centre at every
    // size.
    const auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * side, r.top() + y * side); };
    QPen pen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Clear mode wipes pixels back to transparent wherever the callback draws, whatever its pen
    // colour. The later tint colours only what has alpha, so the wiped mark stays a hole. Saving
    // and restoring keeps the mode and the callback's pen from leaking into later drawing.
    const auto cut = [&](const std::function<void()>& draw) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        draw();
        p.restore();
    };
    // Takes the width as a fraction of the side and, unlike stroke, has no lower bound.
    const auto markPen = [&](qreal width) { return QPen(Qt::black, side * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); };
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (shape) {
    case Shape::circle:
        // A pen is centred on its path, so the ellipse is pulled in by half a stroke to keep its
        // outer edge on the edge of body.
        p.drawEllipse(body.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
        break;
    case Shape::circleDotted: {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const qreal radius = body.width() / 2 - stroke / 2;
        // Twelve dots in steps of M_PI / 6, or 30 degrees, starting at the right; each has a
        // radius of 0.6 strokes.
        for (int i = 0; i < 12; ++i) {
            const qreal angle = i * M_PI / 6;
            p.drawEllipse(body.center() + QPointF(std::cos(angle), std::sin(angle)) * radius, stroke * 0.6, stroke * 0.6);
        }
        break;
    }
    case Shape::circleLeftHalf: {
        const QRectF ring = body.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        p.drawEllipse(ring);
        p.setBrush(Qt::black);
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // starting at 90 and sweeping 180 degrees fills the left half.
        p.drawPie(ring, 90 * 16, 180 * 16);
        break;
    }
    case Shape::square:
        p.drawRoundedRect(body.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), side * 0.14, side * 0.14);
        break;
    case Shape::checkSquare:
    case Shape::minusSquare:
        // Without a pen the fill ends exactly at body; an outline would widen it by half a stroke.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(body, side * 0.16, side * 0.16);
        cut([&] {
            p.setPen(markPen(0.1));
            if (shape == Shape::checkSquare)
                p.drawPolyline(QPolygonF({ at(0.3, 0.52), at(0.44, 0.66), at(0.7, 0.36) }));
            else
                p.drawLine(at(0.3, 0.5), at(0.7, 0.5));
        });
        break;
    case Shape::checkCircle:
    case Shape::arrowUpCircle:
    case Shape::exclamationCircleFill:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(body);
        cut([&] {
            p.setPen(markPen(0.1));
            if (shape == Shape::checkCircle) {
                p.drawPolyline(QPolygonF({ at(0.31, 0.52), at(0.45, 0.65), at(0.69, 0.38) }));
            } else if (shape == Shape::arrowUpCircle) {
                p.drawLine(at(0.5, 0.7), at(0.5, 0.31));
                p.drawPolyline(QPolygonF({ at(0.34, 0.45), at(0.5, 0.3), at(0.66, 0.45) }));
            } else {
                p.drawLine(at(0.5, 0.29), at(0.5, 0.55));
                // With a round cap a point becomes a dot as wide as the pen, here a tenth of the
                // side.
                p.drawPoint(at(0.5, 0.71));
            }
        });
        break;
    case Shape::exclamationCircle:
        p.drawEllipse(body.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
        // This circle is not filled, so the mark is drawn as ink instead of being cut out.
        p.setPen(markPen(0.09));
        p.drawLine(at(0.5, 0.3), at(0.5, 0.55));
        p.drawPoint(at(0.5, 0.7));
        break;
    case Shape::exclamationTriangle: {
        QPainterPath triangle;
        triangle.moveTo(at(0.5, 0.1));
        triangle.lineTo(at(0.93, 0.87));
        triangle.lineTo(at(0.07, 0.87));
        triangle.closeSubpath();
        // Stroking the filled path with round joins softens the corners and widens the triangle by
        // half a stroke, which is why its points keep some distance from the edge of the square.
        p.setPen(QPen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::black);
        p.drawPath(triangle);
        cut([&] {
            p.setPen(markPen(0.09));
            p.drawLine(at(0.5, 0.38), at(0.5, 0.6));
            p.drawPoint(at(0.5, 0.74));
        });
        break;
    }
    case Shape::triangleDown: {
        QPainterPath triangle;
        triangle.moveTo(at(0.18, 0.32));
        triangle.lineTo(at(0.82, 0.32));
        triangle.lineTo(at(0.5, 0.72));
        triangle.closeSubpath();
        p.setPen(QPen(Qt::black, stroke * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::black);
        p.drawPath(triangle);
        break;
    }
    case Shape::xmark:
        p.setPen(markPen(0.1));
        p.drawLine(at(0.22, 0.22), at(0.78, 0.78));
        p.drawLine(at(0.78, 0.22), at(0.22, 0.78));
        break;
    }
}

// The bundled set: the dark Breeze variant first (light glyphs for the dark
// interface, though every icon is tinted anyway), the light one otherwise.
QString breezeResourceFile()
{
    // All data directories are searched for the dark file before the light one is tried, so a dark
    // set in a later directory beats a light set in an earlier one.
    for (const char* relative : { "icons/breeze-dark/breeze-icons-dark.rcc", "icons/breeze/breeze-icons.rcc" }) {
        const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(relative));
        if (!found.isEmpty())
            return found;
    }
    // The empty path makes Icons::install report failure.
    return {};
}

// Icon name → its file in the bundled set, walked once from the registered
// resource. Only the small monochrome contexts are taken; Breeze draws those
// as symbols. The drawing made for 22 pixels is preferred: it is scaled as
// a vector to whatever size a view asks for.
const QHash<QString, QString>& bundledFiles()
{
    // The lambda runs once; if the set can't be installed, the empty result is kept for the rest
    // of the run.
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> out;
        // Registration has to come first, because the paths under themeRoot don't exist until
        // then.
        if (!Icons::install())
            return out;
        const QDir root(QLatin1Char(':') + themeRoot);
        const QStringList contexts { QStringLiteral("actions"), QStringLiteral("status"), QStringLiteral("devices"),
                                     QStringLiteral("places"), QStringLiteral("emblems") };
        // Size is the outer loop, so it outranks context: a name found in both devices/22 and
        // actions/16 is taken from devices/22. Within one size the earlier context wins.
        for (const char* size : { "22", "16", "32", "24", "symbolic" }) {
            for (const QString& context : contexts) {
                // Builds paths such as ":/icons/breeze-dark/actions/22"; combinations the set
                // lacks are skipped.
                const QDir dir(root.filePath(context + QLatin1Char('/') + QLatin1String(size)));
                if (!dir.exists())
                    continue;
                for (const QFileInfo& file : dir.entryInfoList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name)) {
                    // The first file found under a name stays. completeBaseName() drops only the
                    // last suffix, so an icon name with dots in it remains whole.
                    if (!out.contains(file.completeBaseName()))
                        out.insert(file.completeBaseName(), file.filePath());
                }
            }
        }
        return out;
    }();
    return files;
}

// A glyph drawn when the bundled set is missing: a rounded frame with the
// first letter of the symbol's name, so a button still shows something.
void drawStandIn(QPainter& p, const QRectF& box, const QString& symbol)
{
    const qreal side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPen pen(Qt::black, std::max<qreal>(1.0, side / 12.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1), side * 0.18, side * 0.18);
    QFont font = p.font();
    // Half the side, so 11 pixels at 22, but at least 6, which also keeps the size positive for
    // tiny boxes.
    font.setPixelSize(std::max(6, int(side * 0.5)));
    font.setBold(true);
    p.setFont(font);
    // "wifi" shows a "W"; an empty name leaves just the frame.
    p.drawText(r, Qt::AlignCenter, symbol.left(1).toUpper());
}

// Draws the base icon (or the stand-in) and paints `colour` through its
// shape, so every icon takes the colour its view asks for.
class TintedEngine : public QIconEngine {
public:
    TintedEngine(QIcon base, QString symbol, QColor colour)
        : base_(std::move(base)), symbol_(std::move(symbol)), colour_(std::move(colour))
    {
        // The shape is looked up once here and not at every paint. The lookup has to use symbol_,
        // because the parameter has been moved from by now.
        const auto shape = drawnShapes().constFind(symbol_);
        if (shape != drawnShapes().constEnd())
            shape_ = *shape;
    }

    // Renders in device pixels and marks the pixmap with their ratio, so icons stay sharp on dense
    // displays: a 22 by 22 rectangle at ratio 2 is drawn as 44 by 44.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // toSize() rounds, so 22 at ratio 1.25 becomes 28 rather than 27.5; drawing into rect
        // takes up the difference.
        painter->drawPixmap(rect, render((QSizeF(rect.size()) * dpr).toSize(), dpr, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // No ratio is passed in here, so the size counts as plain pixels.
        return render(size, 1.0, mode, state);
    }

    // `size` is already in device pixels here.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return render(size, scale, mode, state);
    }

    // The drawing can be made at whatever size is asked for, so the request is granted as it is.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // The caller owns the new engine; its constructor works out shape_ again from the symbol.
    QIconEngine* clone() const override { return new TintedEngine(base_, symbol_, colour_); }
    QString key() const override { return QStringLiteral("DorvelTinted"); }
    bool isNull() override { return false; }

private:
    // Views repaint their icons often; a rendering is kept in the shared
    // pixmap cache under everything that shapes it.
    QPixmap render(const QSize& device, qreal dpr, QIcon::Mode mode, QIcon::State state) const
    {
        // White "mic" at 44 by 44, ratio 2, in normal mode and off state gives
        // "dorvel-icon:mic:ffffffff:44x44:2:0:1". base_ is left out because the symbol determines
        // it. Anything new that changes the drawing has to go into the key, or pixmaps drawn under
        // other conditions would be returned.
        const QString key = QStringLiteral("dorvel-icon:%1:%2:%3x%4:%5:%6:%7")
                                .arg(symbol_)
                                .arg(colour_.rgba(), 8, 16)
                                .arg(device.width())
                                .arg(device.height())
                                .arg(dpr)
                                .arg(int(mode))
                                .arg(int(state));
        QPixmap out;
        if (QPixmapCache::find(key, &out))
            return out;
        out = draw(device, dpr, mode, state);
        // The cache may drop entries when it fills up; a miss then only costs another drawing.
        QPixmapCache::insert(key, out);
        return out;
    }

    QPixmap draw(const QSize& device, qreal dpr, QIcon::Mode mode, QIcon::State state) const
    {
        // An empty size would give a null pixmap, which a QPainter can't draw on; 0 by 0 becomes
        // one transparent pixel instead.
        QPixmap out(device.expandedTo(QSize(1, 1)));
        out.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is altered and returned. The
            // pixmap's ratio is still 1 while drawing, so box is in plain pixels.
            QPainter p(&out);
            p.setRenderHint(QPainter::Antialiasing);
            const QRect box(QPoint(0, 0), device);
            // The order matters: a glyph symbol without a row in table() has the question mark as
            // its base icon, so InstrumentGlyphs has to be asked before base_. The base is painted
            // in normal mode because the disabled look is added below and would otherwise come on
            // top of the icon's own dimming.
            if (shape_)
                drawShape(p, box, *shape_);
            else if (InstrumentGlyphs::has(symbol_))
                InstrumentGlyphs::draw(p, box, symbol_);
            else if (!base_.isNull())
                base_.paint(&p, box, Qt::AlignCenter, QIcon::Normal, state);
            else
                drawStandIn(p, box, symbol_);
            // SourceIn keeps the alpha of what was drawn and replaces its colours, so the fill
            // shows only inside the shape and smoothed edges stay smooth.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor c = colour_;
            // Disabled icons keep 40 percent of the colour's alpha: 1.0 becomes 0.4, and 0.5
            // becomes 0.2. Active and selected icons look the same as normal ones.
            if (mode == QIcon::Disabled)
                c.setAlphaF(c.alphaF() * 0.4f);
            p.fillRect(box, c);
        }
        // Set last, since a ratio set before painting would make the painter scale everything, box
        // included.
        out.setDevicePixelRatio(dpr);
        return out;
    }

    // Null for drawn shapes and for symbols whose file wasn't found in the bundled set.
    QIcon base_;
    QString symbol_;
    QColor colour_;
    // Empty unless the symbol is in drawnShapes(); when set, it takes precedence over the other
    // sources.
    std::optional<Shape> shape_;
};

// The Breeze icon name of a symbol; the question mark for names without
// entry, nothing for drawn shapes.
QString breezeName(const QString& symbol)
{
    // The empty result tells baseIcon() to skip the file lookup, as for "xmark".
    if (drawnShapes().contains(symbol))
        return {};
    // value() gives an empty string for a missing key: "mic" yields "audio-input-microphone",
    // while a name in neither table yields "question".
    const QString name = table().value(symbol);
    return name.isEmpty() ? table().value(unknownSymbol) : name;
}

// The untinted Breeze icon of a symbol, built once per icon name.
QIcon baseIcon(const QString& symbol)
{
    static QMutex mutex;
    // Keyed by Breeze name, so "guitars" and "guitars.fill" share one icon. It is read and written
    // only while the mutex is held.
    static QHash<QString, QIcon> cache;
    const QString name = breezeName(symbol);
    if (name.isEmpty())
        return {};
    // Taken only now, since breezeName() reads constant tables. bundledFiles() runs under this
    // lock, so it must not call back into baseIcon(): the mutex isn't recursive.
    QMutexLocker lock(&mutex);
    const auto hit = cache.constFind(name);
    if (hit != cache.constEnd())
        return *hit;
    QIcon icon;
    const QString path = bundledFiles().value(name);
    if (!path.isEmpty())
        icon.addFile(path);
    cache.insert(name, icon);
    return icon;
}

} // namespace

bool Icons::install()
{
    // The first call does the work and later calls return its result, so a failure is final for
    // the process even if the file turns up afterwards.
    static const bool installed = [] {
        const QString file = breezeResourceFile();
        if (file.isEmpty() || !QResource::registerResource(file, themeRoot))
            return false;
        // The bundled path is added behind the existing ones, so themes installed on the system
        // can still be found.
        QStringList paths = QIcon::themeSearchPaths();
        if (!paths.contains(QStringLiteral(":/icons")))
            paths.append(QStringLiteral(":/icons"));
        QIcon::setThemeSearchPaths(paths);
        // Only the fallback name is set: QIcon::fromTheme still prefers the current theme and
        // turns to the bundled set for names it lacks.
        QIcon::setFallbackThemeName(bundledThemeName);
        return true;
    }();
    return installed;
}

QIcon Icons::icon(const QString& symbol, const QColor& colour)
{
    // QIcon takes ownership of the engine. Nothing is rendered until the icon is painted or asked
    // for a pixmap.
    return QIcon(new TintedEngine(baseIcon(symbol), symbol, colour));
}

QPixmap Icons::pixmap(const QString& symbol, int size, const QColor& colour, qreal devicePixelRatio)
{
    // The size is in logical pixels: 16 at ratio 2 gives a pixmap of 32 by 32 that is still laid
    // out as 16 wide.
    return icon(symbol, colour).pixmap(QSize(size, size), devicePixelRatio);
}

QString Icons::themeName(const QString& symbol)
{
    // Unlike breezeName(), this doesn't substitute the question mark: unknown names and drawn
    // shapes both give an empty string.
    return table().value(symbol);
}

bool Icons::isMapped(const QString& symbol)
{
    // InstrumentGlyphs isn't consulted, so a name known only there counts as unmapped here.
    return table().contains(symbol) || drawnShapes().contains(symbol);
}

QString Icons::bundledFile(const QString& symbol)
{
    const QString name = table().value(symbol);
    // Empty in three cases: the symbol has no row in table(), the set isn't installed, or the set
    // has no file of that name in the folders walked.
    return name.isEmpty() ? QString() : bundledFiles().value(name);
}

QStringList Icons::symbols()
{
    // No name is in both tables, so the joined list has no duplicates. QHash keeps no fixed order,
    // hence the sort.
    QStringList names = table().keys() + drawnShapes().keys();
    names.sort();
    return names;
}
