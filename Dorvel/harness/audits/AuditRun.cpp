#include "harness/audits/AuditRun.h"

#include "harness/Snapshot.h"
#include "model/MixerModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace AuditRun {

bool onLoopback(const MixerModel& model)
{
    return model.status() == MixerModel::Status::connected && model.info()
        && model.info()->ip == QLatin1String("127.0.0.1");
}

void shot(QWidget* window, const QString& directory, const QString& name, QStringList* shots)
{
    Snapshot::shot(window, directory, name, false);
    if (shots)
        shots->append(name);
}

QByteArray reportJson(const QJsonObject& report)
{
    // QJsonObject keeps the keys of every object sorted.
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

void writeReport(const QString& directory, const QString& file, const QJsonObject& report)
{
    QFile out(QDir(directory).filePath(file));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(reportJson(report));
}

} // namespace AuditRun
