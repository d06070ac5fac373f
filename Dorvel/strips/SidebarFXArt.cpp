#include "strips/SidebarFXArt.h"

#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

SidebarFXArt::Sources& fxArtSources()
{
    static SidebarFXArt::Sources sources;
    return sources;
}

Observable& fxArtSetting()
{
    static Observable setting;
    return setting;
}

const QString fxArtKey = QStringLiteral("rackArt");

QFont fxPlateFont(double size)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::DemiBold);
    return font;
}

void fxDrawPlate(QPainter& p, const QRectF& r, const QString& text)
{
    QPainterPath plate;
    plate.addRoundedRect(r, 3, 3);
    p.fillPath(plate, Theme::well);
    const QRectF inner = r.adjusted(3, 0, -3, 0);
    double size = 9;
    // One line, shrinking to 70 % before it is cut.
    while (size > 9 * 0.7 && QFontMetricsF(fxPlateFont(size)).horizontalAdvance(text) > inner.width())
        size -= 0.5;
    p.setFont(fxPlateFont(size));
    p.setPen(Theme::faint);
    const QString shown = QFontMetricsF(fxPlateFont(size)).elidedText(text, Qt::ElideRight, inner.width());
    p.drawText(inner, Qt::AlignCenter, shown);
    QPainterPath edge;
    edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

// The read-only graphic-EQ face at thumbnail size: a dark panel, one
// fader row per bank with the bands' positions and the master level, and
// the title in the accent colour.
void fxDrawGraphic(QPainter& p, const QRectF& r, const SidebarFXArt::Graphic& g)
{
    QPainterPath panel;
    panel.addRoundedRect(r, 3, 3);
    p.fillPath(panel, QColor::fromRgbF(0.09f, 0.095f, 0.105f));
    p.save();
    p.setClipPath(panel);
    const double titleW = std::min(r.width() * 0.3, 64.0);
    QFont font = fxPlateFont(std::clamp(r.height() / 3.2, 5.0, 8.0));
    p.setFont(font);
    p.setPen(g.accent);
    const QRectF titleRect(r.left() + 3, r.top(), titleW - 4, r.height());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, g.title);
    const QRectF area(r.left() + titleW, r.top() + 2, r.width() - titleW - 3, r.height() - 4);
    const int banks = std::max(g.banks, 1);
    const double rowH = area.height() / banks;
    for (int b = 0; b < banks; ++b) {
        const QRectF row(area.left(), area.top() + rowH * b, area.width(), rowH);
        const double mid = row.center().y();
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 0.5));
        p.drawLine(QPointF(row.left(), mid), QPointF(row.right(), mid));
        const double step = row.width() / 32;
        for (int j = 0; j < 32; ++j) {
            const size_t k = size_t(b * 32 + j);
            const std::optional<double> v = k < g.values.size() ? g.values[k] : std::nullopt;
            const double x = row.left() + step * (j + 0.5);
            const double y = row.top() + row.height() * (1 - std::clamp(v.value_or(0.5), 0.0, 1.0));
            QColor cap = j == 31 ? g.accent : QColor::fromRgbF(0.85f, 0.86f, 0.88f);
            if (!v)
                cap.setAlphaF(0.35f);
            p.fillRect(QRectF(x - std::max(step * 0.3, 0.5), y - 0.75, std::max(step * 0.6, 1.0), 1.5), cap);
        }
    }
    p.restore();
    QPainterPath edge;
    edge.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

} // namespace

void SidebarFXArt::setSources(Sources sources)
{
    fxArtSources() = std::move(sources);
    rackArtChanged();
}

const SidebarFXArt::Sources& SidebarFXArt::sources()
{
    return fxArtSources();
}

QString SidebarFXArt::rackArtRaw()
{
    fxArtSetting().track();
    return QSettings().value(fxArtKey, QStringLiteral("original")).toString();
}

void SidebarFXArt::setRackArtRaw(const QString& raw)
{
    QSettings().setValue(fxArtKey, raw);
    rackArtChanged();
}

void SidebarFXArt::rackArtChanged()
{
    fxArtSetting().notify();
}

bool SidebarFXArt::spriteWanted(bool originalArt, std::optional<bool> forcedDorvel, const QString& stored)
{
    if (!originalArt)
        return true;
    if (forcedDorvel)
        return *forcedDorvel;
    return stored == QLatin1String("dorvel");
}

SidebarFXArt::Graphic SidebarFXArt::graphic(const FXType& type, std::vector<std::optional<double>> values)
{
    const int count = int(type.params.size());
    Graphic g;
    g.banks = std::max(count, 32) / 32;
    g.values = std::move(values);
    const bool teq = type.id.startsWith(QLatin1String("TEQ"));
    if (teq)
        g.title = count > 32 ? QStringLiteral("DUAL TRUEQ") : QStringLiteral("STEREO TRUEQ");
    else
        g.title = count <= 32 ? QStringLiteral("STEREO GRAPHIC EQ") : QStringLiteral("DUAL GRAPHIC EQ");
    g.accent = teq ? QColor::fromRgbF(1.0f, 0.7f, 0.35f) : QColor::fromRgbF(0.55f, 0.85f, 1.0f);
    return g;
}

SidebarFXArt::Picture SidebarFXArt::picture(MixerModel& m, int slot)
{
    const QString typeAddress = FXTable::typeAddress(slot);
    if (!m.known(typeAddress))
        return Plate { L10n::text(QStringLiteral("대기")) };
    const std::optional<OSC::Arg>& raw = m.box(typeAddress).v();
    const std::optional<int64_t> value = raw ? raw->asInt() : std::nullopt;
    const std::optional<FXType> type = m.profile().fxType(slot, value.value_or(0));
    if (!type)
        return Plate { L10n::text(QStringLiteral("대기")) };
    if (type->isGraphicEQ()) {
        std::vector<std::optional<double>> values;
        values.reserve(type->params.size());
        for (size_t k = 1; k <= type->params.size(); ++k) {
            const std::optional<OSC::Arg>& v = m.box(FXTable::par(slot, int64_t(k))).v();
            if (!v)
                values.push_back(std::nullopt);
            else
                values.push_back(double(v->asFloat().value_or(0)));
        }
        return graphic(*type, std::move(values));
    }
    const Sources& art = sources();
    const bool original = art.originalArt && art.originalArt();
    const std::optional<bool> forced = art.forcedDorvel ? art.forcedDorvel() : std::nullopt;
    QImage image;
    if (spriteWanted(original, forced, rackArtRaw())) {
        if (art.rackSize && art.rackSize(type->id))
            return Rack { type->id };
        if (art.rackImage)
            image = art.rackImage(type->id);
    }
    if (image.isNull() && art.photo)
        image = art.photo(type->id);
    if (!image.isNull())
        return Photo { image };
    return Plate { type->name };
}

SidebarFXArt::SidebarFXArt(MixerModel& model, int slot, qreal height, QWidget* parent)
    : QWidget(parent), model_(&model), slot_(slot), height_(height)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height_)));
}

QSize SidebarFXArt::sizeHint() const
{
    return QSize(0, int(std::ceil(height_)));
}

QSize SidebarFXArt::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(height_)));
}

void SidebarFXArt::paintEvent(QPaintEvent*)
{
    if (!model_)
        return;
    Picture now;
    {
        ObservationScope scope(tracker_);
        now = picture(*model_, slot_);
    }
    shown_ = now;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(0, 0, width(), std::min<double>(height(), height_));
    if (const Plate* plate = std::get_if<Plate>(&now)) {
        fxDrawPlate(p, area, plate->text);
    } else if (const Graphic* g = std::get_if<Graphic>(&now)) {
        fxDrawGraphic(p, area, *g);
    } else {
        QImage image;
        if (const Rack* rack = std::get_if<Rack>(&now))
            image = sources().rackImage ? sources().rackImage(rack->id) : QImage();
        else
            image = std::get<Photo>(now).image;
        if (image.isNull()) {
            fxDrawPlate(p, area, QString());
            return;
        }
        const QSizeF fit = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center().x() - fit.width() / 2, area.center().y() - fit.height() / 2, fit.width(),
                            fit.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 3, 3);
        p.setClipPath(clip);
        p.drawImage(target, image);
    }
}
