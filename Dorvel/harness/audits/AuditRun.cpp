/*
 * Gives the UI audits a loopback check, shots, an unseen window to host a view, and report
 * writing. Pictures go through Snapshot and reports through HarnessFiles, both into the directory
 * the audit passes in. Neither path tells the caller about a failed write, so a name in the shots
 * list is no proof of a file.
 */
#include "harness/audits/AuditRun.h"

#include "controls/shared/DorButtonStyle.h"
#include "harness/Snapshot.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "harness/HarnessFiles.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QJsonDocument>
#include <QPushButton>
#include <QVBoxLayout>

namespace AuditRun {

bool onLoopback(const MixerModel& model)
{
    // The address is compared whole and without a port; info() must be present before it is read.
    return model.status() == MixerModel::Status::connected && model.info()
        && model.info()->ip == QLatin1String("127.0.0.1");
}

void shot(QWidget* window, const QString& directory, const QString& name, QStringList* shots)
{
    Snapshot::shot(window, directory, name, false);
    if (shots)
        shots->append(name);
}

std::unique_ptr<QWidget> offscreenWindow(QWidget* view, QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_StyledBackground);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::bg);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the window the view's parent, so destroying the returned window destroys
    // the view as well.
    layout->addWidget(view);
    // The button look is the window's own, so it outlives every button under it.
    auto* look = new DorButtonStyle();
    look->setParent(window.get());
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        // Flat buttons and those that already have their own style keep it. Buttons added to the
        // view later are not reached.
        if (!button->isFlat() && button->style() == QApplication::style())
            button->setStyle(look);
    }
    window->resize(size);
    // Made transparent before it is shown, so it never flashes up, yet it is laid out like any
    // shown window.
    window->setWindowOpacity(0);
    window->show();
    window->lower();
    return window;
}

QByteArray reportJson(const QJsonObject& report)
{
    // QJsonObject keeps the keys of every object sorted.
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

void writeReport(const QString& directory, const QString& file, const QJsonObject& report)
{
    HarnessFiles::write(QDir(directory).filePath(file), reportJson(report));
}

} // namespace AuditRun
