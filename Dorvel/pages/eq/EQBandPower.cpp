/*
 * Holds the greyed bands as an observed set of gain addresses and mirrors it to the settings
 * store. The set is loaded once on construction, and each toggle changes it and then saves it. The
 * gain reset stands apart: it writes to the mixer and leaves the set alone.
 */
#include "pages/eq/EQBandPower.h"

#include "controls/ControlDefaults.h"
#include "model/MixerModel.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

const QString dimmedKey = QStringLiteral("eqDimmedBands");

// A stored string list; any other stored value gives nothing.
QSet<QString> readDimmed(QSettings* store)
{
    if (!store)
        return {};
    const QVariant v = store->value(dimmedKey);
    if (v.typeId() != QMetaType::QStringList && v.typeId() != QMetaType::QVariantList)
        return {};
    QSet<QString> out;
    for (const QVariant& item : v.toList()) {
        // One item that is not a string rejects the whole list, not just that item.
        if (item.typeId() != QMetaType::QString)
            return {};
        out.insert(item.toString());
    }
    return out;
}

} // namespace

EQBandPower& EQBandPower::shared()
{
    static EQBandPower* instance = new EQBandPower(ControlDefaults::shared().store());
    return *instance;
}

EQBandPower::EQBandPower(QSettings* store, QObject* parent) : QObject(parent), store_(store)
{
    dimmed_.set(readDimmed(store_));
}

void EQBandPower::setDimmed(QSet<QString> keys)
{
    // Signals just when set() reports a change, and does not save; toggle() does that itself.
    if (dimmed_.set(std::move(keys)))
        emit dimmedChanged();
}

void EQBandPower::toggle(MixerModel&, const QString& key)
{
    QSet<QString> next = dimmed_.peek();
    if (!next.remove(key))
        next.insert(key);
    setDimmed(std::move(next));
    save();
}

void EQBandPower::save()
{
    if (!store_)
        return;
    QStringList keys(dimmed_.peek().begin(), dimmed_.peek().end());
    // A QSet has no fixed order, so sorting makes equal sets store equal lists.
    std::sort(keys.begin(), keys.end());
    store_->setValue(dimmedKey, keys);
}

void EQBandPower::reset(MixerModel& model, const Strip& strip)
{
    for (int b = 1; b <= strip.eqBands(); ++b)
        model.manualWrite(key(strip, b), OSC::Arg::f(0.5f));
}

QString EQBandPower::key(const Strip& strip, int band)
{
    return strip.base() + QStringLiteral("/eq/") + QString::number(band) + QStringLiteral("/g");
}
