// The preset sheet's panes over a library in a temporary folder: category
// order and counts, the click rules, the two deletes, the detail pane, the
// footer's buttons and the import of one file.
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "presets/PresetDetail.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetFooter.h"
#include "presets/PresetImport.h"
#include "presets/PresetListColumn.h"
#include "presets/PresetPreview.h"
#include "presets/PresetPackColumn.h"
#include "presets/PresetRowArea.h"
#include "presets/PresetRows.h"
#include "presets/PresetSheet.h"
#include "presets/PresetUI.h"

#include "account/OmbrettAccount.h"

#include "presets/AccountPresetStore.h"
#include "WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Builds the preset widgets over one PresetLibrary and one PresetUI, calls their click methods or
// changes the selection, and reads the outcome from the UI state or from child widgets found by
// object name. The panes are given the same library and selection, so a choice made in one reaches
// another when that one is refreshed; a test that looks at widgets after a change calls refresh()
// first. Expected texts are Korean, so SetUp picks that language and tests that switch it set it
// back. Dialogs and account traffic are replaced by two in-memory classes that record or answer at
// once.
DorPreset panePreset(const QString& id, const QString& category)
{
    DorPreset p;
    p.id = id;
    p.name = QStringLiteral("Name ") + id;
    p.category = category;
    p.summary = QStringLiteral("summary");
    p.sections = { QStringLiteral("eq") };
    p.values[QStringLiteral("/eq/1/type")] = DorPresetValue::text(QStringLiteral("PEQ"));
    p.values[QStringLiteral("/eq/1/f")] = DorPresetValue::number(1000);
    p.values[QStringLiteral("/eq/1/g")] = DorPresetValue::number(3);
    return p;
}

DorPresetPack panePack(const QString& id, std::vector<DorPreset> presets)
{
    return DorPresetPack(id, QStringLiteral("Pack ") + id, QStringLiteral("Maker"), QStringLiteral("2.1"),
                         QStringLiteral("d"), std::move(presets));
}

// False when the file cannot be opened or nothing was written. The file is closed on return, so a
// library can read it straight away.
bool writePack(const QString& path, const DorPresetPack& pack)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(pack.data().value()) > 0;
}

// Records alerts; never opens a window.
class RecordingPresetDialogs : public PresetDialogs {
public:
    struct Alert {
        Style style;
        QString message;
        QString detail;
    };
    // Kept in order of arrival and not cleared here; a test that counts the alerts of one import
    // clears the list before it.
    std::vector<Alert> alerts;
    void alert(Style style, const QString& message, const QString& detail) override
    {
        alerts.push_back({ style, message, detail });
    }
    // An empty list here, and no path from savePack, stand for a dialog closed without a choice.
    QStringList openPacks() override { return {}; }
    std::optional<QString> savePack(const QString&) override { return std::nullopt; }
};

// Answers every request at once from a document it keeps.
class PaneTransport : public AccountTransport {
public:
    // Goes up by one with each PUT, so the reply to the first one carries revision 1.
    qint64 revision = 0;
    // Unset until the first PUT. Until then replies have no "pack" member, as for an account that
    // has stored nothing.
    std::optional<QJsonObject> pack;
    // Calls done before it returns, so the caller's handler runs inside send and tests on this
    // transport need no waiting for the reply itself.
    void send(const AccountRequest& r, Callback done) override
    {
        // The pack and revision are updated before the reply is put together, so a PUT is answered
        // with the state it has just created.
        if (r.method == QLatin1String("PUT")) {
            const QJsonObject body = QJsonDocument::fromJson(r.body.value_or(QByteArray())).object();
            pack = body.value(QStringLiteral("pack")).toObject();
            ++revision;
        }
        // The owner number equals the one the tests pass to the store's bind().
        QJsonObject o { { QStringLiteral("ownerId"), 7 }, { QStringLiteral("revision"), revision } };
        if (pack)
            o.insert(QStringLiteral("pack"), *pack);
        done(AccountResponse { 200, QJsonDocument(o).toJson(QJsonDocument::Compact) });
    }
};

class PresetPanes : public RecordingModel {
protected:
    void SetUp() override
    {
        RecordingModel::SetUp();
        // Set before any widget exists, because the tests compare Korean texts.
        L10n::setLanguage(AppLanguage::korean);
        ASSERT_TRUE(folder.isValid());
        // The presets are out of category order on purpose, and "zzz" comes before "abc", so
        // sorted results cannot come from file order by chance. Two of them share "vocal", which
        // gives one count above 1.
        ASSERT_TRUE(writePack(folder.filePath(QStringLiteral("mixed.dorvelpreset")),
                              panePack(QStringLiteral("mixed"), { panePreset(QStringLiteral("v1"), QStringLiteral("vocal")),
                                                                  panePreset(QStringLiteral("z1"), QStringLiteral("zzz")),
                                                                  panePreset(QStringLiteral("m1"), QStringLiteral("mc")),
                                                                  panePreset(QStringLiteral("a1"), QStringLiteral("abc")),
                                                                  panePreset(QStringLiteral("v2"), QStringLiteral("vocal")) })));
        // Constructed once the pack file is there, so that "mixed" is listed without a reload.
        // Unlike the library's own tests, this one uses the temporary directory itself as its
        // folder.
        lib = std::make_unique<PresetLibrary>(folder.path());
        // The common starting point: pack "mixed" with its first preset chosen and no category
        // filter.
        ui.setPackID(QStringLiteral("mixed"));
        ui.setPresetID(QStringLiteral("v1"));
    }
    void TearDown() override
    {
        lib.reset(); // before the model the fixture rebuilds
        RecordingModel::TearDown();
    }
    std::optional<PresetLibrary::Entry> entry(const char* id) const { return lib->entry(QString::fromLatin1(id)); }

    QTemporaryDir folder;
    std::unique_ptr<PresetLibrary> lib;
    PresetUI ui;
};

TEST_F(PresetPanes, CategoriesFollowTheFixedOrderThenTheOthersAlphabeticallyWithCounts)
{
    // The pack lists vocal before mc, yet mc comes first by the fixed order; abc and zzz are not
    // in that order and follow alphabetically.
    EXPECT_EQ(PresetPackColumn::categories(entry("mixed")),
              (QStringList { "mc", "vocal", "abc", "zzz" }));
    EXPECT_TRUE(PresetPackColumn::categories(std::nullopt).isEmpty());

    PresetPackColumn column(*lib, ui);
    QStringList rows;
    // The prefix "category:" is nine characters, so mid(9) leaves the category. The row for all
    // presets has nothing after the colon and reads "=5", the sum of 1, 2, 1 and 1. The row's last
    // label holds the count.
    for (const PresetRowButton* b : column.findChildren<PresetRowButton*>()) {
        if (b->objectName().startsWith(QLatin1String("category:")))
            rows << b->objectName().mid(9) + QLatin1Char('=') + b->findChildren<QLabel*>().last()->text();
    }
    EXPECT_EQ(rows, (QStringList { "=5", "mc=1", "vocal=2", "abc=1", "zzz=1" }));
    // The imported pack has its own heading; built-in and user packs have none.
    EXPECT_NE(column.findChild<QWidget*>(QStringLiteral("importedHeading")), nullptr);
}

TEST_F(PresetPanes, ClickRulesWriteTheSelection)
{
    PresetPackColumn packs(*lib, ui);
    PresetListColumn list(*lib, ui);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::optional<QString> category;
        std::optional<QString> preset;
    };
    const std::optional<QString> none;
    // Each step starts from the state the one before left, so their order matters. After "abc" the
    // chosen preset is a1, and "all" keeps it although v1 is first in the pack; choosing the pack
    // again does move to v1. The user pack has no file here, so it is empty and the last step
    // clears the preset.
    const Step steps[] = {
        { "a category holding the chosen preset keeps it", [&] { packs.chooseCategory(QStringLiteral("vocal")); },
          QStringLiteral("vocal"), QStringLiteral("v1") },
        { "a preset row chooses it", [&] { list.choosePreset(QStringLiteral("v2")); }, QStringLiteral("vocal"),
          QStringLiteral("v2") },
        { "another category moves to its first", [&] { packs.chooseCategory(QStringLiteral("abc")); },
          QStringLiteral("abc"), QStringLiteral("a1") },
        { "all clears only the filter", [&] { packs.chooseAll(); }, none, QStringLiteral("a1") },
        { "a category again", [&] { packs.chooseCategory(QStringLiteral("zzz")); }, QStringLiteral("zzz"),
          QStringLiteral("z1") },
        { "a pack clears the filter and takes its first", [&] { packs.choosePack(*entry("mixed")); }, none,
          QStringLiteral("v1") },
        { "an empty pack leaves no preset", [&] { packs.choosePack(*entry("local.my-presets")); }, none, none },
    };
    for (const Step& s : steps) {
        // No refresh is needed between steps: the click methods write to ui directly, and just
        // that is compared.
        s.act();
        EXPECT_EQ(ui.category(), s.category) << s.what;
        EXPECT_EQ(ui.presetID(), s.preset) << s.what;
    }
    // The list still shows what it had when it was built; refreshing brings it to the empty pack
    // the last step chose.
    list.refresh();
    const QLabel* message = list.findChild<QLabel*>(QStringLiteral("emptyMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QStringLiteral("내 채널 저장")));

    ui.setPackID(QStringLiteral("mixed"));
    // None of the presets in "mixed" is in this category. An empty category gets its own message,
    // different from the empty user pack's hint about saving a channel.
    ui.setCategory(QStringLiteral("drums"));
    list.refresh();
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("emptyMessage"))->text(), QStringLiteral("이 분류엔 프리셋이 없습니다."));
}

// Choosing another preset of the same list moves the selection on the rows
// that are there: a click does not build a pack's thousands of rows again.
// Another list (a category) is built anew.
TEST_F(PresetPanes, ChoosingAPresetKeepsTheRowsAndMovesTheSelection)
{
    PresetListColumn list(*lib, ui);
    // Looks the row up by name on each call, so a rebuilt row would come back as another object.
    const auto row = [&](const char* id) {
        return list.findChild<PresetRowButton*>(QStringLiteral("preset:") + QString::fromLatin1(id));
    };
    // A QPointer turns null when its widget is deleted, so it can tell a kept row from a new one
    // with the same name.
    const QPointer<PresetRowButton> v1 = row("v1");
    const QPointer<PresetRowButton> a1 = row("a1");
    ASSERT_TRUE(v1 && a1);
    EXPECT_TRUE(v1->selected());

    list.choosePreset(QStringLiteral("a1"));
    list.refresh();
    // The same objects are still in place after the refresh; just their selected state has
    // changed.
    EXPECT_EQ(row("v1"), v1.data());
    EXPECT_EQ(row("a1"), a1.data());
    EXPECT_FALSE(v1->selected());
    EXPECT_TRUE(a1->selected());

    ui.setCategory(QStringLiteral("vocal"));
    list.refresh();
    // Widgets released with deleteLater stay until the event loop handles them. No loop runs here,
    // so those deletions are carried out by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Preset v1 is in "vocal" and still listed, but its old row object is gone, which shows that
    // the list was built anew.
    EXPECT_FALSE(v1);
    EXPECT_FALSE(row("a1"));
    ASSERT_TRUE(row("v2"));
}

// The ids of the preset rows a list column has built, top to bottom.
QStringList builtRows(const QWidget& list)
{
    QStringList ids;
    for (const PresetRowButton* b : list.findChildren<PresetRowButton*>()) {
        // The prefix "preset:" is seven characters, so mid(7) leaves the bare id.
        if (b->objectName().startsWith(QLatin1String("preset:")))
            ids << b->objectName().mid(7);
    }
    return ids;
}

// Only the rows in view are built and packs are looked up through what was
// worked out once per pack: after each click the rows must still be that
// pack's presets in the chosen category, in pack order, from the top.
TEST_F(PresetPanes, AfterEachClickTheRowsAreThatPacksPresetsInTheCategory)
{
    std::vector<DorPreset> many;
    const QStringList cats { "vocal", "mc", "drums" };
    // Ids run from p000 to p299 and categories repeat every three: p000 is vocal, p001 mc, p002
    // drums. Since 299 leaves 2 when divided by 3, p299 is the last of the drums.
    for (int i = 0; i < 300; ++i)
        many.push_back(panePreset(QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), cats[i % 3]));
    ASSERT_TRUE(writePack(folder.filePath(QStringLiteral("many.dorvelpreset")), panePack(QStringLiteral("many"), many)));
    lib->reload();
    // A plain filter in pack order, worked out apart from the widgets, so that it can serve as the
    // measure for what they show. No category means the whole pack.
    const auto expected = [&](const std::vector<DorPreset>& presets, const std::optional<QString>& category) {
        QStringList ids;
        for (const DorPreset& p : presets) {
            if (!category || p.category == *category)
                ids << p.id;
        }
        return ids;
    };
    const std::vector<DorPreset> mixed = entry("mixed")->pack.presets;

    PresetPackColumn packs(*lib, ui);
    PresetListColumn list(*lib, ui);
    struct Step {
        const char* what;
        std::function<void()> click;
        QStringList rows;
    };
    const std::optional<QString> all;
    const Step steps[] = {
        { "a large pack from its first preset", [&] { packs.choosePack(*entry("many")); }, expected(many, all) },
        { "one of its categories", [&] { packs.chooseCategory(QStringLiteral("mc")); }, expected(many, QStringLiteral("mc")) },
        { "another pack drops the filter", [&] { packs.choosePack(*entry("mixed")); }, expected(mixed, all) },
        { "a category of that pack", [&] { packs.chooseCategory(QStringLiteral("vocal")); },
          expected(mixed, QStringLiteral("vocal")) },
        { "all of it", [&] { packs.chooseAll(); }, expected(mixed, all) },
        { "the large pack again, then a category", [&] { packs.choosePack(*entry("many")); packs.chooseCategory(QStringLiteral("drums")); },
          expected(many, QStringLiteral("drums")) },
    };
    for (const Step& s : steps) {
        s.click();
        list.refresh();
        const QStringList rows = builtRows(list);
        // An empty list would match an empty start of the expected ids, so the comparison further
        // down would pass without this check.
        ASSERT_FALSE(rows.isEmpty()) << s.what;
        // A screenful, never the whole pack.
        EXPECT_LE(rows.size(), 40) << s.what;
        // The column has built just part of the list, so its rows are compared with as many ids
        // from the start of the expected ones.
        EXPECT_EQ(rows.join(u' ').toStdString(), s.rows.mid(0, rows.size()).join(u' ').toStdString()) << s.what;
        // The first preset is right for each step: a new pack or category moves to it, and "all of
        // it" keeps v1, which is also the first of its pack.
        EXPECT_EQ(ui.presetID(), s.rows.front()) << s.what;
    }

    // Scrolled to the end, the last rows are built, and a click still moves
    // the selection on them.
    auto* area = list.findChild<PresetRowArea*>();
    ASSERT_TRUE(area);
    // Moving the scroll bar has to be enough to build the last rows: there is no refresh and no
    // event processing before they are read.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QStringList end = builtRows(list);
    ASSERT_FALSE(end.isEmpty());
    EXPECT_EQ(end.back(), expected(many, QStringLiteral("drums")).back());
    list.choosePreset(end.back());
    list.refresh();
    const auto* last = list.findChild<PresetRowButton*>(QStringLiteral("preset:") + end.back());
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->selected());
}

// What the lists read is worked out once per pack: a reload, a change of
// the account's pack and a change of language must each show through.
TEST_F(PresetPanes, ListsFollowReloadsTheAccountsPackAndTheLanguage)
{
    // Built before any of the changes, so whatever it worked out for the empty user pack is out of
    // date once u1 is added.
    PresetListColumn list(*lib, ui);
    ui.setPackID(PresetLibrary::userPackId);
    list.refresh();
    EXPECT_TRUE(builtRows(list).isEmpty());
    ASSERT_FALSE(lib->addUserPreset(panePreset(QStringLiteral("u1"), QStringLiteral("mc"))));
    list.refresh();
    EXPECT_EQ(builtRows(list).join(u' ').toStdString(), "u1");

    auto transport = std::make_shared<PaneTransport>();
    AccountPresetStore store(folder.filePath(QStringLiteral("account")), transport);
    // Binding signs the store in as owner 7. The function given here makes the request for a
    // method whenever the store needs one.
    store.bind(7, QUuid::createUuid(), [](const QString& method) {
        return presetDocumentRequest(QUrl(QStringLiteral("https://account.example/")), QStringLiteral("t"), method);
    });
    // Works over the same folder, which by now holds a local user file with u1. The empty list
    // below shows that the account's pack is used and not that file.
    PresetLibrary cloudLib(folder.path(), &store);
    PresetListColumn cloudList(cloudLib, ui);
    EXPECT_TRUE(builtRows(cloudList).isEmpty());
    store.importPresets({ panePreset(QStringLiteral("my1"), QStringLiteral("mc")) });
    cloudList.refresh();
    EXPECT_EQ(builtRows(cloudList).join(u' ').toStdString(), "my1");

    // The built-in pack's texts are shown in the language chosen.
    ui.setPackID(PresetLibrary::builtinPackId);
    // Refreshes first, then collects each label's full text and not the shortened one, so column
    // width has no part in the comparison.
    const auto names = [&] {
        list.refresh();
        QStringList out;
        for (const PresetLineLabel* l : list.findChildren<PresetLineLabel*>())
            out << l->fullText();
        return out;
    };
    const QStringList korean = names();
    L10n::setLanguage(AppLanguage::english);
    const QStringList english = names();
    // Going back does two jobs: the last comparison shows that the English texts are not kept
    // either, and later tests find the language they expect.
    L10n::setLanguage(AppLanguage::korean);
    // Two empty lists would be equal and say nothing, so the column must have shown some names.
    ASSERT_FALSE(korean.isEmpty());
    EXPECT_NE(korean.join(u'|').toStdString(), english.join(u'|').toStdString());
    EXPECT_EQ(names().join(u'|').toStdString(), korean.join(u'|').toStdString());
}

TEST_F(PresetPanes, DeletesActAtOnceAndAFailureGoesToTheStatusLine)
{
    // The user's own pack, kept locally by a library without account store.
    ASSERT_FALSE(lib->addUserPreset(panePreset(QStringLiteral("u1"), QStringLiteral("mc"))));
    ASSERT_FALSE(lib->addUserPreset(panePreset(QStringLiteral("u2"), QStringLiteral("mc"))));
    ui.setPackID(PresetLibrary::userPackId);
    ui.setPresetID(QStringLiteral("u1"));
    bool ok = false;
    startTask(PresetListColumn::deletePresetTask(*lib, ui, QStringLiteral("u1")), [&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    ASSERT_EQ(lib->userPack().presets.size(), 1u);
    // The deleted preset was the chosen one, so the selection moves to the one that is left.
    EXPECT_EQ(ui.presetID(), QStringLiteral("u2"));

    // With an account store nobody signed in to, the store refuses.
    AccountPresetStore store(folder.filePath(QStringLiteral("account")), std::make_shared<PaneTransport>());
    PresetLibrary cloudLib(folder.path(), &store);
    // ok is still true from the first delete, so finding it false proves that this task ended and
    // reported a failure.
    startTask(PresetListColumn::deletePresetTask(cloudLib, ui, QStringLiteral("u2")), [&](bool r) { ok = r; });
    EXPECT_FALSE(ok);
    // No dialog is involved: the store's reason ends up as the library's status text, and the
    // selection stays where it was.
    EXPECT_EQ(cloudLib.status(), AccountPresetStore::describe(StoreError::loginRequired));
    EXPECT_EQ(ui.presetID(), QStringLiteral("u2"));

    // Deleting the shown imported pack moves to the first pack, keeps the filter.
    PresetPackColumn packs(*lib, ui);
    ui.setPackID(QStringLiteral("mixed"));
    ui.setCategory(QStringLiteral("vocal"));
    // The selection goes to the built-in pack, while the category filter is left as it was.
    packs.deleteImported(QStringLiteral("mixed"));
    EXPECT_FALSE(entry("mixed"));
    EXPECT_EQ(ui.packID(), PresetLibrary::builtinPackId);
    EXPECT_EQ(ui.category(), QStringLiteral("vocal"));
    packs.deleteImported(PresetLibrary::builtinPackId); // other kinds stay
    EXPECT_TRUE(entry("cc.ombrett.basic"));
}

TEST_F(PresetPanes, DetailShowsChipsSceneNoticeAndWhyByTheirRules)
{
    DorPreset stereo = panePreset(QStringLiteral("s"), QStringLiteral("vocal"));
    stereo.stereo = true;
    // "dyn" is shown under its title, Comp, while "fx" has no such title and appears as it stands.
    stereo.sections = { QStringLiteral("dyn"), QStringLiteral("fx") };
    // Set but empty. It has to be treated like an absent text, so no label is made for it.
    stereo.why = QString();
    DorPreset scene = panePreset(QStringLiteral("sc"), QStringLiteral("scene"));
    // An empty layout is enough: the presence of a layout decides that the notice replaces the
    // preview.
    scene.scene = DorSceneLayout {};
    scene.why = QStringLiteral("made here");
    ASSERT_TRUE(writePack(folder.filePath(QStringLiteral("extra.dorvelpreset")),
                          panePack(QStringLiteral("extra"), { stereo, scene })));
    lib->reload();
    ui.setPackID(QStringLiteral("extra"));

    ui.setPresetID(QStringLiteral("s"));
    // Constructed with the preset already chosen, so the first look at its children needs no
    // refresh.
    PresetDetail detail(*m, *lib, ui);
    EXPECT_NE(detail.findChild<QWidget*>(QStringLiteral("stereoChip")), nullptr);
    QStringList chips;
    for (const PresetChip* c : detail.findChildren<PresetChip*>(QStringLiteral("sectionChip")))
        chips << c->text();
    EXPECT_EQ(chips, (QStringList { "Comp", "fx" }));
    EXPECT_EQ(detail.findChild<QLabel*>(QStringLiteral("why")), nullptr);
    EXPECT_NE(detail.findChild<PresetPreview*>(), nullptr);

    ui.setPresetID(QStringLiteral("sc"));
    detail.refresh();
    EXPECT_NE(detail.findChild<QLabel*>(QStringLiteral("sceneNotice")), nullptr);
    // No events run between the refresh and this lookup, so the preview of the preset shown before
    // must already be out of the pane's children.
    EXPECT_EQ(detail.findChild<PresetPreview*>(), nullptr);
    EXPECT_EQ(detail.findChild<QLabel*>(QStringLiteral("why"))->text(), QStringLiteral("made here"));

    ui.setPresetID(std::nullopt);
    detail.refresh();
    EXPECT_EQ(detail.findChild<QLabel*>(QStringLiteral("placeholder"))->text(), QStringLiteral("프리셋을 고르세요"));
}

// The provenance line stays under the scrolling detail, whole at its
// sheet's size; a pack's longest one takes at most a third of the pane and
// scrolls there, never pushing the detail off the pane.
TEST_F(PresetPanes, TheWhyLineStaysWholeUnderTheScrollingDetail)
{
    DorPreset brief = panePreset(QStringLiteral("brief"), QStringLiteral("vocal"));
    brief.why = QStringLiteral("A firm low cut stops desk knocks; a cut near 250 Hz removes the boxy sound of a lectern.");
    DorPreset wordy = panePreset(QStringLiteral("wordy"), QStringLiteral("vocal"));
    // The phrase is eight characters long, so dividing the limit by eight fills it as far as whole
    // phrases go and never passes it.
    wordy.why = QStringLiteral("why not ").repeated(DorPresetPack::maximumTextChars / 8);
    ASSERT_TRUE(writePack(folder.filePath(QStringLiteral("why.dorvelpreset")),
                          panePack(QStringLiteral("why"), { brief, wordy })));
    lib->reload();
    ui.setPackID(QStringLiteral("why"));

    PresetDetail detail(*m, *lib, ui);
    detail.resize(478, 460);
    // The pane has to be shown: layouts are applied and a scroll bar can count as visible just for
    // a widget on screen.
    detail.show();
    for (const QString& id : { QStringLiteral("brief"), QStringLiteral("wordy") }) {
        ui.setPresetID(id);
        detail.refresh();
        // One layout change can post another, so a few rounds of events are run before sizes are
        // read.
        for (int k = 0; k < 4; ++k)
            QApplication::processEvents();
        auto* area = detail.findChild<QScrollArea*>(QStringLiteral("whyArea"));
        auto* why = detail.findChild<QLabel*>(QStringLiteral("why"));
        ASSERT_TRUE(area && why) << id.toStdString();
        const QRect shown = area->geometry();
        // bottom() is the last row inside a rectangle, so the lowest one allowed is the height
        // minus one.
        EXPECT_LE(shown.bottom(), detail.height() - 1) << id.toStdString();
        if (id == QLatin1String("brief")) {
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
            // The label is at least as high as its wrapped text needs at this width, and the next
            // check makes sure the viewport reaches down to its end. Together with a scroll range
            // of 0 this means that the whole text can be seen.
            EXPECT_GE(why->height(), why->heightForWidth(why->width()));
            EXPECT_GE(area->viewport()->height(), why->geometry().bottom());
        } else {
            // At a pane height of 460 a third is 153 pixels, by integer division.
            EXPECT_LE(shown.height(), detail.height() / 3);
            EXPECT_TRUE(area->verticalScrollBar()->isVisible());
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        }
    }
}

// In a pane too low for its preset, the detail hides the piece its bottom
// edge runs through and leaves that band empty; the wheel turned over the
// band still scrolls the detail, as over what it shows.
TEST_F(PresetPanes, TheWheelOverTheDetailsEmptyBandScrollsIt)
{
    DorPreset tall = panePreset(QStringLiteral("tall"), QStringLiteral("vocal"));
    // A second section with four more values makes the content taller than a pane of 300 pixels,
    // which the check on the scroll range confirms.
    tall.sections << QStringLiteral("dyn");
    for (const char* key : { "/dyn/thr", "/dyn/attack", "/dyn/release", "/dyn/mgain" })
        tall.values[QString::fromLatin1(key)] = DorPresetValue::number(10);
    ASSERT_TRUE(writePack(folder.filePath(QStringLiteral("tall.dorvelpreset")), panePack(QStringLiteral("tall"), { tall })));
    lib->reload();
    ui.setPackID(QStringLiteral("tall"));
    ui.setPresetID(QStringLiteral("tall"));

    PresetDetail detail(*m, *lib, ui);
    detail.resize(478, 300);
    detail.show();
    for (int k = 0; k < 4; ++k)
        QApplication::processEvents();
    auto* area = detail.findChild<QScrollArea*>(QStringLiteral("detailArea"));
    ASSERT_NE(area, nullptr);
    QWidget* port = area->viewport();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The first place where a piece is hidden at the bottom.
    const auto hidden = [port] {
        // The viewport's mask covers what is still shown. In a viewport 200 high with a mask over
        // rows 0 to 179, bottom() + 1 is 180, which is less than 200, so a band is hidden. No mask
        // at all gives an empty rectangle and counts as nothing hidden.
        const QRect shown = port->mask().boundingRect();
        return !shown.isEmpty() && shown.bottom() + 1 < port->height();
    };
    // Whether the bottom edge cuts through a piece depends on the scroll position, so the bar
    // moves one step at a time, with events run in between to let the mask follow.
    while (!hidden() && bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 1);
        QApplication::processEvents();
    }
    ASSERT_TRUE(hidden()) << "nothing is hidden at the bottom";
    const int before = bar->value();
    const QRect shown = port->mask().boundingRect();
    // The middle of the band: with rows 180 to 199 hidden, (180 + 200) / 2 gives 190. The point is
    // mapped to the pane because the search for the widget starts there.
    const QPoint band = port->mapTo(&detail, QPoint(port->width() / 2, (shown.bottom() + 1 + port->height()) / 2));
    // Delivered as the window would: to what stands under the pointer.
    QWidget* under = detail.childAt(band);
    // A masked widget gets no pointer events outside its mask, so this can be another widget than
    // the viewport. Sending the event to the viewport directly would miss that.
    ASSERT_NE(under, nullptr);
    const QPointF at = under->mapFrom(&detail, band);
    // An angle of -120 is one notch of a common wheel turned toward the user, which scrolls down,
    // so the bar's value has to grow.
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    EXPECT_GT(bar->value(), before);
}

// Texts as long as a pack may carry, with spaces and without, as the pack's
// name, a preset's name, category and summary and the status that names a
// file: in the Presets sheet over a 1280 × 800 window, in both languages,
// every row, title, chip and label they reach shows their start and ends in
// "…" inside the sheet, and a list row shows the preset's name first.
TEST_F(PresetPanes, LongPackTextsEndInAnEllipsisWithTheNameFirst)
{
    const QString ellipsis(QChar(0x2026));
    // The first text is 308 characters and can break at its spaces; the second is 300 without a
    // space, so no line break can make it fit.
    for (const QString& text : { QStringLiteral("Lead vocal ").repeated(28), QStringLiteral("보컬").repeated(150) }) {
        DorPreset preset = panePreset(QStringLiteral("long"), text);
        preset.name = text;
        preset.summary = text;
        // Both rounds write the same file and pack id, so the second replaces the first and the
        // reload brings in its texts.
        ASSERT_TRUE(writePack(folder.filePath(QStringLiteral("long.dorvelpreset")),
                              DorPresetPack(QStringLiteral("long"), text, QStringLiteral("Maker"), QStringLiteral("1"),
                                            QStringLiteral("d"), { preset })));
        lib->reload();
        ui.setPackID(QStringLiteral("long"));
        // The filter is cleared so that the one preset is listed whatever was chosen before.
        ui.setCategory(std::nullopt);
        ui.setPresetID(QStringLiteral("long"));
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            L10n::setLanguage(language);
            const std::string where = text.left(10).toStdString() + (language == AppLanguage::english ? " en" : " ko");
            // A new window and sheet for each language, so that texts are built in that language
            // from the start. The sheet is a child of the window and declared after it, so it is
            // destroyed first and the window does not try to delete it.
            QWidget window;
            window.resize(1280, 800);
            window.show();
            PresetSheet sheet(*m, *lib, ui, OmbrettAccount::shared(), std::make_shared<RecordingPresetDialogs>(), &window);
            sheet.open();
            // Set after the sheet is open, so the footer has to pick up a status that changes
            // while it is shown.
            lib->setStatus(L10n::text(QStringLiteral("내보냄: {0}"), text + QStringLiteral(".dorvelpreset")));
            for (int k = 0; k < 6; ++k)
                QApplication::processEvents();

            auto* row = sheet.findChild<PresetRowButton*>(QStringLiteral("preset:long"));
            ASSERT_TRUE(row) << where;
            auto* rowName = row->findChild<PresetLineLabel*>(QStringLiteral("name"));
            auto* rowChip = row->findChild<PresetChip*>(QStringLiteral("category"));
            auto* detail = sheet.findChild<PresetDetail*>();
            ASSERT_TRUE(rowName && rowChip && detail) << where;
            auto* title = detail->findChild<QLabel*>(QStringLiteral("presetName"));
            auto* pack = sheet.findChild<PresetRowButton*>(QStringLiteral("pack:long"));
            PresetRowButton* category = nullptr;
            for (PresetRowButton* b : sheet.findChildren<PresetRowButton*>()) {
                // The row for all presets is named "category:" with nothing after it and has a
                // short text, so it is passed over.
                if (b->objectName().startsWith(QStringLiteral("category:")) && b->objectName() != QStringLiteral("category:"))
                    category = b;
            }
            ASSERT_TRUE(title && pack && category) << where;
            struct Shown {
                const char* what;
                QWidget* widget;
                QString text;
            };
            // With a name it finds that label; without one it takes the first PresetLineLabel in
            // the widget, which is the text of a pack or category row.
            const auto label = [](QWidget* in, const char* name = nullptr) {
                return name ? in->findChild<QLabel*>(QString::fromLatin1(name)) : in->findChild<PresetLineLabel*>();
            };
            auto* detailChip = detail->findChild<PresetChip*>(QStringLiteral("category"));
            ASSERT_TRUE(detailChip) << where;
            // Chips are asked for shownText() because that is the shortened form, while for the
            // labels text() already is what is on screen.
            const Shown shown[] = {
                { "the row's name", rowName, rowName->text() },
                { "the row's category", rowChip, rowChip->shownText() },
                { "the row's summary", label(row, "summary"), label(row, "summary")->text() },
                { "the title", title, title->text() },
                { "the title's category", detailChip, detailChip->shownText() },
                { "the pack's name", label(pack), label(pack)->text() },
                { "the category in the pack column", label(category), label(category)->text() },
                { "the footer's status", label(&sheet, "status"), label(&sheet, "status")->text() },
            };
            for (const Shown& s : shown) {
                ASSERT_TRUE(s.widget) << where << ", " << s.what;
                EXPECT_TRUE(s.text.endsWith(ellipsis)) << where << ", " << s.what << ": " << s.text.toStdString();
                // More than three means that at least three characters of the text stand before
                // the ellipsis. A lone "…" would pass the check on the ending.
                EXPECT_GT(s.text.size(), 3) << where << ", " << s.what << " shows nothing of the text";
                // The place is worked out in the sheet's coordinates, and the whole rectangle has
                // to be inside it, not just its corner.
                const QRect at(s.widget->mapTo(&sheet, QPoint()), s.widget->size());
                EXPECT_TRUE(sheet.rect().contains(at)) << where << ", " << s.what << " runs past the sheet";
            }
            EXPECT_LT(rowName->geometry().right(), rowChip->geometry().left()) << where << ": the name comes first";
            EXPECT_FALSE(title->text().contains(QLatin1Char('\n'))) << where << ": the title keeps to one line";
            // The library outlives this sheet, so the long status is taken away before the next
            // one is built.
            lib->setStatus(std::nullopt);
        }
    }
    L10n::setLanguage(AppLanguage::korean);
}

TEST_F(PresetPanes, FooterApplyNeedsAChannelPresetAndAConsole)
{
    bool closed = false;
    ui.setTarget(Strip::ch(3));
    // The target's long label is part of the tooltip, so the text is put together here just as the
    // button should show it.
    const QString help = L10n::text(QStringLiteral("{0} 에 넣기 전에 바뀌는 값을 한 번 보여 줍니다"), Strip::ch(3).longLabel());
    struct Case {
        const char* what;
        std::optional<QString> preset;
        bool connected;
        bool enabled;
    };
    const Case cases[] = {
        { "a preset while connected", QStringLiteral("v1"), true, true },
        { "no preset", std::nullopt, true, false },
        { "offline", QStringLiteral("v1"), false, false },
    };
    for (const Case& c : cases) {
        // Rebuilds the model for each case. The footer takes a reference to the model, so it is
        // made afterwards and is gone again before the next build.
        build(QStringLiteral("XR18"), c.connected);
        PresetFooter f(*m, *lib, ui, {});
        ui.setPresetID(c.preset);
        f.refresh();
        EXPECT_EQ(f.apply()->isEnabled(), c.enabled) << c.what;
        // The tooltip depends on the connection alone: with no preset chosen the button is
        // disabled but still explains what it does.
        EXPECT_EQ(f.apply()->toolTip(), c.connected ? help : QStringLiteral("믹서에 연결되어 있지 않습니다")) << c.what;
        // The footer is never shown, so isVisible() would be false whatever the button's state.
        // isVisibleTo() asks whether it would be seen if the footer were.
        EXPECT_FALSE(f.undo()->isVisibleTo(&f)) << c.what;
    }
    build();
    PresetFooter f(*m, *lib, ui, [&] { closed = true; });
    ui.setPresetID(QStringLiteral("v1"));
    f.refresh();
    f.apply()->click();
    // A click on apply opens the confirmation and does not apply the preset by itself.
    EXPECT_TRUE(ui.confirm());
    f.close()->click();
    EXPECT_TRUE(closed);
}

TEST_F(PresetPanes, ImportsChooseThePackOrAlertWithTheFileName)
{
    auto dialogs = std::make_shared<RecordingPresetDialogs>();
    // The files to import lie in a subfolder, apart from the packs the library keeps in the folder
    // itself. This one ends in ".json", so importing does not depend on the extension that a
    // reload looks for.
    const QString good = folder.filePath(QStringLiteral("in/good.json"));
    const QString broken = folder.filePath(QStringLiteral("in/broken.dorvelpreset"));
    const QString builtin = folder.filePath(QStringLiteral("in/basic.dorvelpreset"));
    QDir().mkpath(folder.filePath(QStringLiteral("in")));
    ASSERT_TRUE(writePack(good, panePack(QStringLiteral("fresh"), { panePreset(QStringLiteral("f1"), QStringLiteral("drums")) })));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    // Valid in every other way, so the built-in id is the reason for the refusal.
    ASSERT_TRUE(writePack(builtin, panePack(PresetLibrary::builtinPackId, { panePreset(QStringLiteral("b"), QStringLiteral("mc")) })));

    // A filter is set beforehand so that the import can be seen to clear it; the new pack has no
    // preset in this category.
    ui.setCategory(QStringLiteral("vocal"));
    // The files are read and written on a pool thread: each import ends on
    // a later turn of the event loop.
    std::optional<bool> ok;
    const auto import = [&](const QString& path, PresetLibrary& into) {
        // Cleared before each import, or the wait would end at once on the result of the one
        // before.
        ok.reset();
        startTask(PresetImport::importTask(path, into, ui, dialogs), [&](bool r) { ok = r; });
        return waitFor([&] { return ok.has_value(); });
    };
    ASSERT_TRUE(import(good, *lib));
    EXPECT_EQ(ok, true);
    EXPECT_EQ(ui.packID(), QStringLiteral("fresh"));
    // A successful import acts like choosing the new pack: the filter goes and its first preset is
    // taken.
    EXPECT_FALSE(ui.category());
    EXPECT_EQ(ui.presetID(), QStringLiteral("f1"));
    EXPECT_EQ(lib->status(), QStringLiteral("가져옴: Pack fresh"));
    EXPECT_TRUE(dialogs->alerts.empty());

    const struct {
        QString path;
        QString reason;
    } failures[] = {
        { broken, DorPresetPack::ReadError::notJSON({}).description() },
        { builtin, PresetLibrary::describe(PresetLibrary::ImportError::builtin) },
    };
    for (const auto& f : failures) {
        // Emptied for each file, so that exactly one alert can be asked for.
        dialogs->alerts.clear();
        ASSERT_TRUE(import(f.path, *lib));
        EXPECT_EQ(ok, false);
        ASSERT_EQ(dialogs->alerts.size(), 1u);
        EXPECT_EQ(dialogs->alerts[0].style, PresetDialogs::Style::warning);
        EXPECT_EQ(dialogs->alerts[0].message, QStringLiteral("가져오지 못했습니다"));
        // The file's name comes first, without its folder, then the reason on a line of its own.
        EXPECT_EQ(dialogs->alerts[0].detail, QFileInfo(f.path).fileName() + QLatin1Char('\n') + f.reason);
        EXPECT_EQ(ui.packID(), QStringLiteral("fresh")); // unchanged
        // A failure is reported by the alert alone; the status still tells of the last import that
        // worked.
        EXPECT_EQ(lib->status(), QStringLiteral("가져옴: Pack fresh"));
    }

    // An exported user pack goes into the signed-in account's presets.
    auto transport = std::make_shared<PaneTransport>();
    AccountPresetStore store(folder.filePath(QStringLiteral("account")), transport);
    store.bind(7, QUuid::createUuid(), [](const QString& method) {
        return presetDocumentRequest(QUrl(QStringLiteral("https://account.example/")), QStringLiteral("t"), method);
    });
    // The same folder as before but with a signed-in store, so the presets have two places they
    // could go to.
    PresetLibrary cloudLib(folder.path(), &store);
    const QString mine = folder.filePath(QStringLiteral("in/mine.dorvelpreset"));
    // The user pack's id decides where it goes: the presets join the account's pack and the file
    // is not added as an imported one.
    ASSERT_TRUE(writePack(mine, panePack(PresetLibrary::userPackId, { panePreset(QStringLiteral("my1"), QStringLiteral("mc")) })));
    ASSERT_TRUE(import(mine, cloudLib));
    EXPECT_EQ(ok, true);
    EXPECT_EQ(ui.packID(), PresetLibrary::userPackId);
    EXPECT_EQ(ui.presetID(), QStringLiteral("my1"));
    ASSERT_EQ(cloudLib.userPack().presets.size(), 1u);
    EXPECT_FALSE(QFile::exists(folder.filePath(PresetLibrary::userFileName()))); // not written locally
}

} // namespace
