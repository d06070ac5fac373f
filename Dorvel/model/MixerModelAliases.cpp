// The mixer model's channel aliases: the console they are bound to, the
// document saved with state files and workspaces, and restoring one.
#include "model/MixerModel.h"

AliasBinding MixerModel::aliasBinding() const
{
    std::optional<QJsonObject> offline;
    if (services_.offlineMixer)
        offline = services_.offlineMixer();
    return AliasBinding::of(info(), profile(), offline);
}

// Only the X32 family has alias documents; any other profile yields nullopt. The binding's model
// and mixer are stored beside the names so that canRestoreAliases can later tell whether the
// document belongs to the console in use.
std::optional<ChannelAliases> MixerModel::aliasDocument() const
{
    if (!profile().isX32())
        return std::nullopt;
    const AliasBinding binding = aliasBinding();
    ChannelAliases doc;
    doc.version = 1;
    doc.model = binding.model;
    doc.mixer = binding.mixer;
    doc.names = channelAliases();
    return doc;
}

bool MixerModel::canRestoreAliases(const ChannelAliases& aliases) const
{
    if (!aliases.isValid() || !profile().isX32())
        return false;
    const AliasBinding binding = aliasBinding();
    return aliases.model == binding.model && aliases.mixer == binding.mixer;
}

// A missing, invalid or mismatched document clears the current aliases instead of keeping them.
// False therefore means "now empty", not "unchanged".
bool MixerModel::restoreChannelAliases(const std::optional<ChannelAliases>& document)
{
    if (!document || !canRestoreAliases(*document)) {
        setChannelAliases({});
        return false;
    }
    setChannelAliases(document->names);
    return true;
}
