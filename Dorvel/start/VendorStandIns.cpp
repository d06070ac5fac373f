/*
 * Gives the start screen a shared updater object, a banner fixed at zero height, and a checkbox
 * that reads its stored choice once, at construction, and writes each later toggle back under the
 * same key.
 */
#include "start/VendorStandIns.h"

#include "l10n/L10n.h"
#include "start/StartupText.h"

#include <QCheckBox>
#include <QSettings>
#include <QVBoxLayout>

namespace {
const QString sharingKey = QStringLiteral("deviceStatisticsSharing");
}

Updater& Updater::shared()
{
    // Allocated once and never deleted, so its destructor cannot run during static teardown, when
    // the application object may be gone.
    static Updater* updater = new Updater();
    return *updater;
}

UpdateBanner::UpdateBanner(Updater&, bool compact, QWidget* parent)
    : QWidget(parent)
    , compact_(compact)
{
    setObjectName(QStringLiteral("UpdateBanner"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
}

StatisticsSharingPreference::StatisticsSharingPreference(QSettings* settings, QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , toggle_(new QCheckBox(this))
{
    setObjectName(QStringLiteral("StatisticsSharingPreference"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toggle_);
    toggle_->setFont(StartupText::sized(toggle_->font(), 12));
    toggle_->setText(L10n::text(QStringLiteral("익명 사용통계 공유 (선택)")));
    const QVariant stored = settings_ ? settings_->value(sharingKey) : QVariant();
    toggle_->setChecked(stored.isValid() && stored.toBool());
    // Connected only after the stored value is applied, so building the widget writes nothing to
    // the settings.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (settings_)
            settings_->setValue(sharingKey, on);
    });
}
