// The preset sheet's header and file commands, and its confirm and save
// sheets, over a recording model and a library in a temporary folder.
#include "Dorvel/model/RecordingModel.h"

#include "clipboard/CopySection.h"
#include "l10n/L10n.h"
#include "presets/PresetConfirmSheet.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSaveSheet.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"
#include "account/OmbrettAccount.h"

#include "presets/AccountPresetStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "WaitFor.h"

#include <gtest/gtest.h>

namespace {

// The id also ends up in the name, so "a" gives "Vox a", the text the confirm sheet's title is
// checked against. Both values lie in EQ band 1, which makes "eq" the only section to tick.
DorPreset sheetPreset(const QString& id)
{
    DorPreset p;
    p.id = id;
    p.name = QStringLiteral("Vox ") + id;
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("s");
    p.sections = { QStringLiteral("eq") };
    p.values[QStringLiteral("/eq/1/g")] = DorPresetValue::number(6);
    p.values[QStringLiteral("/eq/1/f")] = DorPresetValue::number(2000);
    return p;
}

// Returns false when the file cannot be opened or nothing is written, so callers can assert on it.
// The folder must exist already, since QFile does not create one. The file is closed when `f` goes
// out of scope.
bool writeSheetPack(const QString& path, const DorPresetPack& pack)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(pack.data().value()) > 0;
}

// Dialogs scripted by the test: `open` and `save` are the answers to hand out and must be set
// before the sheet asks. Alerts are recorded in order, and `proposed` keeps the last file name the
// sheet suggested for a save.
class SheetDialogs : public PresetDialogs {
public:
    struct Alert {
        Style style;
        QString message;
        QString detail;
    };
    std::vector<Alert> alerts;
    QStringList open;
    std::optional<QString> save;
    QString proposed;
    void alert(Style style, const QString& message, const QString& detail) override
    {
        alerts.push_back({ style, message, detail });
    }
    QStringList openPacks() override { return open; }
    std::optional<QString> savePack(const QString& name) override
    {
        proposed = name;
        return save;
    }
};

// Keeps one document and answers at once, or refuses every request.
class SheetTransport : public AccountTransport {
public:
    // Counts the PUT requests accepted so far, so it is 0 until the first document is stored.
    qint64 revision = 0;
    std::optional<QJsonObject> pack;
    bool down = false;
    // `done` is called before send returns, so an answer needs no event loop and no waiting.
    void send(const AccountRequest& r, Callback done) override
    {
        // Checked before the PUT branch, so a refused save changes neither the stored pack nor the
        // revision.
        if (down) {
            done(TransportError { TransportError::Kind::network, QStringLiteral("down") });
            return;
        }
        if (r.method == QLatin1String("PUT")) {
            // Only the "pack" member of the body is kept. A request without a body parses to an
            // empty object, which still counts as a stored pack.
            pack = QJsonDocument::fromJson(r.body.value_or(QByteArray())).object().value(QStringLiteral("pack")).toObject();
            ++revision;
        }
        // The owner id matches the 7 the store is bound with in the failure test. Before the first
        // PUT the reply is revision 0 with no "pack" member.
        QJsonObject o { { QStringLiteral("ownerId"), 7 }, { QStringLiteral("revision"), revision } };
        if (pack)
            o.insert(QStringLiteral("pack"), *pack);
        done(AccountResponse { 200, QJsonDocument(o).toJson(QJsonDocument::Compact) });
    }
};

// Gives each test a fresh folder holding one pack of two presets, a library over that folder, and
// UI state that already selects preset "a". The sheets work on the model `m` from the base
// fixture.
class PresetSheets : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // The expected status and alert texts below are Korean literals, so the language is fixed
        // here.
        L10n::setLanguage(AppLanguage::korean);
        ASSERT_TRUE(folder.isValid());
        // Written before the library is built on the folder, so the pack is there for it to find.
        // The slashes and dots in its name are there for the export name check.
        ASSERT_TRUE(writeSheetPack(folder.filePath(QStringLiteral("pack.dorvelpreset")),
                                   DorPresetPack(QStringLiteral("pack"), QStringLiteral("Sound/../Pack"),
                                                 QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("d"),
                                                 { sheetPreset(QStringLiteral("a")), sheetPreset(QStringLiteral("b")) })));
        lib = std::make_unique<PresetLibrary>(folder.path());
        ui.setPackID(QStringLiteral("pack"));
        ui.setPresetID(QStringLiteral("a"));
    }
    void TearDown() override
    {
        // The library goes before the base fixture is torn down; the temporary folder, a member,
        // is removed only later, when the fixture itself is destroyed.
        lib.reset();
        RecordingModel::TearDown();
    }
    // The sheet is given the model, library and UI state by reference, so it must be gone before
    // TearDown resets the library. A local in the test body is.
    std::unique_ptr<PresetSheet> sheet()
    {
        return std::make_unique<PresetSheet>(*m, *lib, ui, OmbrettAccount::shared(), dialogs);
    }

    QTemporaryDir folder;
    std::unique_ptr<PresetLibrary> lib;
    PresetUI ui;
    // Shared with the sheets, so a test can change the answers and read the alerts after a sheet
    // has been built.
    std::shared_ptr<SheetDialogs> dialogs = std::make_shared<SheetDialogs>();
};

// The long name at the end is 128 Hangul syllables cut to 80. At 3 bytes each in UTF-8 that is 240
// bytes, and the 13-byte extension makes 253, within the usual 255-byte limit for a file name; one
// syllable more would make 256.
TEST(PresetSheetNames, ExportNamesDropSeparatorsControlsAndLeadingDots)
{
    // "../../etc/passwd" loses its slashes and becomes "....etcpasswd", then its leading dots and
    // becomes "etcpasswd". "..." has nothing left, so it falls back to "preset". Inner dots stay,
    // as in "v2.1". Among invisible characters the joiner U+200D, which holds an emoji together,
    // and the soft hyphen are kept, while the direction override U+202E is dropped.
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        { "Vocal Pack", "Vocal Pack.dorvelpreset" },
        { "../../etc/passwd", "etcpasswd.dorvelpreset" },
        { "..\\win\\x", "winx.dorvelpreset" },
        { ".hidden", "hidden.dorvelpreset" },
        { "a\nb\tc\x7f", "abc.dorvelpreset" },
        { "...", "preset.dorvelpreset" },
        { "보컬 팩 v2.1", "보컬 팩 v2.1.dorvelpreset" },
        { "👩\u200D🎤 Vox", "👩\u200D🎤 Vox.dorvelpreset" },
        { "Soft\u00ADhyphen \u202Eevil", "Soft\u00ADhyphen evil.dorvelpreset" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetSheet::exportFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.want)) << c.name;
    // A pack name longer than a file name holds is shortened to fit.
    EXPECT_EQ(PresetSheet::exportFileName(QStringLiteral("팩").repeated(128)),
              QStringLiteral("팩").repeated(80) + QStringLiteral(".dorvelpreset"));
}

TEST_F(PresetSheets, SaveNeedsTheTargetsEQSwitchAndASignInFirst)
{
    auto s = sheet();
    // The target is changed after the sheet was built; the sheet picks it up from the UI state on
    // refresh.
    ui.setTarget(Strip::ch(3));
    s->refresh();
    EXPECT_FALSE(s->saveButton()->isEnabled());
    // The one thing that differs between the two checks is this received value, so it alone turns
    // the save button on.
    hear(QStringLiteral("/ch/03/eq/on"), OSC::Arg::i(1));
    s->refresh();
    EXPECT_TRUE(s->saveButton()->isEnabled());
    s->pressSave(); // nobody signed in: the account sheet instead
    EXPECT_FALSE(ui.saving());
    ASSERT_NE(s->accountSheet(), nullptr);
    // isVisibleTo asks whether the button would show if the sheet did. The sheet is never shown
    // here, so isVisible would be false whatever the button's own state.
    EXPECT_FALSE(s->syncButton()->isVisibleTo(s.get()));

    EXPECT_EQ(s->targetLabel(Strip::ch(3)), Strip::ch(3).longLabel());
    // The label gains the channel's name once one has been received; before that it is the strip's
    // long label alone.
    hear(QStringLiteral("/ch/03/config/name"), OSC::Arg::s(QStringLiteral("Lead")));
    EXPECT_EQ(s->targetLabel(Strip::ch(3)), Strip::ch(3).longLabel() + QStringLiteral(" · Lead"));
}

TEST_F(PresetSheets, AnExportedPackImportsBackAndDropsImportEachLocalFile)
{
    auto s = sheet();
    const QString out = folder.filePath(QStringLiteral("out/Exported.dorvelpreset"));
    // The export target lies in a subfolder, which is made first so that the file can be created
    // there.
    QDir().mkpath(folder.filePath(QStringLiteral("out")));
    dialogs->save = out;
    s->exportPack();
    // "Sound/../Pack" loses its two slashes but keeps the dots between them, since only dots at
    // the start are dropped.
    EXPECT_EQ(dialogs->proposed, QStringLiteral("Sound..Pack.dorvelpreset"));
    // The status names the file from the path the dialog returned, not the name that was proposed.
    EXPECT_EQ(lib->status(), QStringLiteral("내보냄: Exported.dorvelpreset"));

    // Into another library: the same pack comes back.
    QTemporaryDir other;
    // This library has its own folder and its own UI state, so the pack can only have reached it
    // through the exported file.
    PresetLibrary second(other.path());
    PresetUI secondUi;
    PresetSheet otherSheet(*m, second, secondUi, OmbrettAccount::shared(), dialogs);
    dialogs->open = { out };
    otherSheet.openFile();
    // The import's files are read and written on a pool thread.
    ASSERT_TRUE(waitFor([&] { return secondUi.packID() == QStringLiteral("pack"); }));
    // Asserted first because the next line dereferences the entry.
    ASSERT_TRUE(second.entry(QStringLiteral("pack")));
    EXPECT_EQ(second.entry(QStringLiteral("pack"))->pack.presets, lib->entry(QStringLiteral("pack"))->pack.presets);
    EXPECT_EQ(secondUi.packID(), QStringLiteral("pack"));

    // A drop of two files and a folder: two imports, one alert, accepted.
    const QString p1 = folder.filePath(QStringLiteral("out/one.dorvelpreset"));
    const QString p2 = folder.filePath(QStringLiteral("out/two.dorvelpreset"));
    ASSERT_TRUE(writeSheetPack(p1, DorPresetPack(QStringLiteral("one"), QStringLiteral("One"), QStringLiteral("M"),
                                                 QStringLiteral("1"), QStringLiteral("d"), { sheetPreset("x") })));
    ASSERT_TRUE(writeSheetPack(p2, DorPresetPack(QStringLiteral("two"), QStringLiteral("Two"), QStringLiteral("M"),
                                                 QStringLiteral("1"), QStringLiteral("d"), { sheetPreset("y") })));
    // Starts the count afresh, so that the single alert expected below can only come from the
    // drop.
    dialogs->alerts.clear();
    // Of the four URLs the two files are imported and the folder raises the one alert. The https
    // address is not a local file and gives neither an import nor an alert.
    otherSheet.dropUrls({ QUrl::fromLocalFile(p1), QUrl::fromLocalFile(p2), QUrl::fromLocalFile(other.path()),
                          QUrl(QStringLiteral("https://example.com/x.dorvelpreset")) });
    EXPECT_FALSE(otherSheet.dropHover());
    // Both imports and the alert are awaited together, so their order does not matter. The wait
    // accepts one alert or more; the exact count is checked afterwards.
    EXPECT_TRUE(waitFor([&] {
        return second.entry(QStringLiteral("one")) && second.entry(QStringLiteral("two")) && dialogs->alerts.size() >= 1;
    }));
    EXPECT_TRUE(second.entry(QStringLiteral("one")));
    EXPECT_TRUE(second.entry(QStringLiteral("two")));
    EXPECT_EQ(dialogs->alerts.size(), 1u); // the folder
    EXPECT_FALSE(otherSheet.dropHover());

    // The export button needs a pack with presets.
    ui.setPackID(PresetLibrary::userPackId);
    s->refresh();
    EXPECT_FALSE(s->exportButton()->isEnabled());
}

TEST_F(PresetSheets, ConfirmSheetPlansOptionsPairAndStaleness)
{
    // On channel 3 the preset's keys "/eq/1/g" and "/eq/1/f" become these two addresses. Hearing
    // them first gives the plan current values to set against the preset's.
    hear(QStringLiteral("/ch/03/eq/1/g"), OSC::Arg::f(0.5f));
    hear(QStringLiteral("/ch/03/eq/1/f"), OSC::Arg::f(0.5f));
    DorPreset one = sheetPreset(QStringLiteral("a"));
    {
        PresetConfirmSheet c(*m, *lib, one, QStringLiteral("Pack"), Strip::ch(3));
        EXPECT_EQ(c.have(), QStringList { QStringLiteral("eq") });
        EXPECT_TRUE(c.findChild<QCheckBox*>(QStringLiteral("section:eq"))->isChecked());
        EXPECT_EQ(c.pairBox(), nullptr); // not a stereo preset
        EXPECT_EQ(c.targets().size(), 1u);
        EXPECT_TRUE(c.applyButton()->isEnabled());
        EXPECT_EQ(c.title(), QStringLiteral("Vox a → ") + Strip::ch(3).longLabel());
        EXPECT_TRUE(c.summaryLine()->text().endsWith(QStringLiteral(" · 이름 · 색 · 입력 소스 · 페이더 · 센드는 그대로")));

        // "eq" is the preset's only section, so unticking it leaves a plan of 0 values: the
        // summary says so and Apply goes off. Ticking it again restores the plan, so a pick is not
        // final.
        c.setPick(QStringLiteral("eq"), false); // nothing left to write
        EXPECT_FALSE(c.applyButton()->isEnabled());
        EXPECT_TRUE(c.summaryLine()->text().startsWith(QStringLiteral("바뀌는 값 0개")));
        c.setPick(QStringLiteral("eq"), true);
        EXPECT_TRUE(c.applyButton()->isEnabled());

        // A new sync makes the plan stale for good.
        MixerInfo info { QStringLiteral("127.0.0.1"), 10024, QStringLiteral("Desk"), QStringLiteral("XR18"),
                         QStringLiteral("1.0") };
        // The same mixer reports syncing and then connected with identical details. The sheet
        // still stays invalid, because its plan was made from values of the earlier sync. Someone
        // who wants to apply has to open a new sheet.
        m->handleStatus(MixerModel::Status::syncing, info);
        m->handleStatus(MixerModel::Status::connected, info);
        c.refresh();
        EXPECT_FALSE(c.contextValid());
        EXPECT_FALSE(c.applyButton()->isEnabled());
    }

    // A stereo preset on a linked pair opens with the partner ticked.
    hear(QStringLiteral("/config/chlink/3-4"), OSC::Arg::i(1));
    // The input source at the moment the sheet opens. It is changed to 5 further down, which is
    // what invalidates the pair sheet.
    hear(QStringLiteral("/ch/03/config/insrc"), OSC::Arg::i(2));
    DorPreset stereo = one;
    stereo.stereo = true;
    // The 48 V suggestion needs both a phantom value and level keeping; the `plain` preset at the
    // end has the value alone and gets no box.
    stereo.preserveLevels = true;
    stereo.values[DorPresetPlanner::headampPhantom] = DorPresetValue::boolean(true);
    PresetConfirmSheet pair(*m, *lib, stereo, QStringLiteral("Pack"), Strip::ch(3));
    ASSERT_NE(pair.pairBox(), nullptr);
    EXPECT_TRUE(pair.pairBox()->isChecked());
    EXPECT_EQ(pair.targets(), (std::vector<Strip> { Strip::ch(3), Strip::ch(4) }));
    EXPECT_EQ(pair.title(), QStringLiteral("Vox a → ") + Strip::ch(3).longLabel() + QStringLiteral(" · ")
                                + Strip::ch(4).longLabel());
    // With two targets a row has to say which strip it belongs to, so each label starts with one
    // strip's long label.
    for (const QString& row : pair.rowLabels())
        EXPECT_TRUE(row.startsWith(Strip::ch(3).longLabel()) || row.startsWith(Strip::ch(4).longLabel())) << row.toStdString();
    // With levels kept, gain, 48V and polarity drop out of the title, and an X Air channel has no
    // delay, so Low Cut is all that remains.
    EXPECT_EQ(pair.findChild<QCheckBox*>(QStringLiteral("section:input"))->text(), QStringLiteral("Input (Low Cut)"));
    ASSERT_NE(pair.phantomBox(), nullptr);
    EXPECT_TRUE(pair.findChild<QLabel*>(QStringLiteral("phantomNote"))->text().startsWith(QStringLiteral("48V 켜기 제안")));
    // The phantom box can be used only while the input section is ticked, so the 48 V choice
    // cannot be made for a section that is not being written.
    pair.setPick(QStringLiteral("input"), false);
    EXPECT_FALSE(pair.phantomBox()->isEnabled());
    pair.setPick(QStringLiteral("input"), true);
    EXPECT_TRUE(pair.phantomBox()->isEnabled());
    EXPECT_TRUE(pair.contextValid());
    hear(QStringLiteral("/ch/03/config/insrc"), OSC::Arg::i(5)); // another headamp feeds it now
    // Validity is checked after a refresh. Unlike the new sync above, here a single changed value
    // on one target is enough to block Apply.
    pair.refresh();
    EXPECT_FALSE(pair.contextValid());
    EXPECT_FALSE(pair.applyButton()->isEnabled());

    // A preset without level keeping never offers the 48 V suggestion.
    DorPreset plain = one;
    plain.values[DorPresetPlanner::headampPhantom] = DorPresetValue::boolean(true);
    PresetConfirmSheet noPhantom(*m, *lib, plain, QStringLiteral("Pack"), Strip::ch(3));
    EXPECT_EQ(noPhantom.phantomBox(), nullptr);
}

// The input section names Delay only on a strip that has one: an X32
// channel; X Air channels and X32 aux inputs have none.
// A preset and a pack named at the longest a file may name them, without a
// space: the sheet keeps its width, each line cut with "…", the whole
// name in its tooltip.
TEST_F(PresetSheets, ConfirmSheetKeepsLongNamesInsideIt)
{
    DorPreset preset = sheetPreset(QStringLiteral("a"));
    // U+AC00 is a wide Hangul syllable. Repeated without a space it offers no word break, so the
    // line has to be cut rather than wrapped at a space.
    preset.name = QString(DorPresetPack::maximumNameChars, QChar(0xAC00));
    const QString pack(DorPresetPack::maximumNameChars, QLatin1Char('P'));
    PresetConfirmSheet c(*m, *lib, preset, pack, Strip::ch(3));
    // Label geometry means something only after layout, so the sheet takes its hinted size, is
    // shown, and has its pending events processed before anything is measured.
    c.resize(c.sizeHint());
    c.show();
    QApplication::processEvents();
    EXPECT_LE(c.width(), 700);
    for (const auto& [name, whole] : { std::pair { "title", c.title() }, std::pair { "subtitle", pack } }) {
        SCOPED_TRACE(name);
        const QLabel* line = c.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(line);
        EXPECT_LE(line->geometry().right(), c.width());
        // A label can lie inside the sheet while its text is still wider than the label, so the
        // text's width is measured as well.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
        EXPECT_TRUE(line->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(line->toolTip(), whole);
    }
}

TEST(PresetConfirmSections, TheInputTitleNamesOnlyWhatTheStripHas)
{
    // Two independent facts shape the title: whether the strip has an input delay, and whether the
    // preset keeps levels. Level keeping removes gain, 48V and polarity, as in the last row.
    const struct {
        const MixerProfile* profile;
        Strip strip;
        bool keepsLevels;
        const char* title;
    } cases[] = {
        { &MixerProfile::x32(), Strip::ch(1), false, "Input (Gain · 48V · Ø · Low Cut · Delay)" },
        { &MixerProfile::xr18(), Strip::ch(1), false, "Input (Gain · 48V · Ø · Low Cut)" },
        { &MixerProfile::x32(), Strip::auxin(1), false, "Input (Gain · 48V · Ø · Low Cut)" },
        { &MixerProfile::xr18(), Strip::ch(1), true, "Input (Low Cut)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The delay flag comes from the profile and not from the table, so each row checks the
        // profile's answer together with the title.
        const bool delay = c.profile->hasInputDelay(c.strip);
        EXPECT_EQ(PresetConfirmSheet::sectionLabel(QStringLiteral("input"), c.keepsLevels, delay),
                  QString::fromUtf8(c.title));
        // The EQ title must stay the same whatever the two flags say.
        EXPECT_EQ(PresetConfirmSheet::sectionLabel(QStringLiteral("eq"), c.keepsLevels, delay), QStringLiteral("EQ"));
    }
}

TEST(PresetConfirmSkips, GroupsByReasonWithThreeLabelsAndSortedOnce)
{
    std::vector<DorPresetPlanner::Skip> skips;
    // The five "zz" keys go in before the single "aa" key, so finding "aa" first in the result
    // shows that groups are sorted by reason and not left in input order.
    for (const char* key : { "/eq/5/g", "/eq/5/f", "/eq/6/g", "/eq/6/f", "/eq/6/q" })
        skips.push_back({ QString::fromLatin1(key), QStringLiteral("zz reason") });
    skips.push_back({ QStringLiteral("/gate/thr"), QStringLiteral("aa reason") });
    const QStringList groups = PresetConfirmSheet::skipGroups(skips);
    ASSERT_EQ(groups.size(), 2);
    // The expected text is built with the planner's own labels, so rewording a label does not
    // break this test. The second group shows three labels in input order, and "…" takes the place
    // of the remaining two.
    EXPECT_EQ(groups[0], QStringLiteral("aa reason (") + DorPresetPlanner::label(QStringLiteral("/gate/thr")) + ")");
    EXPECT_EQ(groups[1], QStringLiteral("zz reason (") + DorPresetPlanner::label(QStringLiteral("/eq/5/g")) + ", "
                             + DorPresetPlanner::label(QStringLiteral("/eq/5/f")) + ", "
                             + DorPresetPlanner::label(QStringLiteral("/eq/6/g")) + " …)");
}

TEST_F(PresetSheets, SaveSheetEnablesAndStoresUnderOneDraftId)
{
    hear(QStringLiteral("/ch/05/eq/on"), OSC::Arg::i(1));
    hear(QStringLiteral("/ch/05/eq/1/g"), OSC::Arg::f(0.75f));
    hear(QStringLiteral("/ch/05/config/name"), OSC::Arg::s(QStringLiteral("Pastor")));
    PresetSaveSheet s(*m, *lib, ui, dialogs, Strip::ch(5));
    EXPECT_EQ(s.nameField()->text(), QStringLiteral("Pastor"));
    // Each sheet draws up its preset id when it opens, in lower case and with the "my-" prefix.
    // Saving must store under exactly this id.
    EXPECT_TRUE(s.draftID().startsWith(QStringLiteral("my-")));
    EXPECT_EQ(s.draftID(), s.draftID().toLower());
    EXPECT_EQ(s.category(), QStringLiteral("mc"));
    EXPECT_TRUE(s.saveButton()->isEnabled());

    struct Case {
        const char* what;
        QString name;
        bool input;
        bool all;
        bool enabled;
    };
    // For "input off" only EQ is ticked, so saving is allowed but the gain box is off. "no
    // sections" turns both off. "only spaces" blocks saving because the trimmed name is empty, yet
    // the gain box stays on, since it depends on the input section alone.
    const Case cases[] = {
        { "only spaces", QStringLiteral(" \t "), true, true, false },
        { "a name", QStringLiteral("  Talk "), true, true, true },
        { "no sections", QStringLiteral("Talk"), true, false, false },
        { "input off", QStringLiteral("Talk"), false, true, true },
    };
    for (const Case& c : cases) {
        s.nameField()->setText(c.name);
        // Sets every section box in each round, so no tick carries over from the case before. Only
        // input and EQ are ever ticked: input needs both flags, EQ needs `all`.
        for (const CopySection sec : CopySectionText::all())
            s.sectionBox(sec)->setChecked(c.all && (sec != CopySection::input || c.input)
                                          && (sec == CopySection::input || sec == CopySection::eq));
        EXPECT_EQ(s.saveButton()->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(s.gainBox()->isEnabled(), c.all && c.input) << c.what;
    }

    // The local user pack (no account store) takes it, trimmed, under the draft id.
    s.nameField()->setText(QStringLiteral("  Talk "));
    s.sectionBox(CopySection::eq)->setChecked(true);
    // Starts false, so a task that never reports a result fails the check below.
    bool ok = false;
    startTask(s.saveTask(), [&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    // Asserted before the preset is read by index. A size of 1 also shows that the one save added
    // one preset.
    ASSERT_EQ(lib->userPack().presets.size(), 1u);
    EXPECT_EQ(lib->userPack().presets[0].id, s.draftID());
    EXPECT_EQ(lib->userPack().presets[0].name, QStringLiteral("Talk"));
    // A successful save also selects the user pack and the new preset in the shared UI state.
    EXPECT_EQ(ui.packID(), PresetLibrary::userPackId);
    EXPECT_EQ(ui.presetID(), s.draftID());
    EXPECT_TRUE(lib->status()->startsWith(QStringLiteral("저장: Talk (")));
}

TEST_F(PresetSheets, SaveSheetFailuresKeepTheSheetAndRetryUnderTheSameId)
{
    // Nothing received for channel 9 yet.
    PresetSaveSheet empty(*m, *lib, ui, dialogs, Strip::ch(9));
    empty.nameField()->setText(QStringLiteral("X"));
    // Starts true, so the task has to report false itself for the check to pass.
    bool ok = true;
    startTask(empty.saveTask(), [&](bool r) { ok = r; });
    EXPECT_FALSE(ok);
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].style, PresetDialogs::Style::informational);
    EXPECT_EQ(dialogs->alerts[0].message, QStringLiteral("저장할 값이 없습니다"));
    EXPECT_FALSE(empty.saving());

    // An account store whose server is down refuses, then takes the retry.
    hear(QStringLiteral("/ch/05/eq/1/g"), OSC::Arg::f(0.75f));
    auto transport = std::make_shared<SheetTransport>();
    AccountPresetStore store(folder.filePath(QStringLiteral("account")), transport);
    // The store calls this to build the request for whichever HTTP method it needs; no network is
    // involved, as the transport above answers it.
    store.bind(7, QUuid::createUuid(), [](const QString& method) {
        return presetDocumentRequest(QUrl(QStringLiteral("https://account.example/")), QStringLiteral("t"), method);
    });
    // Works on the same folder as `lib` but is handed the account store, so its saves go to the
    // account. It holds a pointer to the store, which is declared first and therefore outlives it.
    PresetLibrary cloudLib(folder.path(), &store);
    PresetSaveSheet s(*m, cloudLib, ui, dialogs, Strip::ch(5));
    s.nameField()->setText(QStringLiteral("Talk"));
    transport->down = true;
    // Drops the alert from channel 9, so that index 0 below is the one from this failure.
    dialogs->alerts.clear();
    startTask(s.saveTask(), [&](bool r) { ok = r; });
    EXPECT_FALSE(ok);
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0].message, QStringLiteral("저장하지 못했습니다"));
    // After a failed save the typed name is still there and the button is ready, so the user can
    // retry without entering anything again.
    EXPECT_TRUE(s.saveButton()->isEnabled());
    EXPECT_EQ(s.nameField()->text(), QStringLiteral("Talk"));

    transport->down = false;
    // The draft is saved twice in a row once the server is back. As both saves use the same draft
    // id, the second replaces the first, and one preset remains instead of two.
    startTask(s.saveTask(), [&](bool r) { ok = r; });
    startTask(s.saveTask(), [&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    ASSERT_EQ(cloudLib.userPack().presets.size(), 1u);
    EXPECT_EQ(cloudLib.userPack().presets[0].id, s.draftID());
}

} // namespace
