/*
 * Draws a button as a picture, an optional status dot and an optional caption, and keeps its fixed
 * size in step with them. The setters for visible state drop an equal value, otherwise store it
 * and go through changed(), which resizes and repaints; setMarks() only republishes the test
 * marks. Painting asks picture() for a bitmap, which comes from a cache shared by the whole
 * process, and falls back to a tinted symbol in an outlined square.
 */
#include "topbar/ToolFace.h"

#include "look/Icons.h"
#include "topbar/BarFonts.h"
#include "look/TestMark.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double faceHeight = 46;
constexpr double pictureSide = 30;
constexpr double symbolSquare = 65.0 / 3.0;
constexpr int symbolSize = 14;
// The caption starts 33 below the top of the tile, which leaves it 46 - 33 = 13 of height.
constexpr double captionTop = pictureSide + 3;

QString& imageFolder()
{
    // Built on first use, so it does not depend on the order in which static objects of different
    // files are set up.
    static QString folder = QStringLiteral(":/dorvel/xicons");
    return folder;
}

QHash<QString, QImage>& imageCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// A soft glow under a status dot, the colour fading out over `radius`.
void glow(QPainter& p, const QPointF& centre, double inner, double radius, QColor colour, double opacity)
{
    QRadialGradient g(centre, inner + radius);
    QColor c = colour;
    c.setAlphaF(float(opacity));
    // Two stops of the same colour keep the middle solid before the fade begins. With inner 4 and
    // radius 3 the gradient spans 7, so it fades from 4/7, about 0.57, to the rim.
    g.setColorAt(0, c);
    g.setColorAt(inner / (inner + radius), c);
    c.setAlphaF(0);
    g.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, inner + radius, inner + radius);
}

} // namespace

const QColor ToolFace::grey = QColor::fromRgbF(0.47843137254901963f, 0.49019607843137253f, 0.5058823529411764f);
const QColor ToolFace::cyan = QColor::fromRgbF(0.25882352941176473f, 0.9490196078431372f, 0.9098039215686274f);

ToolFace::ToolFace(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
    , title_(title)
{
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint the button when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
    updateMarks();
    changed();
}

void ToolFace::setSymbol(const QString& symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    changed();
}

void ToolFace::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    updateMarks();
    changed();
}

void ToolFace::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    changed();
}

void ToolFace::setXicon(const std::optional<QString>& xicon)
{
    if (xicon == xicon_)
        return;
    xicon_ = xicon;
    changed();
}

void ToolFace::setDot(const std::optional<QColor>& dot)
{
    if (dot == dot_)
        return;
    dot_ = dot;
    changed();
}

void ToolFace::setFaceLayout(const ToolFaceLayout& layout)
{
    if (layout == layout_)
        return;
    layout_ = layout;
    changed();
}

void ToolFace::setMarks(const QStringList& marks)
{
    marks_ = marks;
    // Marks alter neither size nor pixels, so changed() is not needed.
    updateMarks();
}

void ToolFace::updateMarks()
{
    // Starts again from marks_, so captions of earlier titles do not pile up in the list.
    QStringList all = marks_;
    if (!title_.isEmpty())
        all.append(QStringLiteral("caption-tool ") + title_);
    TestMark::set(this, all);
}

void ToolFace::changed()
{
    const QSize size = sizeHint();
    // A new face may happen to have the right size without being fixed to it, so the minimum is
    // compared too. When both match, as after a mere change of light, the layout around it is left
    // alone.
    if (size != this->size() || minimumSize() != size)
        setFixedSize(size);
    update();
}

QSize ToolFace::sizeHint() const
{
    // The layout's width counts only with a caption; a bare picture is 34 wide whatever the row
    // uses.
    const double width = title_.isEmpty() ? 34 : layout_.width;
    return QSize(int(std::lround(width)), int(faceHeight));
}

std::optional<QString> ToolFace::pictureName() const
{
    if (!xicon_)
        return std::nullopt;
    return *xicon_ + (lit_ ? QStringLiteral("-on") : QStringLiteral("-off"));
}

QImage ToolFace::picture() const
{
    const std::optional<QString> name = pictureName();
    return name ? image(*name) : QImage();
}

QImage ToolFace::image(const QString& name)
{
    QHash<QString, QImage>& cache = imageCache();
    const auto hit = cache.constFind(name);
    if (hit != cache.constEnd())
        return *hit;
    const QString path = imageFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QFileInfo::exists(path))
        return QImage();
    QImage loaded(path);
    if (loaded.isNull())
        return QImage();
    // Reached only after a good load, which is what keeps misses out of the cache.
    cache.insert(name, loaded);
    return loaded;
}

void ToolFace::setImageFolder(const QString& folder)
{
    // The cache is keyed by name without the folder, so set the folder before the names in
    // question are first loaded.
    imageFolder() = folder;
}

void ToolFace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A plain button shows its press by fading a little.
    if (isDown())
        p.setOpacity(0.7);
    // Kept so that the press fade and the disabled dimming multiply, and so that the dot can
    // return to the former alone.
    const double baseOpacity = p.opacity();

    const bool enabled = isEnabled();
    const double captionH = title_.isEmpty() ? 0 : faceHeight - captionTop;
    const double stackH = title_.isEmpty() ? pictureSide : faceHeight;
    // With a caption the stack fills the 46 and top is 0; without one the picture is centred, at
    // (46 - 30) / 2 = 8.
    const double top = (height() - stackH) / 2.0;
    const QRectF frame((width() - pictureSide) / 2.0, top, pictureSide, pictureSide);

    // The picture, dimmed with the button.
    p.setOpacity(baseOpacity * (enabled ? 1.0 : 0.35));
    const QImage bitmap = picture();
    if (!bitmap.isNull()) {
        p.drawImage(frame, bitmap);
    } else {
        const QColor tint = lit_ ? cyan : grey;
        const QRectF square(frame.center().x() - symbolSquare / 2, frame.center().y() - symbolSquare / 2, symbolSquare,
                            symbolSquare);
        const QPixmap symbol = Icons::pixmap(symbol_, symbolSize, tint, devicePixelRatioF());
        p.drawPixmap(QPointF(square.center().x() - symbolSize / 2.0, square.center().y() - symbolSize / 2.0), symbol);
        QPen pen(tint, 1.25);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Insetting by half the pen, 0.625, puts the stroke's outer edge on the square, with an
        // outer corner radius of 2.5.
        const double half = pen.widthF() / 2;
        p.drawRoundedRect(square.adjusted(half, half, -half, -half), 2.5 - half, 2.5 - half);
    }

    // The status light stays at full strength on a disabled face.
    p.setOpacity(baseOpacity);
    if (dot_) {
        // The dot, 8 across, reaches 3 beyond the picture's right edge and starts 3 above its top.
        const QRectF d(frame.right() - 8 + 3, frame.top() - 3, 8, 8);
        glow(p, d.center(), 4, 3, *dot_, 0.9);
        p.setPen(Qt::NoPen);
        p.setBrush(*dot_);
        p.drawEllipse(d);
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6f), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(d.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    if (!title_.isEmpty()) {
        // Disabled wins over lit: a lit tool that cannot be used gets the faint white caption.
        QColor ink = !enabled ? QColor::fromRgbF(1, 1, 1, 0.3f) : lit_ ? cyan : QColor::fromRgbF(1, 1, 1, 0.72f);
        const QRectF box(2, top + captionTop, width() - 4, captionH);
        QFont font = BarFonts::sized(this->font(), layout_.font, QFont::DemiBold);
        // Shrinks to 0.8 of its size before it is cut short.
        QFontMetricsF fm(font);
        // Tries 0.95, 0.90, 0.85 and 0.80 in turn, so a size of 10.5 goes down to 8.4 at the
        // least. The 1e-9 absorbs the rounding error of repeated subtraction, which could
        // otherwise skip the last step. Text still too wide is elided below.
        for (double scale = 0.95; fm.horizontalAdvance(title_) > box.width() && scale >= 0.8 - 1e-9; scale -= 0.05) {
            font = BarFonts::sized(this->font(), layout_.font * scale, QFont::DemiBold);
            fm = QFontMetricsF(font);
        }
        p.setFont(font);
        p.setPen(ink);
        const QString shown = fm.elidedText(title_, Qt::ElideRight, box.width());
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}
