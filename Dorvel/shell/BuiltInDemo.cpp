/*
 * Runs a simulated console inside this process and points the mixer model at it over loopback.
 * Whether sim_ is set is the whole demo state: port(), demo() and fileName() derive from it, while
 * startDemo() and stop() change it and then emit changed().
 */
#include "shell/BuiltInDemo.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "shell/AutomatedRun.h"
#include "sim/FakeXAir.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcDemo, "dorvel.demo")

BuiltInDemo::BuiltInDemo(QObject* parent)
    : OfflineControl(parent)
{
}

// Defaulted here because deleting sim_ needs the complete FakeXAir, which the header only
// declares.
BuiltInDemo::~BuiltInDemo() = default;

uint16_t BuiltInDemo::port() const
{
    return sim_ ? sim_->port() : 0;
}

bool BuiltInDemo::demo() const
{
    return sim_ != nullptr;
}

bool BuiltInDemo::confirmDiscard(MixerModel&)
{
    return true;
}

QString BuiltInDemo::fileName() const
{
    return sim_ ? L10n::text(QStringLiteral("데모 믹서")) : QString();
}

void BuiltInDemo::detach(MixerModel& model)
{
    stop(model);
}

void BuiltInDemo::stop(MixerModel& model)
{
    if (!sim_)
        return;
    model.disconnectConsole();
    sim_.reset();
    emit changed();
}

void BuiltInDemo::startDemo(MixerModel& model, const std::optional<QString>& consoleModel)
{
    QString name = consoleModel.value_or(QString());
    // A missing and an empty argument both land here; with DORVEL_DEMO_MODEL=x32 the name becomes
    // X32.
    if (name.isEmpty())
        name = qEnvironmentVariable("DORVEL_DEMO_MODEL").toUpper();
    if (name.isEmpty())
        name = QStringLiteral("XR18");

    FakeXAir::Options options;
    options.demo = true;
    options.model = name;
    options.meters = qEnvironmentVariable("DORVEL_DEMO_METERS") != QLatin1String("0");
    // Created before the old simulator is dropped, so a failed start leaves a running demo
    // untouched.
    FakeXAir::Created created = FakeXAir::create(options);
    if (!created.server) {
        qCWarning(lcDemo) << "demo console did not start:" << created.errorText;
        if (!AutomatedRun::active() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QMessageBox box(QMessageBox::Warning, QString(), L10n::text(QStringLiteral("데모를 시작하지 못했습니다")));
            box.setInformativeText(created.errorText);
            box.exec();
        }
        return;
    }
    if (sim_)
        model.disconnectConsole();
    // Assigning destroys the previous simulator, so the model has to be disconnected by now.
    sim_ = std::move(created.server);
    emit changed();
    model.connectTo(QStringLiteral("127.0.0.1:") + QString::number(sim_->port()), false);
}
