// The preset library over a folder of pack files: what a reload lists, file
// names from pack ids, imports that must not overwrite other files, and the
// user pack's own file.
#include "presets/PresetLibrary.h"

#include "presets/AccountPresetStore.h"
#include "presets/DorBuiltinPresets.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Writes small packs into temporary folders, runs PresetLibrary over them and compares its
// entries, or the files left on disk, with what is expected. A test places its files before it
// constructs the library, or calls reload() after placing them. addUserPreset, removeUserPreset
// and exportPack give back a failure, so EXPECT_FALSE on them means that nothing went wrong;
// importPack gives back a result that is true on success and then holds the pack's id. libPreset
// and libPack supply the content, and tests tell packs apart by id, file name and preset ids.
DorPreset libPreset(const QString& id, const QString& name = QStringLiteral("P"))
{
    DorPreset p;
    p.id = id;
    p.name = name;
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("s");
    p.sections = { QStringLiteral("gate") };
    p.values[QStringLiteral("/gate/thr")] = DorPresetValue::number(-40);
    return p;
}

// The default single preset keeps the pack listable; passing {} makes a pack without presets,
// which a reload skips.
DorPresetPack libPack(const QString& id, std::vector<DorPreset> presets = { libPreset(QStringLiteral("p1")) })
{
    return DorPresetPack(id, QStringLiteral("Pack ") + id, QStringLiteral("Maker"), QStringLiteral("1.0"),
                         QStringLiteral("d"), std::move(presets));
}

// Holds two separate directories: the library works in a child of dir, while outside takes files
// that must not count as the library's own, such as a link's target or the source of an import.
class PresetLibraryFolder : public ::testing::Test {
public:
    // A child of the temporary directory and not the directory itself, so it does not exist until
    // put() or the library creates it. The tests for a missing folder depend on this.
    QString folder() const { return dir.filePath(QStringLiteral("presets")); }
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    // Creates the folder on demand. A failed ASSERT leaves just this helper, not the calling test,
    // so the test goes on and fails at its own checks.
    void put(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folder());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void putPack(const QString& name, const DorPresetPack& pack) { put(name, pack.data().value()); }
    // The listed packs after the built-in one: (id, kind, file name).
    static std::vector<std::tuple<QString, PresetLibrary::Kind, QString>> listed(const PresetLibrary& lib)
    {
        std::vector<std::tuple<QString, PresetLibrary::Kind, QString>> out;
        for (const PresetLibrary::Entry& e : lib.entries()) {
            // The built-in entry is left out so that the expected lists need not repeat it.
            if (e.kind == PresetLibrary::Kind::builtin)
                continue;
            // An entry without a file gives an empty name here.
            out.emplace_back(e.pack.id, e.kind, e.url ? QFileInfo(*e.url).fileName() : QString());
        }
        return out;
    }

    QTemporaryDir dir;
    QTemporaryDir outside;
};

using K = PresetLibrary::Kind;

TEST_F(PresetLibraryFolder, MissingFolderListsTheBuiltinAndTheEmptyUserPackAndTheFirstWriteCreatesIt)
{
    PresetLibrary lib(folder());
    // Checked before the entries, so that a build without the resource fails with a clear message
    // and not with a puzzling entry count.
    ASSERT_TRUE(DorBuiltinPresets::channels()) << "the built-in pack resource is missing";
    ASSERT_EQ(lib.entries().size(), 2u);
    EXPECT_EQ(lib.entries()[0].kind, K::builtin);
    EXPECT_EQ(lib.entries()[0].pack.id, PresetLibrary::builtinPackId);
    EXPECT_FALSE(lib.entries()[0].url);
    // The user pack is listed although it has no file yet, and its url already names the file that
    // the first write will create.
    EXPECT_EQ(lib.entries()[1].pack, PresetLibrary::emptyUserPack());
    EXPECT_EQ(lib.entries()[1].url, path(QStringLiteral("my-presets.dorvelpreset")));
    // Constructing and listing leave the disk alone; the folder appears with the first preset
    // added below.
    EXPECT_FALSE(QDir(folder()).exists());

    EXPECT_FALSE(lib.addUserPreset(libPreset(QStringLiteral("mine"))));
    ASSERT_EQ(lib.userPack().presets.size(), 1u);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("my-presets.dorvelpreset"))));
}

TEST_F(PresetLibraryFolder, ReloadRules)
{
    struct Case {
        const char* what;
        // The fixture comes in as an argument because the lambdas in the table capture nothing.
        std::function<void(PresetLibraryFolder&)> arrange;
        std::vector<std::tuple<QString, K, QString>> expected; // after the user entry
    };
    const QString user = QStringLiteral("my-presets.dorvelpreset");
    const std::vector<Case> cases {
        { "same id twice: the smaller file name wins",
          [](PresetLibraryFolder& f) {
              // The larger name is written first, so the order of writing cannot be what makes
              // "a.dorvelpreset" win.
              f.putPack(QStringLiteral("b.dorvelpreset"), libPack(QStringLiteral("x.pack")));
              f.putPack(QStringLiteral("a.dorvelpreset"), libPack(QStringLiteral("x.pack")));
          },
          { { QStringLiteral("x.pack"), K::imported, QStringLiteral("a.dorvelpreset") } } },
        { "built-in and user ids under other names are never listed",
          [](PresetLibraryFolder& f) {
              // Neither file may stand in for the real entry: the expected list is empty, which
              // leaves just the user entry with its own file name.
              f.putPack(QStringLiteral("a.dorvelpreset"), libPack(PresetLibrary::builtinPackId));
              f.putPack(QStringLiteral("b.dorvelpreset"), libPack(PresetLibrary::userPackId));
          },
          {} },
        { "extension differing in case, broken, empty and hidden-link files are skipped",
          [](PresetLibraryFolder& f) {
              // The content is a valid pack with its own id, so the upper-case extension is what
              // keeps it out.
              f.putPack(QStringLiteral("upper.DORVELPRESET"), libPack(QStringLiteral("upper")));
              f.put(QStringLiteral("broken.dorvelpreset"), "{\"format\": ");
              // Well-formed JSON, but the number is beyond the range of a double, which ends near
              // 1.8e308.
              f.put(QStringLiteral("huge-number.dorvelpreset"), "[1e999]");
              f.putPack(QStringLiteral("empty.dorvelpreset"), libPack(QStringLiteral("empty"), {}));
              // The link's target is a complete, valid pack outside the folder, so being a link is
              // the reason it is skipped.
              const QString target = f.outside.filePath(QStringLiteral("o.dorvelpreset"));
              QFile file(target);
              file.open(QIODevice::WriteOnly);
              file.write(libPack(QStringLiteral("outside")).data().value());
              // Closing flushes the bytes. Without it the link could lead to an empty file, and
              // the case would pass for the wrong reason.
              file.close();
              QFile::link(target, f.path(QStringLiteral("link.dorvelpreset")));
              // One good pack among the bad files shows that a reload carries on after a file it
              // cannot use.
              f.putPack(QStringLiteral("ok.dorvelpreset"), libPack(QStringLiteral("ok")));
          },
          { { QStringLiteral("ok"), K::imported, QStringLiteral("ok.dorvelpreset") } } },
        { "purchase marks: true purchased, false or absent imported",
          [](PresetLibraryFolder& f) {
              // p.a is marked true, p.b false, and p.c has no mark; just the first becomes
              // purchased.
              f.put(QStringLiteral("pack-groups.json"), "{\"p.a\": true, \"p.b\": false}");
              f.putPack(QStringLiteral("a.dorvelpreset"), libPack(QStringLiteral("p.a")));
              f.putPack(QStringLiteral("b.dorvelpreset"), libPack(QStringLiteral("p.b")));
              f.putPack(QStringLiteral("c.dorvelpreset"), libPack(QStringLiteral("p.c")));
          },
          { { QStringLiteral("p.a"), K::purchased, QStringLiteral("a.dorvelpreset") },
            { QStringLiteral("p.b"), K::imported, QStringLiteral("b.dorvelpreset") },
            { QStringLiteral("p.c"), K::imported, QStringLiteral("c.dorvelpreset") } } },
        { "unreadable marks give no purchases",
          [](PresetLibraryFolder& f) {
              // The closing brace is missing, so the marks cannot be parsed. The pack itself must
              // still be listed, as imported.
              f.put(QStringLiteral("pack-groups.json"), "{\"p.a\": \"yes\"");
              f.putPack(QStringLiteral("a.dorvelpreset"), libPack(QStringLiteral("p.a")));
          },
          { { QStringLiteral("p.a"), K::imported, QStringLiteral("a.dorvelpreset") } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the files of the case before must go or they would show
        // up in this listing.
        QDir(folder()).removeRecursively();
        c.arrange(*this);
        // Constructed after arrange, because the constructor is what reads the folder here.
        PresetLibrary lib(folder());
        auto expected = c.expected;
        // The user entry comes ahead of the packs read from other files, so it is put at the front
        // of every expected list.
        expected.insert(expected.begin(), { PresetLibrary::userPackId, K::user, user });
        EXPECT_EQ(listed(lib), expected);
    }
}

// Two limits apply to the part before the extension. The first is 80 units: 79 letters, an emoji
// and "b" become 79 letters and one hyphen, and the "b" is cut. The second is in bytes: 59 letters
// of four bytes are 236, the extension adds 13 and "-9999" adds 5, giving 254; a sixtieth letter
// would give 258, past the 255 bytes common file systems allow.
TEST(PresetLibraryFileName, MapsIdsToSafeNamesInTheFolder)
{
    struct Case {
        QString id;
        QString expected;
    };
    // Letters of any script, digits, dots, underscores and hyphens stay. Each other character
    // becomes one hyphen and runs are not merged, so "/ :*" gives four. With the slashes replaced,
    // "../../etc/passwd" is a single file name and cannot lead out of the folder.
    const std::vector<Case> cases {
        { QStringLiteral("com.maker/pack one"), QStringLiteral("com.maker-pack-one.dorvelpreset") },
        { QStringLiteral("/ :*"), QStringLiteral("----.dorvelpreset") },
        { QStringLiteral("../../etc/passwd"), QStringLiteral("..-..-etc-passwd.dorvelpreset") },
        { QStringLiteral("한글_팩-1"), QStringLiteral("한글_팩-1.dorvelpreset") },
        { QString(100, QLatin1Char('a')), QString(80, QLatin1Char('a')) + QStringLiteral(".dorvelpreset") },
        { QString(79, QLatin1Char('a')) + QStringLiteral("😀b"),
          QString(79, QLatin1Char('a')) + QStringLiteral("-.dorvelpreset") },
        // 80 letters of four bytes are more than one file name holds, with
        // room kept for the "-9999" of a taken name.
        { QStringLiteral("𠀀").repeated(100), QStringLiteral("𠀀").repeated(59) + QStringLiteral(".dorvelpreset") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetLibrary::fileName(c.id), c.expected) << c.id.toStdString();
}

TEST_F(PresetLibraryFolder, ImportRefusesTheBuiltinMergesTheUserPackAndReplacesItsOwnFile)
{
    QTemporaryDir elsewhere;
    const auto file = [&](const QString& name, const DorPresetPack& pack) {
        const QString p = elsewhere.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(pack.data().value());
        // The QFile is destroyed as the lambda returns, which flushes and closes it before
        // importPack opens the path.
        return p;
    };
    PresetLibrary lib(folder());

    auto builtin = lib.importPack(file(QStringLiteral("b.dorvelpreset"), libPack(PresetLibrary::builtinPackId)));
    ASSERT_FALSE(builtin);
    EXPECT_EQ(builtin.error(), PresetLibrary::Failure(PresetLibrary::ImportError::builtin));
    // The refusal comes before any write: not even the folder has been made.
    EXPECT_FALSE(QDir(folder()).exists());

    auto broken = lib.importPack(elsewhere.filePath(QStringLiteral("missing.dorvelpreset")));
    ASSERT_FALSE(broken);
    EXPECT_FALSE(PresetLibrary::describe(broken.error()).isEmpty());

    // The user pack starts with "a" under its old name. The imported file lists "b" and then a new
    // "a": the known id is replaced where it stands and the new one is appended, so the result is
    // a, b and not three presets.
    ASSERT_FALSE(lib.addUserPreset(libPreset(QStringLiteral("a"), QStringLiteral("old a"))));
    auto merged = lib.importPack(file(QStringLiteral("u.dorvelpreset"),
                                      libPack(PresetLibrary::userPackId, { libPreset(QStringLiteral("b")),
                                                                           libPreset(QStringLiteral("a"), QStringLiteral("new a")) })));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged.value(), PresetLibrary::userPackId);
    ASSERT_EQ(lib.userPack().presets.size(), 2u);
    EXPECT_EQ(lib.userPack().presets[0].name, QStringLiteral("new a"));
    EXPECT_EQ(lib.userPack().presets[1].id, QStringLiteral("b"));

    DorPresetPack first = libPack(QStringLiteral("x.y"));
    ASSERT_TRUE(lib.importPack(file(QStringLiteral("1.dorvelpreset"), first)));
    // Same pack id with other content. The second import must replace the file of the first, so
    // one "x.y" file remains and not an "x.y-2" beside it.
    DorPresetPack second = libPack(QStringLiteral("x.y"), { libPreset(QStringLiteral("p2")) });
    ASSERT_TRUE(lib.importPack(file(QStringLiteral("2.dorvelpreset"), second)));
    EXPECT_EQ(QDir(folder()).entryList({ QStringLiteral("x.y*") }, QDir::Files), QStringList { QStringLiteral("x.y.dorvelpreset") });
    ASSERT_TRUE(lib.entry(QStringLiteral("x.y")));
    EXPECT_EQ(lib.entry(QStringLiteral("x.y"))->pack.presets, second.presets);
}

// A pack read from a compact file can be past the read limit once written
// as the library writes it: it is refused with the reason, and nothing is
// written that would later fail to appear.
TEST_F(PresetLibraryFolder, APackTooLargeToReadBackIsRefusedBeforeWriting)
{
    // Many small values: the written form's indentation outgrows the limit.
    std::vector<DorPreset> presets;
    // Each preset carries 16 equalizer values and the gate value from libPreset, so the pack holds
    // 7500 times 17, or 127,500 values, each gaining bytes from indentation.
    for (int k = 0; k < 7500; ++k) {
        DorPreset p = libPreset(QStringLiteral("p%1").arg(k), QStringLiteral("Preset %1").arg(k));
        for (int v = 1; v <= 16; ++v)
            p.values[QStringLiteral("/eq/%1/g").arg(v)] = DorPresetValue::number(v);
        presets.push_back(p);
    }
    // Builds the one situation the test needs: the library's own written form is over the limit
    // while the compact form of the same pack is within it. Both sizes are checked, since a change
    // to the limit or the format could otherwise leave the test proving nothing.
    const auto compactFile = [&](const QString& id) {
        const QByteArray written = libPack(id, presets).data().value();
        EXPECT_GT(written.size(), DorPresetPack::maximumFileBytes);
        const QByteArray compact = QJsonDocument::fromJson(written).toJson(QJsonDocument::Compact);
        EXPECT_LE(compact.size(), DorPresetPack::maximumFileBytes);
        const QString source = outside.filePath(id + QStringLiteral(".dorvelpreset"));
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(compact);
        return source;
    };

    PresetLibrary lib(folder());
    auto imported = lib.importPack(compactFile(QStringLiteral("big.pack")));
    ASSERT_FALSE(imported);
    EXPECT_TRUE(PresetLibrary::describe(imported.error()).contains(QStringLiteral("다시 읽을 수 없습니다")))
        << PresetLibrary::describe(imported.error()).toStdString();
    // The list is empty whether the folder is missing or has no files, so either outcome passes.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(lib.entry(QStringLiteral("big.pack")));

    // Merged into the user's own pack, it would lose the user's file: the
    // file stays as it was.
    ASSERT_FALSE(lib.addUserPreset(libPreset(QStringLiteral("mine"))));
    // Read inside a lambda so that the file is closed again before the import that might replace
    // it.
    const QByteArray before = [&] {
        QFile f(path(PresetLibrary::userFileName()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    // With the user pack's id the same presets take the merging path, where the size must be
    // checked before the existing file is touched.
    ASSERT_FALSE(lib.importPack(compactFile(PresetLibrary::userPackId)));
    QFile after(path(PresetLibrary::userFileName()));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(PresetLibraryFolder, ImportNeverOverwritesTheUserFileOrAnotherPacksFile)
{
    QTemporaryDir elsewhere;
    PresetLibrary lib(folder());
    ASSERT_FALSE(lib.addUserPreset(libPreset(QStringLiteral("mine"))));
    putPack(QStringLiteral("a-b.dorvelpreset"), libPack(QStringLiteral("a-b")));
    // The file was put there behind the library's back; reload makes "a-b" a listed pack before
    // the imports begin.
    lib.reload();
    struct Case {
        QString id;
        QString expectedFile;
    };
    // The order counts, since all cases use one library. "my-presets" maps to the user file's name
    // and moves to -2. "a/b" and "a b" both map to "a-b": the first finds it taken and gets -2,
    // the second finds that taken too and gets -3.
    const std::vector<Case> cases {
        { QStringLiteral("my-presets"), QStringLiteral("my-presets-2.dorvelpreset") },
        { QStringLiteral("a/b"), QStringLiteral("a-b-2.dorvelpreset") },
        { QStringLiteral("a b"), QStringLiteral("a-b-3.dorvelpreset") },
    };
    for (const Case& c : cases) {
        const QString p = elsewhere.filePath(QStringLiteral("in.dorvelpreset"));
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(libPack(c.id).data().value());
        // The file is still in scope during the import, so it has to be closed by hand for its
        // bytes to be on disk.
        f.close();
        auto id = lib.importPack(p);
        ASSERT_TRUE(id) << c.id.toStdString();
        const std::optional<PresetLibrary::Entry> e = lib.entry(c.id);
        ASSERT_TRUE(e && e->url) << c.id.toStdString();
        EXPECT_EQ(QFileInfo(*e->url).fileName(), c.expectedFile);
    }
    ASSERT_EQ(lib.userPack().presets.size(), 1u);
    EXPECT_EQ(lib.userPack().presets[0].id, QStringLiteral("mine"));
    EXPECT_TRUE(lib.entry(QStringLiteral("a-b")));
}

TEST_F(PresetLibraryFolder, RemovalsTouchOnlyTheirOwnFiles)
{
    // Marks and packs are written before the library is constructed, so that "bought" is listed as
    // purchased and "imp" as imported.
    put(QStringLiteral("pack-groups.json"), "{\"bought\": true}");
    putPack(QStringLiteral("bought.dorvelpreset"), libPack(QStringLiteral("bought")));
    putPack(QStringLiteral("imp.dorvelpreset"), libPack(QStringLiteral("imp")));
    PresetLibrary lib(folder());
    // A purchased pack, the user pack and an unknown id are each left alone without an error; just
    // the imported pack further down loses its file.
    lib.removeImported(QStringLiteral("bought"));
    lib.removeImported(PresetLibrary::userPackId);
    lib.removeImported(QStringLiteral("nothing"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("bought.dorvelpreset"))));
    lib.removeImported(QStringLiteral("imp"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("imp.dorvelpreset"))));
    EXPECT_FALSE(lib.entry(QStringLiteral("imp")));

    ASSERT_FALSE(lib.addUserPreset(libPreset(QStringLiteral("only"))));
    // Removing the last preset deletes the user file and does not leave an empty pack behind; the
    // listing falls back to the empty user pack.
    ASSERT_FALSE(lib.removeUserPreset(QStringLiteral("only")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("my-presets.dorvelpreset"))));
    EXPECT_EQ(lib.userPack(), PresetLibrary::emptyUserPack());
}

TEST_F(PresetLibraryFolder, ExportWritesTheStoredPackAndIgnoresUnknownIds)
{
    putPack(QStringLiteral("imp.dorvelpreset"), libPack(QStringLiteral("imp")));
    PresetLibrary lib(folder());
    // Beside the presets folder and not in it, so the export cannot be mistaken for a pack of the
    // library.
    const QString out = dir.filePath(QStringLiteral("out.dorvelpreset"));
    // An unknown id gives no failure and writes no file, so the return value alone does not tell a
    // caller that something was exported.
    EXPECT_FALSE(lib.exportPack(QStringLiteral("nothing"), out));
    EXPECT_FALSE(QFile::exists(out));
    ASSERT_FALSE(lib.exportPack(PresetLibrary::builtinPackId, out));
    auto back = DorPresetPack::readFile(out, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), *DorBuiltinPresets::channels()); // untranslated
}

TEST_F(PresetLibraryFolder, WithAnAccountStoreTheUserPackComesFromTheStoreAndLocalWritesAreRefused)
{
    // A local user file with preset p1 is present on purpose: the empty user pack expected below
    // shows that it is not read when a store is given.
    putPack(QStringLiteral("my-presets.dorvelpreset"), libPack(PresetLibrary::userPackId));
    // No transport and no bind call, so nobody is signed in. The store is declared before the
    // library that takes its address and so outlives it.
    AccountPresetStore store(dir.filePath(QStringLiteral("cache")), nullptr);
    PresetLibrary lib(folder(), &store);
    const std::optional<PresetLibrary::Entry> user = lib.entry(PresetLibrary::userPackId);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->kind, K::user);
    EXPECT_FALSE(user->url);
    EXPECT_EQ(user->pack, PresetLibrary::emptyUserPack());
    EXPECT_EQ(lib.addUserPreset(libPreset(QStringLiteral("x"))), PresetLibrary::Failure(StoreError::loginRequired));
    EXPECT_EQ(lib.removeUserPreset(QStringLiteral("p1")), PresetLibrary::Failure(StoreError::loginRequired));
    // The refused removal named p1, which the local file holds, yet that file must stay.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("my-presets.dorvelpreset"))));
}

TEST(PresetLibraryDisplay, EachKindShowsItsOwnTexts)
{
    DorPresetPack pack = libPack(QStringLiteral("p"));
    pack.presets[0].why = QStringLiteral("w");
    struct Case {
        PresetLibrary::Kind kind;
        QString name;
        QString description;
    };
    // The built-in pack gets a translated name and keeps its description, the user pack has both
    // replaced, and imported and purchased packs show their own texts.
    const std::vector<Case> cases {
        { K::builtin, QStringLiteral("도르벨 프리셋"), QStringLiteral("d") },
        { K::user, QStringLiteral("내 프리셋"), QStringLiteral("이 컴퓨터에서 저장한 채널 프리셋") },
        { K::imported, pack.name, QStringLiteral("d") },
        { K::purchased, pack.name, QStringLiteral("d") },
    };
    for (const Case& c : cases) {
        const DorPresetPack shown = PresetLibrary::Entry { pack, c.kind, std::nullopt }.displayPack();
        EXPECT_EQ(shown.name, c.name);
        EXPECT_EQ(shown.description, c.description);
        // Just the texts are for display: the values and the pack id must come through unchanged,
        // so that a shown pack can still be matched with the stored one.
        EXPECT_EQ(shown.presets[0].values, pack.presets[0].values);
        EXPECT_EQ(shown.id, pack.id);
    }
}

} // namespace
