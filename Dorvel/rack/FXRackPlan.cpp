// The pure side of the rack face: the plan of what is drawn and the control
// builders. Nothing here builds a widget or reads the console.
#include "rack/FXRack.h"

#include "rack/FXImage.h"
#include "rack/GEQRackFace.h"
#include "rack/KnobStrip.h"
#include "rack/FXPart.h"
#include "rack/RackArtSides.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The builders turn a type they do not know into a button, so a control of type "none" has to be
// dropped before it reaches them. The range test keeps p from 1 to count, since the builders cast
// it to int and use it as a parameter number without checking it again.
bool rackKeeps(const FXLayout::Control& c, int64_t count)
{
    return c.type != QLatin1String("none") && c.p >= 1 && c.p <= count;
}

// The art item at a layout position, when it names both coordinates.
std::optional<QPointF> rackItemCentre(const std::optional<FXArt::Item>& item)
{
    // An item with only one coordinate counts as having no position, so art and layout coordinates
    // are not mixed in one point.
    if (item && item->x && item->y)
        return QPointF(*item->x, *item->y);
    return std::nullopt;
}

} // namespace

std::optional<double> FXRack::Face::fv(int p) const
{
    // No stored list means a live face, and the empty result is what tells the built item so. With
    // a list of two values, p 2 reads index 1, while p 3 falls through to the defaults below.
    if (!fixed)
        return std::nullopt;
    if (p >= 1 && size_t(p - 1) < fixed->size())
        return (*fixed)[size_t(p - 1)];
    if (p >= 1 && size_t(p - 1) < type.params.size() && type.params[size_t(p - 1)].isList())
        return 0.0;
    return 0.5;
}

QString FXRack::litLabel(const QString& typeId)
{
    // An id that is not listed gives an empty label; the plan still gets its lit plate then, only
    // without text.
    static const QHash<QString, QString> labels {
        { QStringLiteral("HALL"), QStringLiteral("HALL") },   { QStringLiteral("AMBI"), QStringLiteral("AMBIENCE") },
        { QStringLiteral("RPLT"), QStringLiteral("PLATE") },  { QStringLiteral("ROOM"), QStringLiteral("ROOM") },
        { QStringLiteral("CHAM"), QStringLiteral("CHAMBER") },
    };
    return labels.value(typeId);
}

std::optional<RackItem> FXRack::control(const Face& face, const FXLayout::Control& c, double k)
{
    RackItem item;
    item.p = int(c.p);
    // Layout coordinates are centres in layout points, and k turns them into face points. A
    // missing coordinate counts as 0, which puts the control on the left or top edge.
    item.centre = QPointF(k * c.x.value_or(0), k * c.y.value_or(0));
    item.fixed = face.fv(int(c.p));
    const QString& type = c.type;
    if (type == QLatin1String("knob")) {
        // The size of a knob comes from its strip's frame, so without a known strip there is
        // nothing to measure or draw.
        if (!c.strip)
            return std::nullopt;
        const auto info = KnobStrip::infos().constFind(*c.strip);
        if (info == KnobStrip::infos().constEnd())
            return std::nullopt;
        const double s = c.scale.value_or(1);
        RackKnob::Options o;
        o.strip = *c.strip;
        o.size = QSizeF(double(info->fw) * k * s, double(info->h) * k * s);
        item.view = RackItem::Knob { o };
    } else if (type == QLatin1String("vslider")) {
        RackSlider::Options o;
        // The layout stores half the travel, hence the doubling: len 30 at k 0.5 gives a slider 30
        // face points long. Without a len the full length is 80 layout points.
        o.length = c.len ? k * 2 * *c.len : 80 * k;
        o.cream = false;
        o.k = k;
        if (c.sprites && !c.sprites->isEmpty())
            o.capSprite = c.sprites->first();
        o.art = false;
        item.view = RackItem::Slider { o };
    } else if (type == QLatin1String("sprite") || type == QLatin1String("radio")) {
        RackSprite::Options o;
        o.sprites = c.sprites.value_or(QStringList());
        if (c.on)
            o.on = int(*c.on);
        if (c.lit)
            o.lit.assign(c.lit->begin(), c.lit->end());
        o.k = k;
        item.view = RackItem::Sprite { o };
    } else if (type == QLatin1String("ladder")) {
        item.view = RackItem::Ladder { c, k, std::nullopt };
    } else if (type == QLatin1String("deco")) {
        if (!c.sprites || c.sprites->isEmpty())
            return std::nullopt;
        // The size of a decoration is that of its loaded image times k, so an image that fails to
        // load leaves no item.
        const QImage image = FXPart::image(c.sprites->first());
        if (image.isNull())
            return std::nullopt;
        item.view = RackItem::Deco { image, QSizeF(k * image.width(), k * image.height()) };
    } else if (type == QLatin1String("readout")) {
        item.view = RackItem::Readout { c, k, std::nullopt, std::nullopt, {} };
    } else {
        // Every remaining type becomes a button. Its w and h are half extents like len, so w 20 at
        // k 1 gives a width of 40; the defaults 28 and 18 are already full sizes.
        item.view = RackItem::Button { QSizeF(c.w ? k * 2 * *c.w : 28 * k, c.h ? k * 2 * *c.h : 18 * k) };
    }
    return item;
}

std::optional<RackItem> FXRack::artControl(const Face& face, const FXLayout::Control& c, double k, FXArt& art)
{
    // The art may have no item for this control. Each use below then falls back to the layout's
    // own values, except for the knob, which cannot be drawn without an item.
    const std::optional<FXArt::Item> it = art.item(c);
    RackItem item;
    item.p = int(c.p);
    item.fixed = face.fv(int(c.p));
    const std::optional<QPointF> at = rackItemCentre(it);
    item.centre = at ? QPointF(k * at->x(), k * at->y()) : QPointF(k * c.x.value_or(0), k * c.y.value_or(0));
    const double W = k * (it && it->w ? *it->w : c.w.value_or(14));
    const double H = k * (it && it->h ? *it->h : c.h.value_or(14));
    const QString& type = c.type;
    if (type == QLatin1String("knob")) {
        // The radius gives the size and the item gives the sprite, so a knob lacking either is
        // left out instead of being drawn from its strip as on a plain face.
        if (!it || !it->r)
            return std::nullopt;
        const QImage sprite = art.knobSprite(*it);
        if (sprite.isNull())
            return std::nullopt;
        RackKnob::Options o;
        o.strip = c.strip.value_or(QString());
        o.size = QSizeF(2 * *it->r * k, 2 * *it->r * k);
        o.art = sprite;
        o.artAngle = it->a.value_or(0);
        item.view = RackItem::Knob { o };
    } else if (type == QLatin1String("vslider")) {
        const double L = it && it->h ? *it->h : (c.len ? 2 * *c.len : 80);
        // The length includes room for the cap on top of the travel: 16 percent of the scaled
        // travel, but at least 10 face points. A travel of 80 gives 80 + 12.8 = 92.8 at k 1, and
        // 40 + 10 = 50 at k 0.5, where the minimum applies.
        const double cap = std::max(0.16 * k * L, 10.0);
        RackSlider::Options o;
        o.length = k * L + cap;
        o.cream = false;
        o.k = k;
        o.art = true;
        item.view = RackItem::Slider { o };
    } else if (type == QLatin1String("sprite") || type == QLatin1String("radio")) {
        RackSprite::Options o;
        o.sprites = c.sprites.value_or(QStringList());
        if (c.on)
            o.on = int(*c.on);
        if (c.lit)
            o.lit.assign(c.lit->begin(), c.lit->end());
        o.k = k;
        // The number of pictures decides the form on art: none gives a small LED, one or two a
        // lamp over the item's area, three or more a text field.
        const qsizetype n = o.sprites.size();
        if (n == 0) {
            // Another control of the parameter with pictures draws it.
            if (const std::optional<FXLayout> layout = FXLayout::of(face.type.id)) {
                for (const FXLayout::Control& other : layout->controls) {
                    if (other.p == c.p && (other.type == QLatin1String("sprite") || other.type == QLatin1String("radio"))
                        && other.sprites && !other.sprites->isEmpty())
                        return std::nullopt;
                }
            }
            o.art = RackSprite::Led { 7 * k };
        } else if (n <= 2) {
            o.art = RackSprite::Lamp { QSizeF(W, H) };
        } else {
            // An area more than three times as high as wide gets no text field: at W 14 a height
            // of 50 is dropped because it exceeds 42, while 42 itself is kept.
            if (H > 3 * W)
                return std::nullopt;
            o.art = RackSprite::Text { QSizeF(W, H) };
        }
        item.view = RackItem::Sprite { o };
    } else if (type == QLatin1String("ladder")) {
        // The art shifts a ladder by an offset of its own; a missing part of it counts as 0.
        const QPointF offset = it ? QPointF(it->dx.value_or(0), it->dy.value_or(0)) : QPointF(0, 0);
        item.view = RackItem::Ladder { c, k, offset };
    } else if (type == QLatin1String("deco")) {
        return std::nullopt; // part of the art's background
    } else if (type == QLatin1String("readout")) {
        RackItem::Readout r { c, k, std::nullopt, std::nullopt, {} };
        // The box is set only when the art gives a width, and takes 86 percent of it. The height
        // may still come from the layout or the default of 14.
        if (it && it->w)
            r.box = QSizeF(0.86 * W, H);
        const auto byType = ArtWindow::captions().constFind(face.type.id);
        if (byType != ArtWindow::captions().constEnd()) {
            const auto text = byType->constFind(int(c.p));
            if (text != byType->constEnd()) {
                r.caption = *text;
                // The caption is centred 6 layout points below the lower edge of the readout, H /
                // 2 being already in face points.
                r.captionCentre = item.centre + QPointF(0, 6 * k + H / 2);
            }
        }
        item.view = r;
    } else {
        item.view = RackItem::Button { QSizeF(c.w ? k * 2 * *c.w : 28 * k, c.h ? k * 2 * *c.h : 18 * k) };
    }
    return item;
}

std::optional<RackItem> FXRack::control(const Face& face, const FXLayout::Control& c, double k, FXArt* art)
{
    return art ? artControl(face, c, k, *art) : control(face, c, k);
}

std::optional<int> FXRack::changedParam(const std::vector<double>& a, const std::vector<double>& b)
{
    // Lists of different length, as after a change of type, cannot be compared by index, so they
    // report no change.
    if (a.empty() || b.empty() || a.size() != b.size())
        return std::nullopt;
    std::optional<int> found;
    for (size_t i = 0; i < a.size(); ++i) {
        // A second difference ends the search, because the result must point to a single
        // parameter. For 0, 0.5, 1 against 0, 0.7, 1 the result is index 1.
        if (a[i] != b[i]) {
            if (found)
                return std::nullopt;
            found = int(i);
        }
    }
    return found;
}

int FXRack::follow(int page, int i, const Plan& plan, const FXType& type)
{
    if (plan.lcd) {
        const int n = int(plan.lcd->cols.size());
        // Parameters fill the LCD pages in order, n to a page: with 4 columns index 5 lies on page
        // 1, the second one. Without columns the page stays as it is, which also avoids dividing
        // by zero.
        return n == 0 ? page : i / n;
    }
    // The side table counts parameters from 1, hence i + 1. A parameter it assigns to no page
    // leaves the current side showing.
    if (const std::optional<RackArtSides> sides = RackArtSides::of(type.id))
        return sides->page(i + 1, int(type.params.size())).value_or(page);
    return page;
}

FXRack::Plan FXRack::plan(const Face& face, int page, RackArt::Mode mode)
{
    Plan plan;
    const FXType& type = face.type;
    const int64_t count = int64_t(type.params.size());
    // An infinite limit makes the width ratio in scaleFor infinite, so the height alone decides.
    // With a limit the smaller ratio wins: a 400 by 100 picture at height 50 and maximum width 150
    // gets min(0.5, 0.375) and ends up 150 by 37.5.
    const double maxWidth = face.maxWidth ? *face.maxWidth : std::numeric_limits<double>::infinity();
    const auto scaleFor = [&](const QSizeF& s) { return std::min(face.height / s.height(), maxWidth / s.width()); };

    // 1-2. The picture and its natural size.
    const auto photo = [&] {
        // A missing photograph leaves the picture null, which the fallback test further down
        // relies on.
        const QImage image = FXImage::image(type.id);
        if (!image.isNull()) {
            plan.picture = image;
            plan.natural = QSizeF(image.width(), image.height());
        }
    };
    if (mode == RackArt::Mode::dorvel) {
        if (const std::optional<QSizeF> size = FXArt::size(type.id); size && size->width() > 0 && size->height() > 0) {
            // The declared size is enough to work out the width on screen, which picks the tier
            // before any art is fetched. The art's own size then replaces it as the natural size.
            const double first = scaleFor(*size);
            plan.art = FXArt::of(type.id, FXArt::tierFor(size->width() * first));
            if (plan.art && !plan.art->base().isNull() && plan.art->size().width() > 0 && plan.art->size().height() > 0) {
                plan.picture = plan.art->base();
                plan.natural = plan.art->size();
            } else {
                // Dropping the art makes every later step treat the face as a photograph. The
                // natural size stays the declared one, not the image's pixels, so k still refers
                // to the same units.
                plan.art.reset();
                const QImage image = FXImage::image(type.id);
                if (!image.isNull()) {
                    plan.picture = image;
                    plan.natural = *size;
                }
            }
        } else {
            photo();
        }
    } else {
        photo();
    }

    // 4. Without a picture: the graphic-EQ face or the type's plain plate.
    if (plan.picture.isNull() || plan.natural.width() <= 0 || plan.natural.height() <= 0) {
        // The test can also fail on the natural size alone, so picture and art are cleared here. A
        // fallback plan leaves early with k 0 and without layout, controls or LCD.
        plan.picture = QImage();
        plan.art.reset();
        if (type.isGraphicEQ()) {
            plan.fallback = Fallback::geq;
            plan.size = GEQRackFace::size(int(count), face.height, face.maxWidth);
        } else {
            plan.fallback = Fallback::plate;
            plan.size = QSizeF(face.height * 3.6, face.height);
        }
        return plan;
    }

    // 3. Scale and frame.
    const double k = scaleFor(plan.natural);
    // A scale that is not finite or not positive becomes 0, so the face collapses to an empty size
    // instead of passing bad numbers into every rectangle.
    plan.k = std::isfinite(k) && k > 0 ? k : 0;
    plan.size = plan.natural * plan.k;
    plan.layout = FXLayout::of(type.id);
    // A borrowed pointer; plan.art keeps the object alive. From here on a null art means the face
    // shows a photograph.
    FXArt* art = plan.art.get();

    // 6. Knob caps the layout's knobs do not cover.
    if (art && plan.layout) {
        // Knobs bound to a real parameter are marked by position. The art's other knobs get a
        // still cap below, including those whose p lies outside the type's parameters.
        QSet<QString> covered;
        for (const FXLayout::Control& c : plan.layout->controls)
            if (c.type == QLatin1String("knob") && c.p >= 1 && c.p <= count && c.x && c.y)
                covered.insert(FXArt::key(*c.x, *c.y));
        for (const QString& key : art->knobKeys()) {
            if (covered.contains(key))
                continue;
            const FXArt::Item item = art->items().value(key);
            if (!item.x || !item.y || !item.r)
                continue;
            const QImage sprite = art->knobSprite(item);
            if (sprite.isNull())
                continue;
            const double d = 2 * *item.r * plan.k;
            // The item gives a centre and a radius, the rectangle needs its corner: x 40 and r 5
            // at k 2 give d 20 and a left edge at 80 - 10 = 70.
            plan.caps.push_back({ sprite, QRectF(*item.x * plan.k - d / 2, *item.y * plan.k - d / 2, d, d) });
        }
    }

    // 7. The lit plate.
    if (plan.layout && plan.layout->lit) {
        // The layout gives the centre of the plate, while an art box already starts at its corner
        // and replaces this one whole.
        QRectF box(plan.layout->lit->x - plan.layout->lit->w / 2, plan.layout->lit->y - plan.layout->lit->h / 2,
                   plan.layout->lit->w, plan.layout->lit->h);
        LitPlate lit;
        lit.art = art != nullptr;
        if (art) {
            // The art names its plate after twice the layout's x, rounded with halves going up: x
            // 40.25 gives 80.5 and so "lit81".
            const QString name = QStringLiteral("lit") + QString::number(int64_t(std::floor(2 * plan.layout->lit->x + 0.5)));
            if (const std::optional<QRectF> found = art->box(name))
                box = *found;
        } else {
            lit.label = litLabel(type.id);
        }
        lit.rect = QRectF(box.x() * plan.k, box.y() * plan.k, box.width() * plan.k, box.height() * plan.k);
        plan.lit = lit;
    }

    const double k2 = plan.k;
    // The page argument is an LCD page in this branch and an art side in the other one, so a plan
    // never holds both an LCD group and a side picker.
    if (plan.layout && plan.layout->lcd) {
        // The LCD group (its own slider columns; the other controls are not drawn).
        LCDGroup lcd;
        lcd.box = *plan.layout->lcd;
        if (art) {
            if (const std::optional<QRectF> found = art->box(QStringLiteral("lcd")))
                lcd.box = FXLayout::Box { found->x(), found->y(), found->width(), found->height() };
        }
        for (const FXLayout::Control& c : plan.layout->controls) {
            if (c.type != QLatin1String("vslider"))
                continue;
            // Each column is a copy with the art's position and height put in, so the layout
            // itself stays unchanged. The position moves only when the art gives both coordinates.
            FXLayout::Control col = c;
            if (art) {
                if (const std::optional<FXArt::Item> item = art->item(c)) {
                    if (item->x && item->y) {
                        col.x = item->x;
                        col.y = item->y;
                    }
                    if (item->h)
                        col.h = item->h;
                }
            }
            lcd.cols.push_back(col);
        }
        const int n = int(lcd.cols.size());
        // Rounded up, so a partly filled last page counts: 10 parameters in 4 columns give 13 / 4
        // = 3 pages. A requested page 7 is then clamped to 2, and first becomes 8.
        lcd.pages = std::max<int64_t>(1, (count + n - 1) / std::max(n, 1));
        lcd.shown = std::clamp(page, 0, lcd.pages - 1);
        lcd.first = lcd.shown * n;
        lcd.plates = art != nullptr;
        for (const FXLayout::Control& col : lcd.cols) {
            // A column's p is its number within the page, counted from 1. With first 8 and 10
            // parameters, column 2 shows parameter 10, and column 3 would be 11 and stays empty.
            const int64_t q = lcd.first + col.p;
            if (q < 1 || q > count)
                continue;
            RackItem slider;
            slider.p = int(q);
            slider.fixed = face.fv(int(q));
            RackSlider::Options o;
            o.cream = true;
            o.k = k2;
            o.art = art != nullptr;
            double L = 0;
            if (art) {
                const double H = col.h.value_or(106);
                // Travel and upward shift scale with the column height around a reference of 106:
                // H 106 gives 87 + 18 = 105 and a shift of 4.75, H 212 gives 192 and 9.5.
                L = H * 87 / 106 + 18;
                slider.centre = QPointF(k2 * col.x.value_or(0), k2 * (col.y.value_or(0) - 4.75 * H / 106));
            } else {
                L = col.len ? 2 * *col.len : 80;
                slider.centre = QPointF(k2 * col.x.value_or(0), k2 * col.y.value_or(0));
            }
            o.length = k2 * L;
            slider.view = RackItem::Slider { o };
            lcd.sliders.push_back(slider);
        }
        // The page key needs a second page, a face at least 100 points high and live values;
        // thumbnails and frozen previews go without it.
        if (lcd.pages >= 2 && plan.natural.height() * k2 >= 100 && !face.fixed) {
            lcd.button = PageButton { QPointF(k2 * (lcd.box.x + lcd.box.w - 14), k2 * (lcd.box.y + 9)),
                                      QString::number(lcd.shown + 1) + u'/' + QString::number(lcd.pages) };
        }
        plan.lcd = lcd;
    } else if (plan.layout) {
        // 8. The controls layer.
        const std::optional<RackArtSides> sides = art ? RackArtSides::of(type.id) : std::nullopt;
        // The inner max keeps the upper bound at 0 when there are no names, since std::clamp must
        // not get a bound below its lower one.
        const int side = sides ? std::clamp(page, 0, std::max(int(sides->names.size()) - 1, 0)) : 0;
        for (const FXLayout::Control& c : plan.layout->controls) {
            if (!rackKeeps(c, count))
                continue;
            FXLayout::Control bound = c;
            // Only the parameter is exchanged for the one on the shown side; the control keeps its
            // place and look. The filter above has already tested the layout's own p, not the
            // bound one.
            if (sides)
                bound.p = sides->bind(int(c.p), side, int(count));
            if (std::optional<RackItem> item = control(face, bound, k2, art))
                plan.controls.push_back(std::move(*item));
        }
        if (sides) {
            if (const std::optional<QPointF> at = rackItemCentre(art->items().value(FXArt::key(74.5, 101.0)))) {
                const FXArt::Item item = art->items().value(FXArt::key(74.5, 101.0));
                // The picker sits above the art item at this position. Being 34 high and centred
                // 23 above the item's top edge, it leaves a gap of 6: with y 101 and h 20 the top
                // is 91 and the picker spans 51 to 85.
                const double top = at->y() - item.h.value_or(0) / 2;
                const QSizeF size(56 * k2, 34 * k2);
                const QPointF centre(at->x() * k2, (top - 23) * k2);
                plan.picker = SidePicker { sides->names, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                                           !face.fixed };
            }
        }
    }

    // 5. The art window and 9. the extra readout.
    if (art) {
        const auto window = ArtWindow::table().constFind(type.id);
        if (window != ArtWindow::table().constEnd())
            plan.window = *window;
    }
    if (art && plan.layout) {
        const auto extra = ArtWindow::extraReadout().constFind(type.id);
        // The table's parameter number is checked against this type's count before it is used for
        // a value.
        if (extra != ArtWindow::extraReadout().constEnd() && *extra >= 1 && *extra <= count) {
            std::vector<FXLayout::Control> readouts;
            for (const FXLayout::Control& c : plan.layout->controls)
                if (c.type == QLatin1String("readout"))
                    readouts.push_back(c);
            // The layout may list readouts in any order, so they are sorted from left to right;
            // those with equal x keep the layout's order.
            std::stable_sort(readouts.begin(), readouts.end(),
                             [](const FXLayout::Control& a, const FXLayout::Control& b) { return a.x.value_or(0) < b.x.value_or(0); });
            // Two readouts are needed, because the distance between the last two sets the place of
            // the extra one.
            if (readouts.size() >= 2) {
                const FXLayout::Control& last = readouts.back();
                const std::optional<FXArt::Item> lastItem = art->item(last);
                const std::optional<FXArt::Item> beforeItem = art->item(readouts[readouts.size() - 2]);
                if (lastItem && lastItem->x && lastItem->y && lastItem->w && lastItem->h && beforeItem && beforeItem->x) {
                    RackItem r;
                    r.p = *extra;
                    r.fixed = face.fv(*extra);
                    // The spacing is continued to the right: with the last two at 100 and 130 the
                    // extra one lands at 160, on the last one's height. It also takes over that
                    // readout's control and box size, but carries its own parameter number and
                    // frozen value.
                    r.centre = QPointF((2 * *lastItem->x - *beforeItem->x) * k2, *lastItem->y * k2);
                    r.view = RackItem::Readout { last, k2, QSizeF(0.86 * *lastItem->w * k2, *lastItem->h * k2), std::nullopt, {} };
                    plan.extra = r;
                }
            }
        }
    }
    return plan;
}
