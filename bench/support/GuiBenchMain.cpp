// main() of the GUI benchmarks: an offscreen widget application (unless a
// platform is chosen), then Google Benchmark as usual.
#include "BenchAims.h"
#include "GuiBench.h"

#include "SimSync.h"
#include "model/MixerLinkPort.h"

#include <QApplication>


#include <cstdio>
#include <cstdlib>

namespace GuiBench {

DemoConsole::DemoConsole(const QString& name)
{
    FakeXAir::Options o;
    o.model = name;
    o.demo = true;
    FakeXAir::Created made = FakeXAir::create(o);
    if (!made.server) {
        std::fprintf(stderr, "the simulated %s did not start: %s\n", qPrintable(name), qPrintable(made.errorText));
        std::exit(1);
    }
    console = std::move(made.server);
    model = std::make_unique<MixerModel>();
    model->link()->connect(QStringLiteral("127.0.0.1"), console->port(), {});
    // Reads a busy machine dropped are asked again until the model holds all.
    const patience::Deadline waited;
    const bool synced = waitSynced(*model);
    if (!synced) {
        std::fprintf(stderr, "the simulated %s did not sync in %.0f s\n", qPrintable(name), waited.waited());
        std::exit(1);
    }
}

DemoConsole::~DemoConsole()
{
    model.reset();
    console.reset();
}

} // namespace GuiBench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchAims::run(argc, argv);
}
