#include "presets/DorBuiltinPresets.h"

#include <QFile>

namespace DorBuiltinPresets {

namespace {
std::optional<QByteArray> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}
} // namespace

std::optional<DorPresetPack> loadChannels(const QString& path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    auto pack = DorPresetPack::read(*bytes, false);
    if (!pack)
        return std::nullopt;
    return std::move(pack).value();
}

std::vector<DorFXPreset> loadEffects(const QString& path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return {};
    auto list = DorFXPreset::decodeList(*bytes);
    if (!list)
        return {};
    return std::move(list).value();
}

const std::optional<DorPresetPack>& channels()
{
    static const std::optional<DorPresetPack> pack = loadChannels(channelsResource);
    return pack;
}

const std::vector<DorFXPreset>& effects()
{
    static const std::vector<DorFXPreset> list = loadEffects(effectsResource);
    return list;
}

} // namespace DorBuiltinPresets
