#include "model/LibraryCommands.h"

#include "console/ConsoleName.h"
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

std::optional<QString> LibraryCommands::nameRefusal(const QString& typed) const
{
    return ConsoleName::refusal(ConsoleName::Kind::library, ConsoleName::asWritten(typed), model_.profile());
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
    // A recall begins a bulk load, which moves the epoch: its answer
    // belongs to the epoch after it.
    sent({ lib, entry, QString(), Command::load, model_.transferEpoch(), 0 });
    readAgain(lib, entry);
    return true;
}

bool LibraryCommands::save(X32::Lib lib, int entry, const QString& typed, const Target& target, int64_t epoch)
{
    if (epoch != model_.transferEpoch() || nameRefusal(typed))
        return false;
    const QString name = ConsoleName::asWritten(typed);
    model_.command(X32::sceneSave(), X32::libSaveArgs(lib, entry, name, target.select, target.fxSlot));
    sent({ lib, entry, name, Command::save, epoch, 0 });
    readAgain(lib, entry);
    return true;
}

bool LibraryCommands::remove(X32::Lib lib, int entry, int64_t epoch)
{
    if (epoch != model_.transferEpoch())
        return false;
    model_.command(X32::sceneDelete(), X32::libDeleteArgs(lib, entry));
    sent({ lib, entry, QString(), Command::remove, epoch, 0 });
    readAgain(lib, entry);
    return true;
}

TaskTimer& LibraryCommands::timer() const
{
    return timer_ ? *timer_ : TaskTimer::qt();
}

void LibraryCommands::sent(Sent command)
{
    command.number = ++sentCount_;
    sent_ = command;
    // Silence is an answer too: a command the console never answered is
    // told as such, never left showing the answer to an earlier one.
    QPointer<LibraryCommands> self(this);
    timer().after(answerWait, [self, number = command.number] {
        if (!self || !self->sent_ || self->sent_->number != number)
            return;
        const Sent was = *std::exchange(self->sent_, std::nullopt);
        emit self->answered({ was.lib, was.entry, was.command, Answer::none });
    });
}

void LibraryCommands::readAgain(X32::Lib lib, int entry)
{
    // The acted entry of the acted library, whatever the user looks at then.
    QPointer<MixerModel> model(&model_);
    timer().after(0.5, [model, again = lib.entryAddresses(entry)] {
        if (model && model->link())
            model->link()->ask(again);
    });
}

void LibraryCommands::heard(const QString& address, const OSC::Args& args)
{
    if (!sent_ || sent_->epoch != model_.transferEpoch())
        return;
    const QString expected = sent_->command == Command::load   ? X32::load()
                             : sent_->command == Command::save ? X32::sceneSave()
                                                               : X32::sceneDelete();
    if (address != expected)
        return;
    const std::optional<bool> done = X32::libAnswer(sent_->lib, args);
    if (!done)
        return;
    const Sent was = *std::exchange(sent_, std::nullopt);
    if (*done && was.command != Command::load) {
        // What the console confirmed shows at once: the re-read that follows
        // may come late, or not at all from a console that keeps its
        // library entries to itself.
        const bool save = was.command == Command::save;
        model_.catalog().record({ { was.lib.name(was.entry), OSC::Arg::s(was.name) },
                                  { was.lib.hasData(was.entry), OSC::Arg::i(save ? 1 : 0) } });
    }
    emit answered({ was.lib, was.entry, was.command, *done ? Answer::done : Answer::refused });
}
