/*
 * Derives both the light and the clearing from the model's solo switches, keeping no solo state of
 * its own. Each use collects the addresses afresh from the profile, and both anySolo() and
 * clearSolos() test them with active().
 */
#include "strips/ClearSoloButton.h"

#include "controls/EditRefusalTip.h"
#include "model/MixerModel.h"

namespace {

bool active(MixerModel& model, const QString& address)
{
    // A value that is absent or not readable as an integer counts as off, so it neither lights the
    // key nor gets written.
    const ParamBox::Value& v = model.box(address).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    return n && *n != 0;
}

} // namespace

ClearSoloButton::ClearSoloButton(MixerModel& model, QString title, QWidget* parent)
    : LitKey(title, nullptr, LitKey::amber, keyHeight, keyFontSize, 1, 0, parent), model_(&model)
{
    setLit(std::function<bool()>([this] { return anySolo(); }));
    connect(this, &QAbstractButton::clicked, this, &ClearSoloButton::clearSolos);
}

QStringList ClearSoloButton::soloAddresses() const
{
    QStringList out;
    if (!model_)
        return out;
    const MixerProfile& profile = model_->profile();
    for (const Strip& strip : profile.allStrips()) {
        if (const std::optional<QString> a = profile.solo(strip))
            out << *a;
    }
    return out;
}

bool ClearSoloButton::anySolo()
{
    if (!model_)
        return false;
    const QStringList addresses = soloAddresses();
    for (const QString& a : addresses) {
        if (active(*model_, a))
            return true;
    }
    return false;
}

void ClearSoloButton::clearSolos()
{
    if (!model_)
        return;
    const QStringList addresses = soloAddresses();
    // A refused write ends the loop only if the tip reports that it told the user; otherwise the
    // remaining solos are still tried.
    for (const QString& a : addresses) {
        // The console cannot take them now: say why, once.
        if (active(*model_, a) && !model_->programmaticWrite(a, OSC::Arg::i(0))
            && EditRefusalTip::tell(this, *model_))
            return;
    }
}
