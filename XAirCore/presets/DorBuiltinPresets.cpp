/*
 * Reads the channel pack and FX list from files and keeps one shared copy of the bundled ones. The
 * read functions report why a file was refused, the load functions drop that reason, and the two
 * accessors hold what the load functions gave for the built-in resources. A failed load is held
 * too, so it is not tried again.
 */
#include "presets/DorBuiltinPresets.h"

#include "runtime/RegularFile.h"

namespace DorBuiltinPresets {

DorExpected<DorPresetPack, DorPresetPack::ReadError> readChannels(const QString& path)
{
    return DorPresetPack::readFile(path, false);
}

DorExpected<std::vector<DorFXPreset>, QString> readEffects(const QString& path)
{
    const RegularFile::Read file = RegularFile::read(path, DorPresetPack::maximumFileBytes);
    switch (file.refusal) {
    case RegularFile::Refusal::none:
        break;
    case RegularFile::Refusal::notRegular:
        return QStringLiteral("폴더 · 장치 · 파이프는 FX 프리셋 파일로 열지 않습니다.");
    case RegularFile::Refusal::tooLarge:
        static_assert(DorPresetPack::maximumFileBytes == 4 * 1024 * 1024, "the text names the limit");
        return QStringLiteral("FX 프리셋 파일이 너무 큽니다(최대 4 MiB).");
    case RegularFile::Refusal::missing:
    case RegularFile::Refusal::unreadable:
        return QStringLiteral("FX 프리셋 파일을 읽을 수 없습니다.");
    }
    auto list = DorFXPreset::decodeList(file.bytes);
    if (!list)
        return QStringLiteral("FX 프리셋 파일이 손상되어 읽지 못했습니다.");
    // Moving the result first selects the overload that hands the vector over instead of copying
    // it.
    return std::move(list).value();
}

std::optional<DorPresetPack> loadChannels(const QString& path)
{
    auto pack = readChannels(path);
    if (!pack)
        return std::nullopt;
    return std::move(pack).value();
}

std::vector<DorFXPreset> loadEffects(const QString& path)
{
    auto list = readEffects(path);
    // Callers cannot tell a refused file from a valid one with an empty list; readEffects can.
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
    // The returned reference stays valid because the list has static lifetime and is const.
    static const std::vector<DorFXPreset> list = loadEffects(effectsResource);
    return list;
}

} // namespace DorBuiltinPresets
