// A panel of texts, icons and digits in the theme, rendered offscreen in both
// languages. With DORVEL_TEST_SHOTS set to a folder the two renderings are
// written there as PNG files to be looked at.
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "controls/LanguageSettingsControls.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The Korean text is also the key given to L10n::text, so in Korean the title must equal it
// exactly.
const QString undoHint = QStringLiteral("페이더·팬·게인 등 직전 수치 조절을 되돌립니다 (⌘Z)");
const QString checking = QStringLiteral("믹서 반영을 확인하고 있습니다");

// Re-titles its labels whenever the language changes, the way the
// application's widgets that set their texts once do.
class ThemePanel : public QWidget {
public:
    ThemePanel()
    {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Theme::bg);
        palette.setColor(QPalette::WindowText, Theme::text);
        setPalette(palette);

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        title_ = new QLabel;
        QFont big = font();
        big.setPixelSize(17);
        big.setBold(true);
        title_->setFont(big);
        detail_ = new QLabel;
        // HexArgb keeps the colour's alpha in the style sheet; the plain name() would drop it.
        detail_->setStyleSheet(QStringLiteral("color: %1").arg(Theme::dim.name(QColor::HexArgb)));
        column->addWidget(title_);
        column->addWidget(detail_);

        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(4);
        const QStringList symbols = Icons::symbols();
        const int columns = 6;
        for (int i = 0; i < symbols.size(); ++i) {
            auto* icon = new QLabel;
            // The remainder starts the colours again when there are more symbols than bands.
            icon->setPixmap(Icons::pixmap(symbols[i], 18, Theme::band[size_t(i) % Theme::band.size()], 2.0));
            auto* name = new QLabel(symbols[i]);
            QFont small = font();
            small.setPixelSize(10);
            name->setFont(small);
            name->setStyleSheet(QStringLiteral("color: %1").arg(Theme::faint.name(QColor::HexArgb)));
            // Each symbol takes two grid columns, the icon on the even one and its name on the odd
            // one. Symbol 7 lands in row 1, columns 2 and 3.
            grid->addWidget(icon, i / columns, (i % columns) * 2);
            grid->addWidget(name, i / columns, (i % columns) * 2 + 1);
        }
        column->addLayout(grid);

        QFont digitFont = font();
        digitFont.setPixelSize(20);
        digits_ = new QLabel(QStringLiteral("-12.5 dB  +0.0 dB  88:88  1111"));
        digits_->setFont(Theme::digitsFont(digitFont));
        digits_->setStyleSheet(QStringLiteral("color: %1").arg(Theme::meterGreen.name()));
        column->addWidget(digits_);
        auto* language = new LanguageSettingsControls(LanguageSettings::shared());
        language->setMaximumWidth(420);
        column->addWidget(language);

        retitle();
        // The shared settings outlive the panel. Passing this as the context ends the connection
        // when the panel is destroyed, so the lambda cannot run on a dead one.
        connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, [this] { retitle(); });
    }

    QString title() const { return title_->text(); }
    QString detail() const { return detail_->text(); }

private:
    void retitle()
    {
        title_->setText(L10n::text(undoHint));
        // The dash goes through L10n::readable, which puts a word in its place: in English the
        // line ends in "Wait".
        detail_->setText(L10n::text(checking) + QStringLiteral(" · ") + L10n::readable(QStringLiteral("\u2014")));
    }

    QLabel* title_;
    QLabel* detail_;
    QLabel* digits_;
};

// Saves a rendering only when the folder variable is set, and makes the folder if needed. It
// returns void because ASSERT_TRUE needs that, and a failed save ends this function but not the
// test.
void keep(const QPixmap& shot, const char* name)
{
    const QString folder = qEnvironmentVariable("DORVEL_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    ASSERT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(name))));
}

} // namespace

TEST(ThemePanel, SwitchingTheLanguageRetitlesThePanel)
{
    // The fonts come before the panel, which derives its label fonts from the current one when it
    // is built.
    Theme::installFonts();
    L10n::setLanguage(AppLanguage::korean);
    ThemePanel panel;
    panel.resize(panel.sizeHint());
    EXPECT_EQ(panel.title(), undoHint);
    // grab renders the widget without showing it on a screen.
    const QPixmap korean = panel.grab();
    ASSERT_FALSE(korean.isNull());
    keep(korean, "h17-panel-ko.png");

    L10n::setLanguage(AppLanguage::english);
    // The shortcut changes with the language too: ⌘Z in the Korean text is Ctrl+Z here.
    EXPECT_EQ(panel.title(), QStringLiteral("Undoes the last fader, pan, gain or other value adjustment (Ctrl+Z)"));
    EXPECT_EQ(panel.detail(), QStringLiteral("Checking that the mixer took the change · Wait"));
    const QPixmap english = panel.grab();
    keep(english, "h17-panel-en.png");
    // Equal images would mean that the new texts were not drawn, even though the labels report
    // them.
    EXPECT_NE(korean.toImage(), english.toImage());

    // Switching back checks the other direction on the same panel and leaves the process in Korean
    // for later tests.
    L10n::setLanguage(AppLanguage::korean);
    EXPECT_EQ(panel.title(), undoHint);
}
