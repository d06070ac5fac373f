#include "surface/XTouchSettingsSection.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "surface/XTouchController.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

XTouchSettingsSection::XTouchSettingsSection(QWidget* parent) : XTouchSettingsSection(XTouchController::shared(), parent) {}

XTouchSettingsSection::XTouchSettingsSection(XTouchController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), header_(new QLabel), toggle_(new QCheckBox), device_(new QLabel),
      hint_(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    QFont bold = font();
    bold.setBold(true);
    header_->setFont(bold);
    header_->setText(QStringLiteral("X-Touch"));
    device_->setTextFormat(Qt::PlainText); // a device's name is outside text
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    QFont small = hint_->font();
    small.setPointSizeF(11.5);
    hint_->setFont(small);
    QPalette palette = hint_->palette();
    palette.setColor(QPalette::WindowText, Theme::dim);
    hint_->setPalette(palette);
    column->addWidget(header_);
    column->addWidget(toggle_);
    column->addWidget(device_);
    column->addWidget(hint_);

    retitle();
    showState();
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (on != controller_.enabled())
            controller_.setEnabled(on);
    });
    connect(&controller_, &XTouchController::enabledChanged, this, &XTouchSettingsSection::showState);
    connect(&controller_, &XTouchController::deviceChanged, this, &XTouchSettingsSection::showState);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, [this] {
        retitle();
        showState();
    });
}

void XTouchSettingsSection::retitle()
{
    toggle_->setText(L10n::text(QStringLiteral("X-TOUCH COMPACT 쓰기")));
    hint_->setText(L10n::text(QStringLiteral("모드·노브·버튼 사용자 지정: 메인 창 Setup → X-Touch")));
}

void XTouchSettingsSection::showState()
{
    if (toggle_->isChecked() != controller_.enabled())
        toggle_->setChecked(controller_.enabled());
    const std::optional<QString>& device = controller_.device();
    device_->setText(device ? *device : L10n::text(QStringLiteral("기기 없음 — USB 연결을 확인하세요")));
}
