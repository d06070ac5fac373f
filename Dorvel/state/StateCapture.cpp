/*
 * Collects the model's stored values and writes them out as a state file. stateAddresses() decides
 * what is covered, stateValues() turns the held values into records, and writeStateFile() wraps
 * those records with stateDocument() before replacing the file. The values are passed in between
 * the steps, so a caller can check them before writing.
 */
#include "state/StateCapture.h"

#include "model/MixerModel.h"
#include "state/StateFileFormat.h"
#include "runtime/FileReplace.h"

#include <QSet>

namespace StateCapture {

QStringList stateAddresses(MixerModel& model)
{
    QStringList candidates = model.allAddresses();
    if (model.services().toolAddresses)
        candidates += model.services().toolAddresses(model.profile());
    QStringList out;
    QSet<QString> seen;
    out.reserve(candidates.size());
    for (const QString& address : std::as_const(candidates)) {
        // The first occurrence wins, so the sync order is kept and a tool address already in the
        // sync list is not added again.
        if (address.startsWith(QLatin1String("/-")) || seen.contains(address))
            continue;
        seen.insert(address);
        out.append(address);
    }
    return out;
}

QJsonObject stateValues(MixerModel& model)
{
    QJsonObject out;
    for (const QString& address : stateAddresses(model)) {
        const ParamBox::Value& v = model.box(address).peek();
        if (!v)
            continue;
        // A value without a record form, such as a blob or a non-finite float, is left out.
        if (const std::optional<QJsonObject> r = StateFileFormat::record(*v))
            out.insert(address, *r);
    }
    return out;
}

QJsonObject stateDocument(const MixerModel& model, const QJsonObject& values, const StateOffline& offline,
                          const QDateTime& savedAt)
{
    QJsonObject mixer;
    // During a session model.info() would describe the simulator, so the document's own record is
    // used. With neither source the mixer object stays empty.
    if (offline.isRunning()) {
        if (offline.fileMixer)
            mixer = offline.fileMixer();
    } else if (const std::optional<MixerInfo>& info = model.info()) {
        mixer.insert(QStringLiteral("name"), info->name);
        mixer.insert(QStringLiteral("model"), info->model);
        mixer.insert(QStringLiteral("firmware"), info->version);
    }
    QJsonObject doc = StateFileFormat::document(mixer, values, savedAt);
    // The model binds an offline document's names to the console it stands
    // for, not to the built-in simulator, so loading the file onto that
    // console (or opening it again) keeps them.
    if (const std::optional<ChannelAliases> aliases = model.aliasDocument())
        doc.insert(QStringLiteral("channelAliases"), aliases->toJson());
    return doc;
}

std::optional<QString> writeStateFile(MixerModel& model, const QJsonObject& values, const QString& path,
                                      const StateOffline& offline)
{
    const QByteArray bytes =
        StateFileFormat::serialise(stateDocument(model, values, offline, QDateTime::currentDateTimeUtc()));
    if (std::optional<QString> error = FileReplace::write(path, bytes, 0644))
        return error;
    // Reached only after a successful write, so a failed save never counts as saved.
    if (offline.isRunning() && offline.didSave)
        offline.didSave(path, model);
    return std::nullopt;
}

} // namespace StateCapture
