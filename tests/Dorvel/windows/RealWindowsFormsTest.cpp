// Controls that must stay where the pointer aims, on a real window system:
// the connection card's address field and keys while the network hints
// come and a console answers, and the Presets sheet's detail with a name as
// long as a pack may carry and not one space in it; and Qt's file dialog
// behind the sheet's import key, in the screen's language.
#include "FileDialogKeys.h"
#include "HangulProbe.h"
#include "RealWindow.h"
#include "RealWindowStartup.h"

#include "Dorvel/shell/ShellFakes.h"
#include "Dorvel/start/StartupFixture.h"

#include "account/OmbrettAccount.h"
#include "l10n/LanguageSettings.h"
#include "l10n/QtTranslations.h"
#include "presets/DorPresetPack.h"
#include "presets/PresetDetail.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "start/StartCard.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace RealWindow;

// ---- The connection card ------------------------------------------------------

class RealWindowConnectCard : public RealWindowStartup<Look> {};

// Takes the screen rectangles of three controls once, before anything changes, and compares them
// for exact equality after each step, so a layout shift of even one pixel fails.
TEST_P(RealWindowConnectCard, FieldAndKeysStayWhereTheyWereAimed)
{
    const Look look = GetParam();
    show(look.size);
    window->move(0, 0);
    ASSERT_TRUE(exposed(window.get()));
    m->setStartupRoute(StartupRoute::connection);
    settle(12);
    auto* card = shown<StartCard>();
    ASSERT_TRUE(card);
    card->setInterfaces([] { return std::vector<UDPSocket::NamedAddress> { { QStringLiteral("en0"), QStringLiteral("192.168.0.20") } }; },
                        [] { return std::vector<UDPSocket::AddressMask> { { QStringLiteral("192.168.0.20"), QStringLiteral("255.255.255.0") } }; });
    settle(12);
    // The order matters: aimed[k] is the rectangle of controls[k], and the click at the end relies
    // on index 0 being the address field.
    QWidget* controls[] = { card->addressField(), card->connectButton(), card->closeButton() };
    std::vector<QRect> aimed;
    for (QWidget* w : controls)
        aimed.push_back(globalRect(w));
    const QString shotName = QString::fromStdString(lookName(look));
    keep(screen(globalRect(window.get())), QStringLiteral("real-connect-first-%1.png").arg(shotName));

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other on the same card: the console answers only after the search
    // time has run out.
    const Step steps[] = {
        { "the search gives up and the hints show", [&] {
             // One past the grace period, so the limit is crossed and not just met. The tick is
             // called by hand after the clock has moved, which spares the test a real wait.
             clock.advance(StartCard::searchGrace + 1);
             card->tick();
         } },
        { "a console answers", [&] { m->recordFound(MixerInfo { QStringLiteral("192.168.0.7"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"), QStringLiteral("1.19") }); } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        settle(12);
        for (size_t k = 0; k < aimed.size(); ++k)
            EXPECT_EQ(globalRect(controls[k]), aimed[k]) << controls[k]->objectName().toStdString();
        // The first twelve characters of the step's text tell the shots apart: they become
        // "the-search-g" and "a-console-an". A new step needs a different beginning, or its shot
        // takes the same name as another's.
        keep(screen(globalRect(window.get())),
             QStringLiteral("real-connect-%1-%2.png").arg(shotName, QString::fromLatin1(s.what).left(12).replace(' ', '-')));
    }
    // A click aimed where the field stood when the card opened lands in it.
    ASSERT_TRUE(clickAt(aimed[0].center()));
    // The click went to the stored rectangle, not to the field's present one, so focus here shows
    // that a pointer aimed earlier still hits.
    EXPECT_TRUE(card->addressField()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Looks, RealWindowConnectCard, looks(), [](const auto& info) { return lookName(info.param); });

// ---- The Presets detail with a long unbroken name ----------------------------

class QuietDialogs : public PresetDialogs {
public:
    // Each call returns at once without opening a window, so no modal dialog can hold up the test:
    // no packs picked, no path to save to.
    void alert(Style, const QString&, const QString&) override {}
    QStringList openPacks() override { return {}; }
    std::optional<QString> savePack(const QString&) override { return std::nullopt; }
};

class RealWindowPresetName : public ModelFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside requireX() returns only from that function, so it has to
        // be checked here before the model is built.
        requireX();
        if (IsSkipped() || HasFatalFailure())
            return;
        ModelFixture::SetUp();
        L10n::setLanguage(GetParam().language);
    }
    void TearDown() override
    {
        // Reverse order of construction: the sheet was given the parent, the library and the
        // model, so it goes before all of them.
        sheet.reset();
        parent.reset();
        lib.reset();
        // gtest runs TearDown() even when SetUp() skipped. In that case the base fixture was never
        // set up and m is null.
        if (m)
            ModelFixture::TearDown();
        // Outside the check above, so the language goes back to Korean after every run, whichever
        // language its look had.
        L10n::setLanguage(AppLanguage::korean);
    }

    QTemporaryDir folder;
    std::unique_ptr<PresetLibrary> lib;
    PresetUI ui;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<PresetSheet> sheet;
};

TEST_P(RealWindowPresetName, ALongUnbrokenNameWrapsInsideThePane)
{
    const Look look = GetParam();
    DorPreset preset;
    preset.id = QStringLiteral("long");
    // Four letters repeated a quarter of the limit's times: the longest such name that doesn't
    // exceed it. A limit of 42, say, would give 10 repeats and 40 characters.
    preset.name = QStringLiteral("Lead").repeated(DorPresetPack::maximumNameChars / 4);
    preset.category = QStringLiteral("vocal");
    preset.summary = QStringLiteral("summary");
    preset.sections = { QStringLiteral("eq") };
    preset.values[QStringLiteral("/eq/1/type")] = DorPresetValue::text(QStringLiteral("PEQ"));
    preset.values[QStringLiteral("/eq/1/f")] = DorPresetValue::number(1000);
    const DorPresetPack pack(QStringLiteral("long"), QStringLiteral("Long"), QStringLiteral("Maker"),
                             QStringLiteral("1.0"), QStringLiteral("d"), { preset });
    QFile file(folder.filePath(QStringLiteral("long.dorvelpreset")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pack.data().value()) > 0);
    // Closing flushes what QFile still buffers, so the whole pack is on disk before a library is
    // built over the folder.
    file.close();
    lib = std::make_unique<PresetLibrary>(folder.path());
    // These match the pack's id and the preset's id above, and are set before the sheet is built
    // with this ui.
    ui.setPackID(QStringLiteral("long"));
    ui.setPresetID(QStringLiteral("long"));

    parent = std::make_unique<QWidget>();
    parent->resize(look.size);
    parent->move(0, 0);
    parent->show();
    ASSERT_TRUE(exposed(parent.get()));
    sheet = std::make_unique<PresetSheet>(*m, *lib, ui, OmbrettAccount::shared(), std::make_shared<QuietDialogs>(),
                                          parent.get());
    sheet->open();
    ASSERT_TRUE(exposed(sheet.get()));
    settle(12);
    keep(screen(globalRect(parent.get()).united(globalRect(sheet.get()))),
         QStringLiteral("real-preset-long-name-%1.png").arg(QString::fromStdString(lookName(look))));

    auto* detail = sheet->findChild<PresetDetail*>();
    ASSERT_TRUE(detail && detail->isVisible());
    auto* name = detail->findChild<QLabel*>(QStringLiteral("presetName"));
    ASSERT_TRUE(name && name->isVisible());
    const QRect shownSheet = globalRect(sheet.get());
    EXPECT_TRUE(shownSheet.contains(globalRect(detail))) << "the detail pane stays inside the sheet";
    // Relies on the label sitting two levels below the viewport: label, content widget, viewport.
    // Another layer between them would make this measure the wrong widget.
    QWidget* viewport = name->parentWidget() ? name->parentWidget()->parentWidget() : nullptr;
    ASSERT_TRUE(viewport);
    // Only the area common to the viewport and the detail pane counts, so a label reaching past
    // either one fails.
    const QRect pane = globalRect(viewport).intersected(globalRect(detail));
    for (QWidget* w : { static_cast<QWidget*>(name), static_cast<QWidget*>(detail->findChild<PresetChip*>()) }) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(pane.contains(globalRect(w))) << w->metaObject()->className();
    }
    // heightForWidth() gives the height the wrapped text needs at the label's present width; a
    // smaller label would cut off its last lines.
    EXPECT_GE(name->height(), name->heightForWidth(name->width())) << "every line of the name shows";
}

INSTANTIATE_TEST_SUITE_P(Looks, RealWindowPresetName, looks(), [](const auto& info) { return lookName(info.param); });

// ---- Qt's file dialog behind the Presets sheet's import key -----------------

class RealWindowPresetImport : public RealWindowPresetName {};

// The import key, clicked, opens Qt's own file dialog: its field labels and
// buttons speak the screen's language, as the program loads Qt's catalogue
// with it.
TEST_P(RealWindowPresetImport, TheFileDialogSpeaksTheScreensLanguage)
{
    const Look look = GetParam();
    QtTranslations::follow(LanguageSettings::shared());
    lib = std::make_unique<PresetLibrary>(folder.path());
    parent = std::make_unique<QWidget>();
    parent->resize(look.size);
    parent->move(0, 0);
    parent->show();
    ASSERT_TRUE(exposed(parent.get()));
    // Takes the widget dialogs here, since QuietDialogs would return an empty list without any
    // file dialog to read.
    sheet = std::make_unique<PresetSheet>(*m, *lib, ui, OmbrettAccount::shared(),
                                          std::make_shared<WidgetPresetDialogs>(parent.get()), parent.get());
    sheet->open();
    ASSERT_TRUE(exposed(sheet.get()));
    settle(12);
    auto* import = sheet->findChild<QPushButton*>(QStringLiteral("import"));
    ASSERT_TRUE(import && import->isVisible());

    // Read while the dialog is up, then cancelled.
    const QStringList keys = fileDialogKeysWhile([&] { ASSERT_TRUE(click(import)); }, [&](QFileDialog& dialog) {
        // Exposure decides only whether a shot is taken.
        if (exposed(&dialog)) {
            settle(12);
            keep(screen(globalRect(&dialog)),
                 QStringLiteral("real-import-dialog-%1.png").arg(QString::fromStdString(lookName(look))));
        }
    });
    settle();
    // Three field labels and two buttons. The count must stop the test here, because the Korean
    // loop below would pass on an empty list.
    ASSERT_EQ(keys.size(), 5) << keys.join(QStringLiteral(" | ")).toStdString();
    if (look.language == AppLanguage::english) {
        // Compared word for word and in order, with the & that marks a shortcut letter still in
        // the text.
        EXPECT_EQ(keys, (QStringList { QStringLiteral("Look in:"), QStringLiteral("File &name:"), QStringLiteral("Files of type:"),
                                       QStringLiteral("&Open"), QStringLiteral("Cancel") }));
    } else {
        // Asks only that each text contains Hangul, so the exact Korean wording of the catalogue
        // is left open.
        for (const QString& key : keys)
            EXPECT_TRUE(HangulProbe::hasHangul(key)) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, RealWindowPresetImport, looks(), [](const auto& info) { return lookName(info.param); });

} // namespace
