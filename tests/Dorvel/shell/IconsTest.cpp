/*
 * Renders icons and judges the pictures by their pixels rather than against stored reference
 * images. inkOf boils a picture down to an amount of ink and a colour verdict, and the tests set
 * thresholds on these. One test walks a hand-kept list of names and another the icon table itself,
 * so a symbol newly used by a view has to be added to viewSymbols to be covered by the first. The
 * rest cover the fallback for unknown names, the pixel density and the disabled mode.
 */
#include "look/Icons.h"
#include "look/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every symbol name the views use, as the interface describes them.
const char* const viewSymbols[] = {
    "antenna.radiowaves.left.and.right", "arrow.down.circle", "arrow.down.right.and.arrow.up.left",
    "arrow.down.to.line", "arrow.down.to.line.compact", "arrow.left", "arrow.left.arrow.right", "arrow.right",
    "arrow.triangle.branch", "arrow.up.circle.fill", "arrow.up.right", "arrow.up.to.line", "arrow.uturn.backward",
    "arrow.uturn.down", "arrowtriangle.down.fill", "backward.fill", "books.vertical", "bubble.left.and.bubble.right",
    "cable.connector", "cable.connector.horizontal", "case", "chart.bar.fill", "checkmark", "checkmark.circle.fill",
    "checkmark.square.fill", "chevron.down", "chevron.left", "chevron.right", "chevron.up", "circle", "circle.circle",
    "circle.dotted", "circle.fill", "circle.inset.filled", "circle.lefthalf.filled", "circle.slash", "clock",
    "clock.arrow.circlepath", "desktopcomputer", "doc.badge.gearshape", "doc.badge.plus", "doc.on.clipboard",
    "doc.on.doc", "door.left.hand.open", "ear", "exclamationmark.circle",
    "exclamationmark.circle.fill", "exclamationmark.triangle.fill", "folder", "folder.fill", "forward.fill",
    "gearshape.2", "globe", "guitars", "guitars.fill", "hand.raised", "headphones", "heart", "heart.circle",
    "heart.circle.fill", "hifispeaker", "hifispeaker.2", "hifispeaker.fill", "horn", "horn.fill", "hourglass",
    "info.circle", "lightbulb", "link", "list.bullet", "list.bullet.rectangle", "list.number", "lock.fill",
    "metronome", "metronome.fill", "mic", "mic.fill", "minus", "minus.square.fill", "music.note", "music.note.list",
    "nosign", "opticaldisc", "pause.circle", "pause.fill", "person.wave.2", "person.wave.2.fill", "phone",
    "pianokeys", "pianokeys.inverse", "play.circle", "play.fill", "play.rectangle",
    "point.3.connected.trianglepath.dotted", "power", "questionmark.circle", "questionmark.square",
    "record.circle", "record.circle.fill", "recordingtape", "rectangle.3.group",
    "rectangle.portrait.and.arrow.right", "rectangle.split.3x1", "rectangle.stack", "safari", "server.rack",
    "slash.circle", "slider.horizontal.3", "slider.horizontal.below.rectangle", "slider.vertical.3", "sparkles",
    "speaker.wave.2", "speaker.wave.2.fill", "square", "square.and.arrow.down", "square.and.arrow.up",
    "square.and.pencil", "square.grid.2x2", "square.stack.3d.up", "stop.fill", "tablecells", "timer", "waveform",
    "waveform.badge.exclamationmark", "waveform.path.ecg", "wifi", "wifi.exclamationmark", "wrench.adjustable",
    "wrench.and.screwdriver", "xmark",
};

struct Ink {
    double coverage = 0; // drawn area in whole pixels
    // Starts true and is only ever cleared, so a blank picture keeps it: read it together with
    // coverage.
    bool onlyTint = true;
};

// How much of the image is drawn, and whether every drawn pixel has the
// tint's colour.
Ink inkOf(const QImage& image, const QColor& tint)
{
    Ink ink;
    // ARGB32 keeps colour apart from alpha, so a half-transparent edge pixel can be compared with
    // the tint directly.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            // Faint pixels count by their alpha: five pixels at alpha 51 (0.2 each) add up to one
            // whole pixel.
            ink.coverage += c.alphaF();
            // Colour is too coarse to judge at low alpha once a picture has been premultiplied: a
            // channel of 200 at alpha 10 is stored as 8 and comes back as 204, already outside the
            // tolerance below.
            if (c.alpha() < 128)
                continue;
            if (std::abs(c.red() - tint.red()) > 3 || std::abs(c.green() - tint.green()) > 3
                || std::abs(c.blue() - tint.blue()) > 3)
                ink.onlyTint = false;
        }
    }
    return ink;
}

} // namespace

TEST(Icons, EverySymbolTheViewsUseIsMappedAndDrawsInItsTint)
{
    ASSERT_TRUE(Icons::install()) << "the Breeze icon resource (breeze-icon-theme-rcc) is missing";
    const QColor tint = Theme::accent;
    for (const char* raw : viewSymbols) {
        const QString symbol = QString::fromLatin1(raw);
        // Checked apart from the drawing, because an unmapped name still draws the question mark
        // and would pass the ink checks.
        EXPECT_TRUE(Icons::isMapped(symbol)) << raw << " has no entry";
        const QIcon icon = Icons::icon(symbol, tint);
        ASSERT_FALSE(icon.isNull()) << raw;
        for (int size : { 16, 28 }) {
            const QPixmap pixmap = icon.pixmap(size, size);
            ASSERT_FALSE(pixmap.isNull()) << raw;
            EXPECT_EQ(pixmap.size(), QSize(size, size)) << raw;
            // The floor follows the size: more than 8 whole pixels of ink at 16, more than 14 at
            // 28.
            const Ink ink = inkOf(pixmap.toImage(), tint);
            // A real picture covers at least a stroke across its square.
            EXPECT_GT(ink.coverage, size / 2) << raw << " at " << size << " is (nearly) empty";
            EXPECT_TRUE(ink.onlyTint) << raw;
        }
    }
}

TEST(Icons, TableEntriesAllResolveInTheBundledSet)
{
    ASSERT_TRUE(Icons::install());
    for (const QString& symbol : Icons::symbols()) {
        // An entry may have no theme name; it needs no bundled file then, but must still draw
        // something below.
        if (!Icons::themeName(symbol).isEmpty()) {
            EXPECT_FALSE(Icons::bundledFile(symbol).isEmpty()) << symbol.toStdString() << " → "
                                                               << Icons::themeName(symbol).toStdString();
        }
        const QImage image = Icons::pixmap(symbol, 24, Qt::white).toImage();
        // A low bar, 20 of the 576 pixels in a 24 × 24 square, so thin line icons pass while blank
        // ones fail.
        EXPECT_GT(inkOf(image, Qt::white).coverage, 20) << symbol.toStdString() << " → "
                                                      << Icons::themeName(symbol).toStdString();
    }
}

TEST(Icons, UnknownSymbolsDrawTheQuestionMarkAndHighDensityStaysSharp)
{
    const QImage unknown = Icons::pixmap(QStringLiteral("no.such.symbol"), 24, Qt::white).toImage();
    const QImage question = Icons::pixmap(QStringLiteral("questionmark.square"), 24, Qt::white).toImage();
    EXPECT_EQ(unknown, question);
    // Two blank images would be equal as well, so the shared picture must also hold ink.
    EXPECT_GT(inkOf(unknown, Qt::white).coverage, 24);

    const QPixmap sharp = Icons::pixmap(QStringLiteral("mic.fill"), 24, Qt::white, 2.0);
    // 24 points at a ratio of 2.0 give 48 pixels a side; the ratio kept on the pixmap makes it
    // still take up 24 points when drawn.
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
}

TEST(Icons, DisabledIconsAreFainter)
{
    const QIcon icon = Icons::icon(QStringLiteral("power"), Qt::white);
    const QImage normal = icon.pixmap(24, 24, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(24, 24, QIcon::Disabled).toImage();
    // The highest alpha is taken, not the average, so a single pixel at half strength or more
    // fails the test.
    int strongest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            strongest = std::max(strongest, qAlpha(disabled.pixel(x, y)));
    EXPECT_LT(strongest, 128);
    // Shows that the faintness comes from the disabled mode and not from a symbol that hardly
    // draws at all.
    EXPECT_GT(inkOf(normal, Qt::white).coverage, 24);
}
