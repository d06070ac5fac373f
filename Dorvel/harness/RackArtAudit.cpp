/*
 * Draws each FX type of the table as a rack face off screen and saves one PNG for each chosen
 * tier. For every type and tier, run builds a short-lived FXRack from fixedValues, passes it
 * through render and png, and hands the bytes to HarnessFiles. A face that fails at one of these
 * steps is skipped and the loop goes on, so the returned count tells the caller only how many
 * files came out, not which are missing.
 */
#include "harness/RackArtAudit.h"

#include "fx/FXTable.h"
#include "harness/HarnessEnv.h"
#include "harness/HarnessFiles.h"
#include "rack/FXImage.h"
#include "rack/FXRack.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace RackArtAudit {

std::vector<double> fixedValues(const FXType& type, double fraction)
{
    std::vector<double> values;
    values.reserve(type.params.size());
    for (const FXParam& p : type.params) {
        if (p.isList()) {
            const qsizetype items = p.items ? p.items->size() : 0;
            // The last index is items - 1: four items give round(1.5) = 2 at 0.5 and 3 at 1. An
            // empty or absent list is held at 0 instead of reaching -1.
            values.push_back(std::round(fraction * double(std::max<qsizetype>(items - 1, 0))));
        } else {
            values.push_back(fraction);
        }
    }
    return values;
}

QString fileName(const QString& typeId, const QString& tier)
{
    QString id = typeId;
    // A slash would make the rest of the id a subfolder, which run does not create: "a/b" at "lo"
    // becomes "a-b-lo.png".
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    return id + QLatin1Char('-') + tier + QStringLiteral(".png");
}

namespace {

QByteArray png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return data;
}

QImage render(FXRack& rack, double scale)
{
    const QSize size = rack.sizeHint();
    if (size.isEmpty())
        return {};
    rack.resize(size);
    // Rounded up so that a fractional scale does not cut off the last row or column: 209 points at
    // 1.5 are 313.5, hence 314 pixels.
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // With the ratio set, the painter counts in points, so the face fills the larger image without
    // a transform of its own.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels. DrawChildren alone leaves out the window background, so
    // whatever the face does not paint stays transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    rack.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

int run(const HarnessEnv& env, MixerModel& model)
{
    int written = 0;
    const QString folder = env.text("DORVEL_RACKAUDIT");
    QDir().mkpath(folder);
    // A scale that is not a positive number draws nothing useful: 1.
    const std::optional<double> scaleSet = env.number("DORVEL_RACKAUDIT_SCALE");
    const double scale = scaleSet && *scaleSet > 0 ? *scaleSet : 1.0;
    const std::optional<double> heightSet = env.number("DORVEL_RACKAUDIT_H");
    const QStringList tagList = env.has("DORVEL_RACKAUDIT_TAGS") ? env.list("DORVEL_RACKAUDIT_TAGS")
                                                                 : QStringList { "lo", "mid", "hi" };
    // A tag that names none of the three tiers has no effect; if no tag matches, nothing is drawn
    // and the result is 0.
    const QSet<QString> tags(tagList.begin(), tagList.end());
    static const std::pair<const char*, double> tiers[] = { { "lo", 0.0 }, { "mid", 0.5 }, { "hi", 1.0 } };

    for (const FXType& type : FXTable::all()) {
        for (const auto& [tier, fraction] : tiers) {
            if (!tags.contains(QLatin1String(tier)))
                continue;
            double height = 209;
            if (heightSet) {
                height = *heightSet;
            } else if (const QImage picture = FXImage::image(type.id); !picture.isNull()) {
                height = picture.height();
            }
            FXRack rack(model, 1, type, height, std::nullopt, fixedValues(type, fraction));
            const QImage image = render(rack, scale);
            if (image.isNull())
                continue;
            const QByteArray data = png(image);
            if (data.isEmpty())
                continue;
            if (HarnessFiles::write(QDir(folder).filePath(fileName(type.id, QLatin1String(tier))), data))
                ++written;
        }
    }
    return written;
}

} // namespace RackArtAudit
