/*
 * Measures and draws a readout as a chain of runs, each set in either the digit font or the
 * smaller letter font. The text is first split into runs; width() adds up their advances, and
 * draw() uses that sum to find its starting x before it paints run after run. Both go through the
 * same split and the same two fonts, so the measured width and the drawn text agree.
 */
#include "controls/ReadoutText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct ReadoutRun {
    QString text;
    bool letters = false;
};

// Splits at each change between o and other characters, then joins neighbouring runs that use the
// digit font. "-oo" gives "-" and "oo", while "off" is split into "o" and "ff" and comes back as
// one run.
std::vector<ReadoutRun> readoutRuns(const QString& text)
{
    std::vector<ReadoutRun> runs;
    for (const QChar c : text) {
        const bool letter = c == QLatin1Char('o');
        if (runs.empty() || runs.back().letters != letter)
            runs.push_back({ QString(), letter });
        runs.back().text += c;
    }
    // Only the mark of minus infinity; an o inside a word stays as it is.
    std::vector<ReadoutRun> merged;
    for (ReadoutRun& run : runs) {
        // Exactly two letters count: a single o or a row of three falls back to the digit font.
        run.letters = run.letters && run.text == QLatin1String("oo");
        if (!merged.empty() && !merged.back().letters && !run.letters)
            merged.back().text += run.text;
        else
            merged.push_back(std::move(run));
    }
    return merged;
}

} // namespace

QFont ReadoutText::letterFont(const QFont& digits)
{
    // A font sized in points reports a pixel size of -1, so the unit in use is the one scaled: 20
    // pixels become 16. The floor of 1 keeps the pixel size valid.
    QFont f = digits;
    if (digits.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(digits.pixelSize() * 0.8))));
    else
        f.setPointSizeF(digits.pointSizeF() * 0.8);
    f.setWeight(QFont::Normal);
    return f;
}

qreal ReadoutText::width(const QString& text, const QFont& digits)
{
    const QFontMetricsF digitMetrics(digits);
    const QFontMetricsF letterMetrics(letterFont(digits));
    qreal w = 0;
    for (const ReadoutRun& run : readoutRuns(text))
        w += (run.letters ? letterMetrics : digitMetrics).horizontalAdvance(run.text);
    return w;
}

void ReadoutText::draw(QPainter& p, const QRectF& box, const QString& text, const QFont& digits,
                       Qt::Alignment alignment)
{
    const QFontMetricsF metrics(digits);
    const QFont letters = letterFont(digits);
    const QFontMetricsF letterMetrics(letters);
    const qreal total = width(text, digits);
    // Stays at the left edge for an alignment that is neither centred nor right.
    qreal x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.center().x() - total / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - total;
    // One baseline for both faces: that of the digits, centred in the box.
    const qreal baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    p.save();
    for (const ReadoutRun& run : readoutRuns(text)) {
        p.setFont(run.letters ? letters : digits);
        p.drawText(QPointF(x, baseline), run.text);
        x += (run.letters ? letterMetrics : metrics).horizontalAdvance(run.text);
    }
    p.restore();
}
