/*
 * Remembers FX parameter lists in one hash, loaded from the settings at construction and saved
 * after a record that changes it. recordAll takes each FX slot through live, which reads the
 * model, and record, which files the list under a slot key and a family key. values goes the other
 * way: slot key, family key, then defaults. The stored lists carry no parameter description, so
 * record checks the length on the way in and values checks it again on the way out.
 */
#include "model/FXRecall.h"

#include "fx/FXTable.h"
#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "runtime/PrivateSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

// A stored element counts only when it was written as a number.
std::optional<double> recallNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

QString recallFamilyText(MixerFamily family)
{
    return family == MixerFamily::x32 ? QStringLiteral("x32") : QStringLiteral("xair");
}

} // namespace

FXRecall& FXRecall::shared()
{
    static FXRecall* instance = [] {
        // Lives as long as the process. A test program keeps its values in
        // a private file so it never touches the user's.
        std::unique_ptr<QSettings> defaults;
        // DORVEL_SNAPSHOT takes the openDefaults path even in a test program. If no private file
        // name comes back, defaults stays null and the store works in memory only.
        if (LanguageSettings::testRunnerLoaded() && !qEnvironmentVariableIsSet("DORVEL_SNAPSHOT")) {
            const QString file = PrivateSettings::file(QStringLiteral("fxrecall"));
            if (!file.isEmpty())
                defaults = std::make_unique<QSettings>(file, QSettings::IniFormat);
        } else {
            defaults = openDefaults();
        }
        auto* recall = new FXRecall(defaults.get());
        // The constructor has already loaded through the raw pointer. Moving the unique_ptr leaves
        // the QSettings object where it is, so defaults_ stays valid.
        recall->ownDefaults_ = std::move(defaults);
        return recall;
    }();
    return *instance;
}

std::unique_ptr<QSettings> FXRecall::openDefaults()
{
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QCoreApplication::organizationName(), QStringLiteral("Dorvel.snapshot"));
    return std::make_unique<QSettings>();
}

FXRecall::FXRecall(QSettings* defaults) : defaults_(defaults)
{
    load();
}

FXRecall::~FXRecall() = default;

void FXRecall::load()
{
    if (!defaults_)
        return;
    const QVariant stored = defaults_->value(settingsKey);
    if (stored.metaType().id() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = stored.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // A malformed entry is passed over; the others stay remembered.
        if (it.value().metaType().id() != QMetaType::QVariantList)
            continue;
        std::vector<double> list;
        bool ok = true;
        for (const QVariant& element : it.value().toList()) {
            const std::optional<double> n = recallNumber(element);
            if (!n) {
                ok = false;
                break;
            }
            list.push_back(*n);
        }
        // Any length is accepted here, as the key alone does not tell how many parameters the type
        // has; values() compares it later.
        if (ok)
            store_.insert(it.key(), std::move(list));
    }
}

void FXRecall::save()
{
    if (!defaults_)
        return;
    QVariantMap map;
    for (auto it = store_.constBegin(); it != store_.constEnd(); ++it) {
        QVariantList list;
        list.reserve(qsizetype(it.value().size()));
        for (double v : it.value())
            list.append(v);
        map.insert(it.key(), list);
    }
    // Replaces the whole stored map, so entries that load() passed over are gone after the first
    // save.
    defaults_->setValue(settingsKey, map);
}

QString FXRecall::slotKey(MixerFamily family, int slot, const QString& typeId)
{
    // Slot 5 and type "A" on the X32 give "x32|5|A", while familyKey gives "x32|A"; the extra part
    // keeps both kinds apart in one hash.
    return recallFamilyText(family) + u'|' + QString::number(slot) + u'|' + typeId;
}

QString FXRecall::familyKey(MixerFamily family, const QString& typeId)
{
    return recallFamilyText(family) + u'|' + typeId;
}

std::optional<std::vector<double>> FXRecall::live(MixerModel& model, int slot)
{
    if (!model.known(FXTable::typeAddress(slot)))
        return std::nullopt;
    const std::optional<FXType> type = model.fxType(slot);
    if (!type)
        return std::nullopt;
    std::vector<double> values;
    values.reserve(type->params.size());
    for (size_t i = 0; i < type->params.size(); ++i) {
        // Parameter addresses count from 1, so params[0] is read from par(slot, 1).
        const ParamBox::Value& v = model.box(FXTable::par(slot, int(i) + 1)).v();
        // One unreported parameter drops the whole list, so a half-received slot is never
        // recorded.
        if (!v)
            return std::nullopt;
        if (type->params[i].isList())
            values.push_back(double(v->asInt().value_or(0)));
        else
            values.push_back(double(v->asFloat().value_or(0.0f)));
    }
    return values;
}

void FXRecall::record(MixerFamily family, int slot, const FXType& type, const std::vector<double>& values)
{
    if (values.size() != type.params.size())
        return;
    // NaN never equals itself, so a list holding one would look changed on every call and be saved
    // each time.
    for (double v : values) {
        if (!std::isfinite(v))
            return;
    }
    const QString bySlot = slotKey(family, slot, type.id);
    const QString byFamily = familyKey(family, type.id);
    const auto holds = [this, &values](const QString& key) {
        const auto it = store_.constFind(key);
        return it != store_.constEnd() && *it == values;
    };
    // Both keys must match. If slot 1 left 0.2 and slot 2 then left 0.7 for the same type,
    // recording 0.2 for slot 1 again matches its slot key but still has to move the family list
    // back to 0.2.
    if (holds(bySlot) && holds(byFamily))
        return;
    store_.insert(bySlot, values);
    store_.insert(byFamily, values);
    save();
}

void FXRecall::recordAll(MixerModel& model)
{
    const MixerProfile profile = model.profile();
    for (int slot : profile.fxSlotNumbers()) {
        const std::optional<std::vector<double>> values = live(model, slot);
        if (!values)
            continue;
        const ParamBox::Value& v = model.box(FXTable::typeAddress(slot)).v();
        const std::optional<int64_t> number = v ? v->asInt() : std::nullopt;
        // live returns only the numbers, so the type is looked up again for its id; record drops
        // the list if its length does not fit that type. When two slots hold the same type, the
        // later one leaves the family list.
        const std::optional<FXType> type = profile.fxType(slot, number.value_or(0));
        if (!type)
            continue;
        record(profile.family, slot, *type, *values);
    }
}

std::vector<double> FXRecall::values(MixerFamily family, int slot, const FXType& type) const
{
    // A list of another length belongs to an older catalogue: passed over.
    for (const QString& key : { slotKey(family, slot, type.id), familyKey(family, type.id) }) {
        // For a type with six parameters, a slot list of five is skipped and a family list of six
        // is used; if neither fits, defaults answers.
        const auto it = store_.constFind(key);
        if (it != store_.constEnd() && it->size() == type.params.size())
            return *it;
    }
    return defaults(type);
}

std::vector<double> FXRecall::defaults(const FXType& type)
{
    std::vector<double> out;
    out.reserve(type.params.size());
    for (const FXParam& p : type.params)
        out.push_back(p.isList() ? 0.0 : 0.5);
    return out;
}
