/*
 * Keeps two user settings in memory over a QSettings store. Construction and setStore() both go
 * through load(), which fills the observed values. The setters write the store first and the
 * observed value second, so a slot on either change signal already finds the new value in both.
 * The FaderScrollDirection functions answer from the process-wide instance, which is created on
 * first use.
 */
#include "controls/ControlDefaults.h"

#include "l10n/LanguageSettings.h"
#include "model/MixerModel.h"
#include "runtime/PrivateSettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {
const QString capStyleKey = QStringLiteral("capStyle");
const QString reversedKey = QStringLiteral("faderScrollReversed");
} // namespace

ControlDefaults& ControlDefaults::shared()
{
    static ControlDefaults* instance = [] {
        auto* d = new ControlDefaults(nullptr); // lives as long as the process
        if (LanguageSettings::testRunnerLoaded() || MixerModel::testMode()) {
            const QString file = PrivateSettings::file(QStringLiteral("Dorvel.faderScroll.test"));
            if (!file.isEmpty())
                d->ownStore_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
            // Without a temporary folder the values live in memory only.
        } else {
            d->ownStore_ = std::make_unique<QSettings>();
        }
        d->setStore(d->ownStore_.get());
        // Whichever thread asks first creates the object, so it is handed to the application's
        // thread.
        if (const QCoreApplication* app = QCoreApplication::instance())
            d->moveToThread(app->thread());
        return d;
    }();
    return *instance;
}

ControlDefaults::ControlDefaults(QSettings* store, QObject* parent) : QObject(parent), store_(store)
{
    load();
}

// Defined here, where QSettings is a complete type, as the unique_ptr needs in order to delete it.
ControlDefaults::~ControlDefaults() = default;

void ControlDefaults::setStore(QSettings* store)
{
    store_ = store;
    load();
}

void ControlDefaults::load()
{
    // A null store yields the defaults, so switching to one resets both values instead of keeping
    // the old ones.
    const QString raw = store_ ? store_->value(capStyleKey, QStringLiteral("xtouch")).toString()
                               : QStringLiteral("xtouch");
    if (capStyle_.set(raw))
        emit capStyleChanged();
    const bool reversed = store_ && store_->value(reversedKey, false).toBool();
    if (reversed_.set(reversed))
        emit faderScrollReversedChanged();
}

void ControlDefaults::setCapStyleRaw(const QString& raw)
{
    if (store_)
        store_->setValue(capStyleKey, raw);
    if (capStyle_.set(raw))
        emit capStyleChanged();
}

void ControlDefaults::setFaderScrollReversed(bool reversed)
{
    if (store_)
        store_->setValue(reversedKey, reversed);
    if (reversed_.set(reversed))
        emit faderScrollReversedChanged();
}

QSettings* FaderScrollDirection::defaults()
{
    return ControlDefaults::shared().store();
}

bool FaderScrollDirection::reversed()
{
    return ControlDefaults::shared().faderScrollReversed();
}
