// Hooks the write and receive paths call into the model's periphery (FX
// slots, headamps, pan links, the catalogue, the channel meter, strip
// titles). Each does the least that keeps the core's rules whole; the
// features that own them fill them in.
#include "model/MixerModel.h"

#include "fx/FXTable.h"


std::optional<int> MixerModel::fxTypeSlot(const QString& address)
{
    if (!address.startsWith(QLatin1String("/fx/")) || !address.endsWith(QLatin1String("/type")))
        return std::nullopt;
    const QStringView digits = QStringView(address).mid(4, address.size() - 4 - 5);
    if (digits.size() != 1 || digits[0] < QLatin1Char('1') || digits[0] > QLatin1Char('8'))
        return std::nullopt;
    return digits[0].unicode() - '0';
}

std::optional<std::pair<int, int>> MixerModel::isFXParam(const QString& address)
{
    // "/fx/" slot "/par/" number: checked by hand, it runs for every value heard.
    if (address.size() < 11 || address.size() > 13 || !address.startsWith(QLatin1String("/fx/")))
        return std::nullopt;
    const QChar slot = address[4];
    if (slot < QLatin1Char('1') || slot > QLatin1Char('8') || QStringView(address).mid(5, 5) != QLatin1String("/par/"))
        return std::nullopt;
    int n = 0;
    for (QChar c : QStringView(address).mid(10)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return std::make_pair(slot.unicode() - '0', n);
}

std::optional<FXType> MixerModel::fxType(int slot)
{
    // An empty type cell (or one without an integer) stands for type number 0:
    // the slot's first catalogue entry, as the console starts out.
    const ParamBox::Value& v = box(FXTable::typeAddress(slot)).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return profile().fxType(slot, n.value_or(0));
}

void MixerModel::recordCatalog(const Values& values)
{
    catalog_->record(values);
}

void MixerModel::clearCatalog()
{
    catalog_->clear();
}

void MixerModel::refreshFX(int slot)
{
    refreshFXParams(slot);
}

void MixerModel::invalidateFX(int slot)
{
    invalidateFXParams(slot);
}

void MixerModel::requeryHeadamp(const QString& address)
{
    requeryHeadampMap(address);
}

void MixerModel::centerPansAfterUnlink(const QString& address, const OSC::Arg& value)
{
    linkPansAfterWrite(address, value);
}

void MixerModel::subscribeChannelMeter()
{
    const Strip s = selected_.peek();
    if (link_)
        link_->setSyncFocus(s);
    // Frames still on their way belong to the previous channel.
    std::fill(meters_.channel.begin(), meters_.channel.end(), Meters::floor);
    meters_.channelAt = 0;
    meters_.channelIgnoreUntil = now() + 0.15;
    if (s.is(Strip::Kind::ch) && s.number() >= 1 && s.number() <= profile_.peek().channels) {
        meters_.channelStrip = int(s.number());
        if (link_)
            link_->setChannelMeter(s.number() - 1);
    } else {
        meters_.channelStrip.reset();
        if (link_)
            link_->setChannelMeter(std::nullopt);
    }
}

void MixerModel::setRTASource(const Strip& strip, bool post)
{
    writeRTASource(strip, post);
}

QString MixerModel::title(const Strip& strip)
{
    return stripTitle(strip);
}

bool MixerModel::isFake() const
{
    // The built-in simulator answers on loopback under a name it gives itself.
    const std::optional<MixerInfo>& identity = info();
    return host().startsWith(QLatin1String("127.0.0.1")) && identity
           && identity->name.startsWith(QLatin1String("FAKE"));
}
