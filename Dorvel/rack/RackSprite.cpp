/*
 * Shows a choice parameter as a picture, lamp, LED or amber text, and works out which value a
 * click picks. The parameter's value leads to an index, a lit state or a label, and paintEvent
 * draws the one that fits the kind of look. The content's size plus a margin for the glow gives
 * the size hint, while contentRect centres the same content in whatever size the view really has.
 * With the `on` option the control knows two states, on and off, instead of stepping through the
 * items.
 */
#include "rack/RackSprite.h"

#include "l10n/L10n.h"
#include "rack/ArtLED.h"
#include "rack/ArtLampFace.h"
#include "rack/ArtWindow.h"
#include "rack/FXPart.h"
#include "rack/RackPaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor spriteAmber(double alpha = 1.0)
{
    return QColor::fromRgbF(1.0f, 0.62f, 0.2f, float(alpha));
}

} // namespace

// The base class takes options.fixed before the options are moved into options_, and bases are
// built first, so the order holds. The size hint needs options_, so it is asked for in the body.
RackSprite::RackSprite(MixerModel& m, QString address, FXParam param, Options options, QWidget* parent)
    : RackChoiceView(m, std::move(address), std::move(param), options.fixed, parent), options_(std::move(options))
{
    resize(sizeHint());
}

int RackSprite::count() const
{
    if (param().items)
        return std::max(int(param().items->size()), 1);
    return 2;
}

int RackSprite::index() const
{
    const int v = value();
    // With `on` set there are two pictures, off and on, and the values in `lit` count as on as
    // well. Without it the value itself is the index, held within the list: 7 with three pictures
    // gives 2.
    if (options_.on)
        return (v == *options_.on || std::find(options_.lit.begin(), options_.lit.end(), v) != options_.lit.end()) ? 1 : 0;
    if (options_.sprites.isEmpty())
        return 0;
    return std::min(int(options_.sprites.size()) - 1, std::max(v, 0));
}

bool RackSprite::isLit() const
{
    // A lamp with an `on` value follows the rule in index(), so it can be dark at a value other
    // than 0. The other looks are lit at each value but 0.
    if (options_.art && std::holds_alternative<Lamp>(*options_.art) && options_.on)
        return index() == 1;
    return value() != 0;
}

QString RackSprite::label() const
{
    const int v = value();
    if (param().items && v >= 0 && v < param().items->size())
        return param().items->at(v);
    return L10n::text(QStringLiteral("대기"));
}

bool RackSprite::tallText() const
{
    // The threshold grows with the face scale, so a display keeps its one-line or two-line form at
    // every scale.
    return options_.art && std::holds_alternative<Text>(*options_.art)
        && std::get<Text>(*options_.art).size.height() >= 40 * options_.k;
}

QStringList RackSprite::textLines() const
{
    const QString item = label();
    if (!tallText())
        return { item };
    // Parameters and items missing from the tables still get a line: the name in capitals and the
    // item's own text.
    const QString title = ArtWindow::modeTitle().value(param().n, param().n.toUpper());
    return { title, ArtWindow::modeWord().value(item, item) };
}

std::optional<int> RackSprite::clickValue() const
{
    const int v = value();
    if (options_.on) {
        // Only a toggle can be switched off by a click. For other parameters a click at the `on`
        // value picks the same value again.
        if (v == *options_.on && param().isToggle())
            return 0;
        return *options_.on;
    }
    // Cycles through the items; a value outside them starts again at its
    // remainder, never below 0.
    const int n = count();
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With four items 3 goes to 0, 9 to 2 and -3 also to 2.
    return ((v + 1) % n + n) % n;
}

QStringList RackSprite::menuEntries() const
{
    if (options_.on || !param().items)
        return {};
    return *param().items;
}

QString RackSprite::tooltipText() const
{
    return param().title() + QStringLiteral(": ") + param().text(value());
}

QSizeF RackSprite::contentSize() const
{
    const double k = options_.k;
    if (options_.art) {
        // Art sizes are used as given, while the picture sizes below are multiplied by the scale.
        if (const auto* lamp = std::get_if<Lamp>(&*options_.art))
            return lamp->size;
        if (const auto* text = std::get_if<Text>(&*options_.art))
            return text->size;
        const double d = std::get<Led>(*options_.art).d;
        return QSizeF(d, d);
    }
    const int i = index();
    if (i >= 0 && i < options_.sprites.size()) {
        const QImage image = FXPart::image(options_.sprites[i]);
        if (!image.isNull())
            return QSizeF(k * image.width(), k * image.height());
    }
    return QSizeF(12 * k, 12 * k);
}

double RackSprite::margin() const
{
    if (!options_.art)
        return 0;
    // A glow reaches twice its radius beyond the shape, so the margin is two radii. For text the
    // radius is 2 × k, hence 4 × k.
    if (const auto* lamp = std::get_if<Lamp>(&*options_.art))
        return 2 * ArtLampFace { true, lamp->size }.glowRadius();
    if (std::holds_alternative<Text>(*options_.art))
        return 4 * options_.k;
    return 2 * ArtLED { true, std::get<Led>(*options_.art).d, ArtLED::red() }.glowRadius();
}

QRectF RackSprite::contentRect() const
{
    const QSizeF s = contentSize();
    return QRectF(width() / 2.0 - s.width() / 2, height() / 2.0 - s.height() / 2, s.width(), s.height());
}

QSize RackSprite::sizeHint() const
{
    // The largest picture of the set, so the frame does not change with the value.
    QSizeF s = contentSize();
    if (!options_.art)
        for (const QString& name : options_.sprites) {
            const QImage image = FXPart::image(name);
            if (!image.isNull())
                s = s.expandedTo(QSizeF(options_.k * image.width(), options_.k * image.height()));
        }
    const double m = margin();
    // The margin counts on both sides: a text display of 60 × 20 at scale 1 asks for 68 × 28.
    return QSize(int(std::ceil(s.width() + 2 * m)), int(std::ceil(s.height() + 2 * m)));
}

void RackSprite::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half strength marks a value the mixer has not sent yet. A frozen control waits for none.
    p.setOpacity(frozen() || received() ? 1.0 : 0.5);
    const QRectF content = contentRect();
    const double k = options_.k;

    if (!options_.art) {
        const int i = index();
        // The upper bound matters with `on`, where the index can be 1 although the list holds
        // fewer pictures.
        if (i >= 0 && i < options_.sprites.size()) {
            const QImage image = FXPart::image(options_.sprites[i]);
            if (!image.isNull())
                p.drawImage(content, image);
        }
        return;
    }
    if (std::holds_alternative<Led>(*options_.art)) {
        ArtLED { isLit(), content.width(), ArtLED::red() }.paint(p, content.center());
        return;
    }
    if (std::holds_alternative<Lamp>(*options_.art)) {
        ArtLampFace { isLit(), content.size() }.paint(p, content.topLeft());
        return;
    }
    const QStringList lines = textLines();
    if (!tallText()) {
        const double size = std::min(14 * k, 0.62 * content.height());
        RackPaint::text(p, content, lines.value(0), RackPaint::monoFont(size, QFont::Bold), 0.4, Qt::AlignHCenter,
                        spriteAmber(), RackPaint::Glow { QColor::fromRgbF(1.0f, 0.5f, 0.1f, 0.6f), 2 * k });
        return;
    }
    const QRectF inset = content.adjusted(6 * k, 0, -6 * k, 0);
    const QFont titleFont = RackPaint::fitted(lines.value(0), RackPaint::monoFont(9 * k, QFont::DemiBold), inset.width(), 0.4);
    // A display 60 points high at scale 1 gets a 12 point word, and from 80 points up it stays at
    // 16.
    const QFont wordFont = RackPaint::fitted(lines.value(1), RackPaint::monoFont(std::min(16 * k, 0.2 * content.height()), QFont::Bold),
                                             inset.width(), 0.4);
    const double th = QFontMetricsF(titleFont).height();
    const double wh = QFontMetricsF(wordFont).height();
    // Title, gap and word are centred as one block, so the fonts must be fitted before their
    // heights are measured.
    double y = content.center().y() - (th + 4 * k + wh) / 2;
    // The font is already fitted, and a minimum of 1.0 keeps it from shrinking again below the
    // height measured for it.
    RackPaint::text(p, QRectF(inset.left(), y, inset.width(), th), lines.value(0), titleFont, 1.0, Qt::AlignHCenter,
                    spriteAmber(0.7), {});
    y += th + 4 * k;
    RackPaint::text(p, QRectF(inset.left(), y, inset.width(), wh), lines.value(1), wordFont, 1.0, Qt::AlignHCenter,
                    spriteAmber(), RackPaint::Glow { spriteAmber(0.6), 2 * k });
}
