// The X32 bank column (roomy and tight), the user bank editor and the X32
// select panel in both forms, drawn offscreen in Korean and English on the
// simulated X32 demo. The checks catch keys outside their panel and keys on
// top of each other; with DORVEL_TEST_SHOTS naming a folder the pictures are
// written there for a person to look at.
#include "StripSimFixture.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "strips/X32BankColumn.h"
#include "strips/X32SelectPanel.h"
#include "strips/X32UserBankEditor.h"
#include "ParamNames.h"

#include <QAbstractButton>
#include <QVBoxLayout>

using namespace controls_test;

namespace {

// Paints a bare window in the theme's colours, so the margins around a panel match the backdrop
// the pictures are taken on.
void darken(QWidget& w)
{
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, Theme::bg);
    p.setColor(QPalette::WindowText, Theme::text);
    w.setPalette(p);
}

// Every visible button of `root` lies inside it and off every other one.
void expectKeysApart(QWidget& root, bool inside = true)
{
    std::vector<std::pair<QRect, QString>> seen;
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>()) {
        // Asks whether the button would show if `root` did. Hidden buttons can keep an old
        // rectangle and would count as false overlaps.
        if (!b->isVisibleTo(&root))
            continue;
        // Buttons may sit in nested containers, and geometry() is relative to the direct parent.
        // Mapping to `root` puts them all in one coordinate system.
        const QRect r(b->mapTo(&root, QPoint()), b->size());
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        if (inside) {
            EXPECT_TRUE(root.rect().contains(r)) << name.toStdString();
        }
        // A key squeezed to no height cannot be pressed, yet it could still pass the overlap
        // check.
        EXPECT_GT(r.height(), 0) << name.toStdString();
        for (const auto& [other, otherName] : seen)
            EXPECT_FALSE(other.intersects(r)) << name.toStdString() << " on " << otherName.toStdString();
        // Added only after the comparison, so a button never meets its own rectangle and each pair
        // is checked once.
        seen.emplace_back(r, name);
    }
}

// Each test sets the model's state first, then builds a fresh widget for each language, checks it
// and hands its picture to keepShot().
class X32KeysShotTest : public StripSimFixture {
protected:
    void SetUp() override
    {
        // Fonts go in before a test builds its first widget, because the key texts are laid out
        // and drawn with them.
        Theme::installFonts();
        connectTo(QStringLiteral("X32"), true);
    }
    void TearDown() override
    {
        // The language is shared by the whole process and the loops end in English. Without this
        // line, later tests would start in English.
        L10n::setLanguage(AppLanguage::korean);
        StripSimFixture::TearDown();
    }
};

TEST_P(X32KeysShotTest, BankColumnRoomyAndTight)
{
    m->setWorkspaceChannels({ Strip::ch(1), Strip::ch(2), Strip::ch(3) });
    m->setBank(X32Bank::user(2));
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        // Heights left for the content inside the column's padding: 640 is roomy, and 469 is one
        // below the 470 from which the column is no longer tight.
        for (const int inside : { 640, 469 }) {
            QWidget window;
            darken(window);
            auto* box = new QVBoxLayout(&window);
            box->setContentsMargins(8, 8, 8, 8);
            // The layout hands the column to `window`, which deletes it at the end of each pass.
            auto* column = new X32BankColumn(*m);
            box->addWidget(column);
            // The extra 16 is the layout's 8-point margin on both sides, so the column itself gets
            // 70 by `inside` plus its padding.
            window.resize(70 + 16, inside + 2 * X32BankColumn::padding + 16);
            window.show();
            settle(200);
            // A column that needs more room would make the window grow. The tight check below
            // would then judge another height than the one named.
            ASSERT_EQ(column->height(), inside + 2 * X32BankColumn::padding);
            EXPECT_EQ(column->tight(), inside < 470);
            // Height and language are both in the name, so the four passes write four different
            // pictures.
            keepShot(sharp(window, Theme::bg), QStringLiteral("x32-bank-column-%1-%2.png").arg(inside).arg(languageTag(language)));
            expectKeysApart(*column->content());
            // Nothing scrolls out of sight at these heights.
            EXPECT_LE(column->content()->height(), inside);
        }
    }
}

TEST_P(X32KeysShotTest, UserBankEditorOpenBesideTheColumn)
{
    m->setBank(X32Bank::user(1));
    // The alias holds markup on purpose: the picture shows whether the name is drawn as written or
    // taken as bold text.
    m->setChannelAliases({ { QStringLiteral("ch:2"), QStringLiteral("<b>Lead</b>") } });
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        X32BankColumn column(*m);
        column.resize(70, 640);
        column.show();
        settle(100);
        ASSERT_NE(column.editKey(), nullptr);
        column.editKey()->click();
        settle(200);
        // Fetched after the click and the wait, since the click is what opens the popover.
        QWidget* popover = column.editorPopover();
        ASSERT_NE(popover, nullptr);
        ASSERT_TRUE(popover->isVisible());
        auto* editor = popover->findChild<X32UserBankEditor*>();
        ASSERT_NE(editor, nullptr);
        keepShot(sharp(*popover, Theme::bg), QStringLiteral("x32-user-bank-editor-%1.png").arg(languageTag(language)));
        // Measured against the editor, not the popover, so a key hanging over the editor's edge
        // fails even where the popover has room.
        expectKeysApart(*editor);
        // The grid of eight 52-point keys fits the panel.
        EXPECT_GE(editor->width(), 8 * 52 + 7 * 4);
        // Closed and settled while `column` still exists, as the column goes out of scope at the
        // end of this pass.
        popover->close();
        settle();
    }
}

TEST_P(X32KeysShotTest, SelectPanelBothForms)
{
    put(*m->profile().solo(Strip::ch(1)), 1);
    // A bus as send target and a selected DCA light one key in each grid, so the pictures show lit
    // and unlit keys side by side.
    m->setTarget(SendTarget::bus(2));
    m->setDcaSelect(3);
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        L10n::setLanguage(language);
        for (const X32SelectPanel::Form form : { X32SelectPanel::Form::normal, X32SelectPanel::Form::compact }) {
            QWidget window;
            darken(window);
            auto* box = new QVBoxLayout(&window);
            box->setContentsMargins(8, 8, 8, 8);
            auto* panel = new X32SelectPanel(*m);
            box->addWidget(panel);
            window.show();
            settle();
            // The panel's own height for each form is asked after the language is set and the
            // window shown, so it belongs to the texts in the picture.
            const int h = form == X32SelectPanel::Form::normal ? panel->normalHeight() : panel->compactHeight();
            window.resize(176 + 16, h + 16);
            settle(200);
            ASSERT_EQ(panel->width(), 176);
            // The form is never set directly: the panel picks it from its height. This proves the
            // picture shows the form its name claims.
            ASSERT_EQ(panel->form(), form);
            keepShot(sharp(window, Theme::bg),
                     QStringLiteral("x32-select-panel-%1-%2.png")
                         .arg(form == X32SelectPanel::Form::normal ? QStringLiteral("normal") : QStringLiteral("compact"))
                         .arg(languageTag(language)));
            expectKeysApart(*panel);
        }
    }
}

// TEST_P bodies run only through an instantiation. The single value gives one run of each.
INSTANTIATE_TEST_SUITE_P(Demo, X32KeysShotTest, ::testing::Values("X32"), test_names::model);

} // namespace
