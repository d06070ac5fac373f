#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class MixerModel;
class QWidget;

// What the UI audits share. An audit is a namespace whose one operation,
// `run(model, window, directory[, ...], token)`, is a GuiTask<bool>: it
// checks its precondition first (false at once, nothing written or
// changed), then drives the window, writes its shots (whole content, as
// the harness shoots) and its report into the folder and returns its
// verdict, which the harness turns into the exit code (0 or 5). Waits are
// pauses on the token; an interrupted one is not an error.
namespace AuditRun {

// Connected to a console whose address is 127.0.0.1.
bool onLoopback(const MixerModel& model);

// Shoots the window's whole content as <directory>/<name>.png and notes
// the name (when a list is given), whether or not a file was written.
void shot(QWidget* window, const QString& directory, const QString& name, QStringList* shots = nullptr);

// A report's bytes: pretty-printed, every object's keys sorted.
QByteArray reportJson(const QJsonObject& report);
// Writes the report as <directory>/<file>, replacing it; errors are dropped.
void writeReport(const QString& directory, const QString& file, const QJsonObject& report);

} // namespace AuditRun
