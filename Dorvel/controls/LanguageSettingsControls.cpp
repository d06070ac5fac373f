/*
 * Lets the user pick the app's language and keeps the picker and its texts in step with the
 * LanguageSettings object behind it. A choice in the combo box goes only to the settings; their
 * languageChanged signal comes back to move the selection and fetch the title and notes again
 * through L10n. The section puts a bold header over such controls, bound to the shared settings,
 * and re-titles that header through a connection of its own.
 */
#include "controls/LanguageSettingsControls.h"

#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString languageTitle = QStringLiteral("언어");

// Any value other than english gets the Korean name, so a further AppLanguage needs its own case
// here.
QString nativeName(AppLanguage language)
{
    return language == AppLanguage::english ? QStringLiteral("English") : QStringLiteral("한국어"); // not translated
}

QLabel* note()
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::note());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::dim);
    label->setPalette(palette);
    return label;
}

} // namespace

LanguageSettingsControls::LanguageSettingsControls(LanguageSettings& settings, QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , title_(new QLabel)
    , select_(new QComboBox)
    , appliesTo_(note())
    , restartNote_(note())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    QFont small = font();
    small.setPixelSize(12);
    title_->setFont(small);
    select_->setFont(small);
    select_->setFixedSize(164, 28);
    select_->setObjectName(QStringLiteral("languageSelect"));
    // Each item carries the raw language value as its data; both the handler below and
    // showLanguage() work by that, not by the visible name.
    for (AppLanguage language : allAppLanguages)
        select_->addItem(nativeName(language), appLanguageRaw(language));
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(select_);
    column->addLayout(row);
    column->addWidget(appliesTo_);
    column->addWidget(restartNote_);

    showLanguage(settings_.language());
    retitle();
    // activated comes from a user's choice and not from setCurrentIndex(), so showLanguage() can
    // move the selection without writing back to the settings.
    connect(select_, &QComboBox::activated, this, [this](int index) {
        if (const auto language = appLanguageFromRaw(select_->itemData(index).toString()))
            settings_.setLanguage(*language);
    });
    connect(&settings_, &LanguageSettings::languageChanged, this, [this](AppLanguage language) {
        showLanguage(language);
        retitle();
    });
}

void LanguageSettingsControls::retitle()
{
    title_->setText(L10n::text(languageTitle));
    appliesTo_->setText(L10n::text(QStringLiteral("메뉴와 안내 문구에 적용합니다. 채널 이름과 믹서 설정은 바뀌지 않습니다.")));
    // The platform's own dialogs take the language at the next start.
    restartNote_->setText(L10n::text(QStringLiteral("일부 시스템 기본 창은 앱을 다시 실행하면 적용됩니다.")));
}

void LanguageSettingsControls::showLanguage(AppLanguage language)
{
    // findData() gives -1 for a language that is not in the list; the selection then stays where
    // it was.
    const int index = select_->findData(appLanguageRaw(language));
    if (index >= 0 && index != select_->currentIndex())
        select_->setCurrentIndex(index);
}

LanguageSettingsSection::LanguageSettingsSection(QWidget* parent) : QWidget(parent), header_(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    // Flush with the window's other sections, whose titles start at the
    // form's own margin.
    column->setContentsMargins(0, 0, 0, 0);
    QFont bold = font();
    bold.setBold(true);
    header_->setFont(bold);
    header_->setText(L10n::text(languageTitle));
    column->addWidget(header_);
    column->addWidget(new LanguageSettingsControls(LanguageSettings::shared()));
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this,
            [this] { header_->setText(L10n::text(languageTitle)); });
}
