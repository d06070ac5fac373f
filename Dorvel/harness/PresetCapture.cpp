#include "harness/PresetCapture.h"

#include "harness/Snapshot.h"
#include "model/MixerModel.h"
#include "presets/PresetUI.h"

#include "console/Strip.h"
#include "presets/DorBuiltinPresets.h"
#include "presets/DorPresetPack.h"
#include "harness/HarnessFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace PresetCapture {

namespace {

// The built-in channel pack, else the pack file it is read from.
std::optional<DorPresetPack> channelPack()
{
    if (const std::optional<DorPresetPack>& pack = DorBuiltinPresets::channels())
        return pack;
    QFile file(DorBuiltinPresets::channelsResource);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto read = DorPresetPack::read(file.readAll(), false);
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

// Starts the paced apply of "podium-gooseneck" to channel 4; nothing when
// the pack or the preset is missing.
void applyGooseneck(MixerModel& model)
{
    const std::optional<DorPresetPack> pack = channelPack();
    if (!pack)
        return;
    for (const DorPreset& preset : pack->presets) {
        if (preset.id != QLatin1String("podium-gooseneck"))
            continue;
        const QSet<QString> sections(preset.sections.begin(), preset.sections.end());
        const DorPresetPlanner::Plan plan = model.presetPlan(preset, sections, Strip::ch(4), false);
        model.applyPreset(preset.name + QStringLiteral(" → CH 04"), { plan });
        return;
    }
}

} // namespace

GuiTask<void> hideSheets(QWidget* window, TaskToken token, double seconds)
{
    const int steps = int(std::ceil(seconds / 0.02 - 1e-9));
    for (int step = 0; step < steps; ++step) {
        for (QWidget* sheet : Snapshot::sheetChain(window))
            sheet->setWindowOpacity(0);
        co_await pause(token, 0.02);
    }
}

QImage composite(QWidget* window)
{
    QWidget* view = Snapshot::content(window);
    if (!view || view->size().isEmpty())
        return {};
    const QPixmap main = view->grab();
    if (main.isNull())
        return {};
    QImage image(main.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(main.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, main);
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    for (QWidget* sheet : Snapshot::sheetChain(window)) {
        const QPixmap picture = sheet->size().isEmpty() ? QPixmap() : sheet->grab();
        if (picture.isNull())
            continue;
        const QRect place(sheet->mapToGlobal(QPoint(0, 0)) - origin, sheet->size());
        painter.fillRect(QRect(QPoint(0, 0), view->size()), QColor(0, 0, 0, 64));
        painter.drawPixmap(place.topLeft(), picture);
        painter.setPen(QPen(QColor(255, 255, 255, 46), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(place).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.end();
    return image;
}

void shot(QWidget* window, const QString& dir, const QString& name)
{
    const QImage image = composite(window);
    if (image.isNull())
        return;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || data.isEmpty())
        return;
    HarnessFiles::write(QDir(dir).filePath(name + QStringLiteral(".png")), data);
}

GuiTask<void> run(MixerModel& model, QWidget* window, QString dir, TaskToken token)
{
    PresetUI& ui = PresetUI::shared();
    model.setPage(Page::channel);
    model.setSelected(Strip::ch(4));
    ui.setPackID(QStringLiteral("cc.ombrett.basic"));
    ui.setCategory(std::nullopt);
    ui.setPresetID(QStringLiteral("mc-wireless-handheld"));
    model.setSheet(MixerModel::Sheet::presets);
    co_await hideSheets(window, token, 1.3);
    shot(window, dir, QStringLiteral("Presets"));

    ui.setCategory(QStringLiteral("speech"));
    ui.setPresetID(QStringLiteral("podium-gooseneck"));
    co_await hideSheets(window, token, 0.5);
    ui.setConfirm(true);
    co_await hideSheets(window, token, 1.2);
    shot(window, dir, QStringLiteral("Presets-confirm"));
    ui.setConfirm(false);
    co_await hideSheets(window, token, 0.5);

    applyGooseneck(model);
    co_await hideSheets(window, token, 1.8);
    shot(window, dir, QStringLiteral("Presets-applied"));

    ui.setCategory(std::nullopt);
    ui.setPresetID(QStringLiteral("keys-stereo-di"));
    ui.setTarget(Strip::ch(13));
    ui.setConfirm(true);
    co_await hideSheets(window, token, 1.2);
    shot(window, dir, QStringLiteral("Presets-confirm-stereo"));
    ui.setConfirm(false);
    ui.setTarget(Strip::ch(4));
    co_await hideSheets(window, token, 0.5);

    ui.setSaving(true);
    co_await hideSheets(window, token, 1.0);
    shot(window, dir, QStringLiteral("Presets-save"));
    ui.setSaving(false);
    co_await hideSheets(window, token, 0.4);
}

} // namespace PresetCapture
