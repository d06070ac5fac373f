/*
 * Takes a snapshot of one strip's display settings, works out which fields were edited and sends
 * only those to the model. The constructor fills both the editable fields and the record of what
 * they started from. changes() derives the write list from the two, and apply() runs every check
 * over that list before its first write, so a refusal leaves the model as it was. Neither method
 * alters the draft, so a refused apply can be tried again.
 */
#include "strips/ChannelDisplayDraft.h"

#include "console/ChannelIconPolicy.h"
#include "console/ConsoleName.h"
#include "l10n/L10n.h"
#include "model/ChannelAliases.h"
#include "model/UserBankStore.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t colorCount = 16;

std::optional<int64_t> intView(const ParamBox::Value& value)
{
    return value ? value->asInt() : std::nullopt;
}

QString textOf(const std::optional<OSC::Arg>& value)
{
    // An unread value and one of another type both read as empty text.
    return value && value->isString() ? value->text() : QString();
}

std::optional<OSC::Arg> lookup(const QHash<QString, OSC::Arg>& values, const QString& address)
{
    const auto it = values.constFind(address);
    return it == values.constEnd() ? std::nullopt : std::optional<OSC::Arg>(*it);
}

// Clamps where a plain cast would wrap: 2147483648 becomes 2147483647, not a negative number.
OSC::Arg int32(int64_t n)
{
    return OSC::Arg::i(int32_t(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max())));
}

} // namespace

ChannelDisplayDraft::ChannelDisplayDraft(MixerModel& model, const Strip& s, TaskToken task)
    : strip(s), context(model.transferContext(std::move(task)))
{
    alias = model.channelAliases().value(UserBankStore::code(strip));
    originalAlias = alias;
    name = model.s(nameAddress());
    color = intView(model.box(colorAddress()).v()).value_or(0);
    // A value not yet read shows as 0 but gets no entry in `original`, which is how changes() and
    // apply() tell it from a reported 0.
    icon = intView(model.box(iconAddress()).v()).value_or(0);
    for (const QString& address : { nameAddress(), colorAddress(), iconAddress() }) {
        if (const ParamBox::Value& v = model.box(address).v())
            original.insert(address, *v);
    }
}

MixerModel::TransferItems ChannelDisplayDraft::changes() const
{
    MixerModel::TransferItems out;
    if (name != textOf(lookup(original, nameAddress())))
        out.emplace_back(nameAddress(), OSC::Arg::s(ConsoleName::asWritten(name)));
    const auto number = [&](const QString& address, int64_t edited) {
        const std::optional<OSC::Arg> was = lookup(original, address);
        const std::optional<int64_t> n = was ? was->asInt() : std::nullopt;
        // Without a reported number, 0 counts as untouched: an unread colour left at 0 makes no
        // write, one set to 5 does. A reported 3 set to 0 is a write.
        if (n ? edited != *n : edited != 0)
            out.emplace_back(address, int32(edited));
    };
    number(colorAddress(), color);
    number(iconAddress(), icon);
    // A trimmed name equal to the stored one, for instance, is no change.
    std::erase_if(out, [&](const auto& item) {
        const std::optional<OSC::Arg> was = lookup(original, item.first);
        return was && *was == item.second;
    });
    return out;
}

std::optional<QString> ChannelDisplayDraft::apply(MixerModel& model) const
{
    const MixerProfile profile = model.profile();
    if (!profile.has(strip) || !model.acceptsTransfer(context))
        return L10n::text(QStringLiteral("연결 상태가 바뀌었습니다. 창을 다시 열어 주세요."));

    // The same rule the saved alias documents are read with: a name they
    // would refuse must not get in, or every later read of the document
    // would drop all of the console's aliases.
    const QString trimmedAlias = alias.trimmed();
    if (!trimmedAlias.isEmpty() && !ChannelAliases::validName(trimmedAlias))
        return L10n::text(QStringLiteral("표시 이름은 줄바꿈 없이 최대 40자로 입력해 주세요."));

    const QString code = UserBankStore::code(strip);
    // A change of the alias made elsewhere matters only if the user edited it here too; otherwise
    // the newer alias stays and the rest goes through.
    const bool aliasChanged = alias != originalAlias;
    if (aliasChanged && model.channelAliases().value(code) != originalAlias)
        return L10n::text(QStringLiteral("표시 이름이 바뀌었습니다. 창을 다시 열어 주세요."));

    // Checked even when the colour was not edited, so a reported value outside 0 to 15 blocks the
    // apply until another colour is chosen.
    if (color < 0 || color >= colorCount)
        return L10n::text(QStringLiteral("색상을 다시 선택해 주세요."));

    for (const auto& [address, value] : changes()) {
        // The console's table of names, as on every road that writes one.
        if (address == nameAddress()) {
            if (const std::optional<QString> refusal
                = ConsoleName::refusal(ConsoleName::Kind::strip, value.text(), profile))
                return L10n::displayStored(*refusal);
        }
        if (ChannelIconPolicy::handles(address, profile)
            && !(value.isInt() && ChannelIconPolicy::ids.contains(value.intValue())))
            return L10n::display(ChannelIconPolicy::message());
        const std::optional<OSC::Arg> was = lookup(original, address);
        const ParamBox::Value& now = model.box(address).v();
        // The model must still hold the value the draft started from. An address unread when the
        // draft was taken is refused, since there is nothing to compare it with.
        if (!was || !now || !(*now == *was))
            return L10n::text(QStringLiteral("본체 값이 바뀌었거나 아직 읽지 못했습니다. 창을 다시 열어 주세요."));
    }

    // The list is computed again from the unchanged draft, so these are exactly the writes checked
    // above.
    for (const auto& [address, value] : changes())
        model.programmaticWrite(address, value);

    if (profile.isX32() && aliasChanged) {
        QHash<QString, QString> aliases = model.channelAliases();
        // An alias of blanks only ends up here as well, and removes the entry.
        if (trimmedAlias.isEmpty())
            aliases.remove(code);
        else
            aliases.insert(code, trimmedAlias);
        model.setChannelAliases(std::move(aliases));
    }
    return std::nullopt;
}
