/*
 * Measures, draws and shortens wrapped text, and makes fonts and labels for the start screen.
 * Measuring, drawing and eliding share layOut(), so a measured height matches what is drawn for
 * the same font, width and gap.
 */
#include "start/StartupText.h"

#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Lays the text out at `width`; calls `line` with each line and its top.
template<class Visit>
double layOut(const QString& text, const QFont& font, double width, double gap, Visit&& line)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    while (true) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        // A tile narrower than its insets yields a negative width; at least 1 keeps the line
        // breaking defined.
        l.setLineWidth(std::max(1.0, width));
        // The gap goes between lines only: three lines of 20 with a gap of 3 take 66, not 69.
        if (!first)
            y += gap;
        first = false;
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    layout.endLayout();
    // Runs once with the finished layout, not once per line. The layout is local, so the callback
    // must not keep it.
    line(layout);
    return std::ceil(y);
}

} // namespace

QFont StartupText::sized(const QFont& base, double pixels, QFont::Weight weight)
{
    QFont f = base;
    // At 96 dpi a pixel is 72 / 96 = 0.75 point, so 14 pixels become 10.5 points.
    f.setPointSizeF(pixels * 0.75);
    f.setWeight(weight);
    return f;
}

QLabel* StartupText::label(QWidget* parent, double pixels, QFont::Weight weight, const QColor& colour)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(sized(l->font(), pixels, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

double StartupText::wrappedHeight(const QString& text, const QFont& font, double width, double gap)
{
    return layOut(text, font, width, gap, [](QTextLayout&) {});
}

// Only the rectangle's top left and width count; its height limits nothing. The returned height
// lets the caller place what follows.
double StartupText::drawWrapped(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                                const QColor& colour, double gap)
{
    return layOut(text, font, rect.width(), gap, [&](QTextLayout& layout) {
        painter.save();
        painter.setPen(colour);
        layout.draw(&painter, rect.topLeft());
        painter.restore();
    });
}

QString StartupText::elideLines(const QString& text, const QFont& font, double width, int lines)
{
    int total = 0;
    int end = 0;
    // Besides returning the line count, this leaves in end the offset just past the last allowed
    // line.
    const auto measure = [&](const QString& t) {
        layOut(t, font, width, 0, [&](QTextLayout& layout) {
            total = layout.lineCount();
            if (lines >= 1 && total >= lines) {
                const QTextLine last = layout.lineAt(lines - 1);
                end = last.textStart() + last.textLength();
            }
        });
        return total;
    };
    // A limit below 1 returns the text uncut. Otherwise measure() has to run before end is read
    // below.
    if (lines < 1 || measure(text) <= lines)
        return text;
    // From the end of the last line that fits, drop characters until the
    // cut text and its ellipsis fit.
    QString cut = text.left(end);
    // If the second of two allowed lines ends at character 40, the first try is 40 characters plus
    // the ellipsis, then 39, and so on. Each pass lays the text out again.
    while (!cut.isEmpty()) {
        const QString shown = cut.trimmed() + QChar(0x2026);
        if (measure(shown) <= lines)
            return shown;
        cut.chop(1);
    }
    // Reached when no shortened text fits, so the ellipsis stands alone.
    return QString(QChar(0x2026));
}
