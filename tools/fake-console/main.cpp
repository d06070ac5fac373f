// fake-console: the mixer library's simulated console as a program of its
// own. It answers the console protocol on a loopback UDP port the system
// chooses, prints that port as the first line of its output and runs until
// it is stopped.
//
//     fake-console [--model MODEL] [--demo]
//
// --model names the console model (XR18 when absent; case does not
// matter); --demo seeds the demo mix instead of a blank console. The
// console calls itself "FAKE-<MODEL>".
#include "console/MixerProfile.h"
#include "sim/FakeXAir.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage(const QString& problem)
{
    std::fprintf(stderr, "fake-console: %s\nusage: fake-console [--model MODEL] [--demo]\n",
                 problem.toLocal8Bit().constData());
    return 2;
}

// The model's own spelling ("x32" gives "X32"); empty when unknown.
QString knownModel(const QString& model)
{
    for (const MixerProfile& p : MixerProfile::all()) {
        if (p.model.compare(model, Qt::CaseInsensitive) == 0)
            return p.model;
    }
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    FakeXAir::Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--demo")) {
            options.demo = true;
        } else if (arg == QLatin1String("--model")) {
            if (++i >= args.size())
                return usage(QStringLiteral("--model needs a model"));
            options.model = args[i];
        } else if (arg.startsWith(QLatin1String("--model="))) {
            options.model = arg.mid(8);
        } else {
            return usage(QStringLiteral("unknown argument ") + arg);
        }
    }
    const QString model = knownModel(options.model);
    if (model.isEmpty())
        return usage(QStringLiteral("unknown model ") + options.model);
    options.model = model;

    FakeXAir::Created made = FakeXAir::create(options);
    if (!made.server) {
        std::fprintf(stderr, "fake-console: no socket: %s\n", made.errorText.toLocal8Bit().constData());
        return 1;
    }
    std::printf("%u\n", unsigned(made.server->port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
