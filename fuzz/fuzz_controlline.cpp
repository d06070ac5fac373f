// Feeds arbitrary request lines to the control server as a local process
// would send them, against an X32 model holding a value at every synced
// address. "@T" in the input stands for the server's token, so lines reach
// past the token check too. Every line gets a reply object with "ok", never
// a crash. The model, assistant and server are made anew every 500 lines so
// proposals do not pile up over a long run.
#include "assistant/AIAssistant.h"
#include "assistant/ModelAttachment.h"
#include "link/MixerInfo.h"
#include "model/MixerModel.h"
#include "server/ControlServer.h"
#include "server/ControlWire.h"
#include "x32/X32Sync.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Rig {
    Rig()
    {
        MixerModel::Options options;
        options.createLink = false;
        options.timers = false;
        model = std::make_unique<MixerModel>(std::move(options));
        const MixerInfo info { QStringLiteral("127.0.0.1"), 10023, QStringLiteral("Desk"), QStringLiteral("X32"),
                               QStringLiteral("4.06") };
        model->handleStatus(MixerModel::Status::connecting, std::nullopt);
        model->handleStatus(MixerModel::Status::syncing, info);
        MixerModel::Values values;
        for (const QString& a : X32::syncAddresses(model->profile()))
            values.emplace_back(a, OSC::Arg::f(0.5f));
        model->apply(values);
        model->handleStatus(MixerModel::Status::connected, info);
        ai = std::make_unique<AIAssistant>();
        ModelAttachment::attach(*model, ai.get(), nullptr);
        server = std::make_unique<ControlServer>(model.get(), ai.get(), false);
    }
    std::unique_ptr<MixerModel> model;
    std::unique_ptr<AIAssistant> ai;
    std::unique_ptr<ControlServer> server;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir controlDir;
    qputenv("DORVEL_CONTROL_DIR", controlDir.path().toUtf8());
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<Rig> rig;
    static int lines = 0;
    if (!rig || ++lines % 500 == 0)
        rig = std::make_unique<Rig>();
    QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    line.replace("@T", rig->server->token().toUtf8());
    // As the server's wire takes a line: judged, then answered when it is a
    // request.
    ControlWire::Verdict verdict = ControlWire::inspect(line, rig->server->token().toUtf8());
    const QJsonObject reply = verdict.kind == ControlWire::Verdict::Kind::request
        ? rig->server->respond(verdict.object)
        : verdict.object;
    if (!reply.value(QStringLiteral("ok")).isBool())
        __builtin_trap();
    QCoreApplication::processEvents();
    return 0;
}
