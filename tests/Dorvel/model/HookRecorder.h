#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Stands in for the assistant: records the model's connection and bulk-load
// calls, which reach it by name.
class HookRecorder : public QObject {
    Q_OBJECT
public:
    int connectionChanges = 0;
    QStringList bulkLoads;

    Q_INVOKABLE void connectionChanged() { ++connectionChanges; }
    Q_INVOKABLE void bulkLoaded(const QString& reason) { bulkLoads << reason; }
};
