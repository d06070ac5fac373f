#include "model/LibraryCommands.h"

#include "console/ConsoleName.h"
#include "console/Human.h"
#include "model/GuiTask.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"

#include <QPointer>

#include <utility>

LibraryCommands::LibraryCommands(MixerModel& model, QObject* parent)
    : QObject(parent)
    , model_(model)
{
    connect(&model_, &MixerModel::commandAnswered, this,
            [this](const QString& address, const OSC::Args& args) { heard(address, args); });
}

QString LibraryCommands::storedName(const QString& typed)
{
    return Human::trimSpaces(ConsoleName::cleaned(typed));
}

std::optional<QString> LibraryCommands::nameRefusal(const QString& typed) const
{
    return ConsoleName::refusal(ConsoleName::Kind::library, storedName(typed), model_.profile());
}

void LibraryCommands::read(X32::Lib lib) const
{
    if (MixerLinkPort* link = model_.link())
        link->ask(lib.addresses());
}

bool LibraryCommands::load(X32::Lib lib, int entry, const Target& target, int64_t epoch)
{
    if (epoch != model_.transferEpoch())
        return false;
    model_.libraryLoad(X32::libLoadArgs(lib, entry, target.select, target.scopeMask, target.fxSlot));
    readAgain(lib, entry);
    return true;
}

bool LibraryCommands::save(X32::Lib lib, int entry, const QString& typed, const Target& target, int64_t epoch)
{
    if (epoch != model_.transferEpoch() || nameRefusal(typed))
        return false;
    const QString name = storedName(typed);
    sent_ = Sent { lib, entry, name, true, epoch };
    model_.command(X32::sceneSave(), X32::libSaveArgs(lib, entry, name, target.select, target.fxSlot));
    readAgain(lib, entry);
    return true;
}

bool LibraryCommands::remove(X32::Lib lib, int entry, int64_t epoch)
{
    if (epoch != model_.transferEpoch())
        return false;
    sent_ = Sent { lib, entry, QString(), false, epoch };
    model_.command(X32::sceneDelete(), X32::libDeleteArgs(lib, entry));
    readAgain(lib, entry);
    return true;
}

void LibraryCommands::readAgain(X32::Lib lib, int entry)
{
    // The acted entry of the acted library, whatever the user looks at then.
    QPointer<MixerModel> model(&model_);
    TaskTimer& timer = timer_ ? *timer_ : TaskTimer::qt();
    timer.after(0.5, [model, again = lib.entryAddresses(entry)] {
        if (model && model->link())
            model->link()->ask(again);
    });
}

void LibraryCommands::heard(const QString& address, const OSC::Args& args)
{
    if (!sent_ || sent_->epoch != model_.transferEpoch())
        return;
    if (address != (sent_->save ? X32::sceneSave() : X32::sceneDelete()))
        return;
    const std::optional<bool> done = X32::libAnswer(sent_->lib, args);
    if (!done)
        return;
    const Sent was = *std::exchange(sent_, std::nullopt);
    if (*done) {
        // What the console confirmed shows at once: the re-read that follows
        // may come late, or not at all from a console that keeps its
        // library entries to itself.
        model_.catalog().record({ { was.lib.name(was.entry), OSC::Arg::s(was.name) },
                                  { was.lib.hasData(was.entry), OSC::Arg::i(was.save ? 1 : 0) } });
    }
    emit answered({ was.entry, was.save, *done });
}
