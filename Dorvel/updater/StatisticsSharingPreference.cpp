/*
 * Shows a checkbox, a note and a privacy link in one column and passes each toggle on to
 * DevicePing. The choice in effect is read once, at construction; afterwards sharing_ follows the
 * checkbox, and a change made to the store elsewhere is not picked up. Texts are set apart from
 * the layout, so a change of language renews them without rebuilding the widget.
 */
#include "updater/StatisticsSharingPreference.h"

#include "account/BuildInfo.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "updater/DevicePing.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

StatisticsSharingPreference::StatisticsSharingPreference(QWidget* parent)
    : QWidget(parent), sharing_(DevicePing::sharing()), toggle_(new QCheckBox(this)), note_(new QLabel(this)),
      privacy_(new QLabel(this))
{
    setObjectName(QStringLiteral("StatisticsSharingPreference"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QFont f = toggle_->font();
    f.setPointSizeF(12);
    toggle_->setFont(f);
    // Set before toggled is connected below; otherwise showing a choice that comes from the date
    // rule would store it as an explicit one.
    toggle_->setChecked(sharing_);
    column->addWidget(toggle_);
    QFont small = note_->font();
    small.setPointSizeF(10.5);
    note_->setFont(small);
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    note_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::dim.name(QColor::HexArgb)));
    note_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    column->addWidget(note_);
    privacy_->setFont(small);
    privacy_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    column->addWidget(privacy_);
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        sharing_ = on;
        DevicePing::setSharingChoice(on);
    });
    connect(privacy_, &QLabel::linkActivated, this,
            [] { QDesktopServices::openUrl(BuildInfo::vendorUrl(QStringLiteral("/ko/privacy"))); });
    // Set once, so they follow the language when it changes.
    L10n::follow(this, [this] { retranslate(); });
}

void StatisticsSharingPreference::retranslate()
{
    toggle_->setText(L10n::text(QStringLiteral("익명 사용통계 공유 (선택)")));
    note_->setText(L10n::text(QStringLiteral("무작위 기기 번호·앱/OS 버전·실행 날짜를 사용 기기 수 집계에 보냅니다. 계정·믹서 내용·IP는 함께 저장하지 않습니다. 설정에서 언제든 끌 수 있습니다.")));
    // The "#" target is only a placeholder: the label reports the click through linkActivated, and
    // the handler opens the real page.
    privacy_->setText(QStringLiteral("<a href=\"#\" style=\"color: %1;\">%2</a>")
                          .arg(Theme::accent.name(), L10n::text(QStringLiteral("개인정보 안내")).toHtmlEscaped()));
}
