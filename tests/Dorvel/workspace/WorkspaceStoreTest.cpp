// The stored list of workspaces: loading, the damaged state that keeps the
// user's bytes, the 100-entry limit, replacing and deleting.
#include "WorkspaceSupport.h"

#include "workspace/WorkspaceStore.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The sample workspace has a fixed id, and a document with two equal ids counts as damaged. A
// fresh id on each call keeps entries apart, so two calls with the same number still give two
// different workspaces.
DorWorkspace numbered(int n)
{
    DorWorkspace w = validWorkspace();
    w.id = QUuid::createUuid();
    w.name = QStringLiteral("Workspace ") + QString::number(n);
    return w;
}

// Builds the stored form by hand rather than through the store, so tests can produce documents the
// store itself would refuse to write, such as version 2 or 101 entries.
QJsonObject document(const std::vector<DorWorkspace>& entries, int version = 1)
{
    QJsonArray list;
    for (const DorWorkspace& w : entries)
        list.append(w.toJson());
    return { { QStringLiteral("version"), version }, { QStringLiteral("entries"), list } };
}

class WorkspaceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }
    // The same defaults file as another run of the program would see it.
    void reopen()
    {
        // Pending changes are flushed before the replacement object opens the same file. The old
        // object is then destroyed, so a store built on it must not save or delete after this
        // call; reading its entries is still fine.
        if (settings)
            settings->sync();
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }
    void store(const QVariant& value)
    {
        settings->setValue(WorkspaceStore::key(), value);
        reopen();
    }
    QVariant stored() const { return settings->value(WorkspaceStore::key()); }

    // Must stay above the settings member: members are destroyed in reverse order, and the
    // settings need the folder when they write their last changes.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

TEST_F(WorkspaceStoreTest, NothingStoredIsAnEmptyUsableStore)
{
    WorkspaceStore s(settings.get());
    EXPECT_TRUE(s.entries().empty());
    EXPECT_FALSE(s.damaged());
    EXPECT_FALSE(stored().isValid()); // loading writes nothing
}

TEST_F(WorkspaceStoreTest, DamagedDataIsKeptByteForByte)
{
    // One more than the limit of 100, with valid entries and distinct ids, so the count is the
    // sole reason for the damage.
    std::vector<DorWorkspace> hundredAndOne;
    for (int n = 0; n < 101; ++n)
        hundredAndOne.push_back(numbered(n));
    DorWorkspace narrow = numbered(1);
    // The width is the one field that differs from a valid entry. Together with a good entry in
    // the cases below it shows that a single bad entry spoils the whole document.
    narrow.width = 1179;
    const DorWorkspace first = numbered(1);
    QJsonObject noMode = first.toJson();
    noMode.remove(QStringLiteral("touchMode"));
    QJsonObject noVersion = document({ first });
    noVersion.remove(QStringLiteral("version"));

    struct Case { const char* what; QVariant bytes; };
    // The valid entry in several of these cases must not be rescued: the store ends up empty as
    // well as damaged. The version must be a JSON number, so the text "1" is not converted, and
    // zero bytes under the key differ from having no key at all.
    const Case cases[] = {
        { "version 2", compact(document({ first }, 2)) },
        { "101 entries", compact(document(hundredAndOne)) },
        { "an entry 1179 wide", compact(document({ first, narrow })) },
        { "two entries sharing an id", compact(document({ first, numbered(2), first })) },
        { "an entry without touchMode",
          compact({ { QStringLiteral("version"), 1 }, { QStringLiteral("entries"), QJsonArray { noMode } } }) },
        { "no version", compact(noVersion) },
        { "version as text", compact({ { QStringLiteral("version"), QStringLiteral("1") },
                                       { QStringLiteral("entries"), QJsonArray {} } }) },
        { "not JSON", QByteArray("{\"version\":1,\"entries\":[") },
        { "a bare list", QByteArray("[]") },
        { "empty bytes", QByteArray() },
        { "a number", QVariant(7) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->clear();
        store(c.bytes);
        // Read after the reopen inside store(), so the value compared at the end has gone through
        // the settings in the same way as this one.
        const QVariant before = stored();
        WorkspaceStore s(settings.get());
        EXPECT_TRUE(s.damaged());
        EXPECT_TRUE(s.entries().empty());
        // A damaged store refuses a valid workspace too, and deleting writes nothing, whether or
        // not the id occurs in the damaged bytes. Otherwise the first click would replace the
        // user's data with an empty list.
        EXPECT_FALSE(s.save(numbered(5)));
        s.remove(first.id);
        s.remove(QUuid::createUuid());
        EXPECT_TRUE(s.entries().empty());
        reopen();
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(WorkspaceStoreTest, AHundredLoadAndOnlyReplacingWorksThen)
{
    std::vector<DorWorkspace> hundred;
    for (int n = 0; n < 100; ++n)
        hundred.push_back(numbered(n));
    store(compact(document(hundred)));
    WorkspaceStore s(settings.get());
    ASSERT_FALSE(s.damaged());
    ASSERT_EQ(s.entries(), hundred);

    // This workspace has a new id and would be the 101st entry, so it is refused. The renamed copy
    // below keeps the id of entry 42, replaces that entry and leaves the count at 100, which is
    // why it is accepted on a full list.
    EXPECT_FALSE(s.save(numbered(100)));
    DorWorkspace renamed = hundred[42];
    renamed.name = QStringLiteral("Renamed");
    EXPECT_TRUE(s.save(renamed));
    ASSERT_EQ(s.entries().size(), 100u);
    EXPECT_EQ(s.entries()[42], renamed); // in its old place
    reopen();
    WorkspaceStore again(settings.get());
    EXPECT_EQ(again.entries(), s.entries());
}

TEST_F(WorkspaceStoreTest, SavingReplacingAndDeleting)
{
    WorkspaceStore s(settings.get());
    int changes = 0;
    // Counts notifications, which are expected when the list really changes and not for each
    // write.
    QObject::connect(&s, &WorkspaceStore::entriesChanged, [&] { ++changes; });
    const DorWorkspace a = numbered(1);
    const DorWorkspace b = numbered(2);
    const DorWorkspace c = numbered(3);
    ASSERT_TRUE(s.save(a));
    ASSERT_TRUE(s.save(b));
    ASSERT_TRUE(s.save(c));
    EXPECT_EQ(changes, 3);

    // The valid page name is "Mixer", so this one differs only in the case of a letter and is
    // still refused.
    DorWorkspace invalid = numbered(4);
    invalid.page = QStringLiteral("mixer");
    EXPECT_FALSE(s.save(invalid));
    // The id belongs to a stored entry, so this takes the replacing path. The refusal must leave
    // the old b in place, not drop it.
    DorWorkspace invalidReplacement = b;
    invalidReplacement.fxSlot = 9;
    EXPECT_FALSE(s.save(invalidReplacement));
    EXPECT_EQ(s.entries(), (std::vector { a, b, c }));

    EXPECT_TRUE(s.save(b)); // the same again: stored, nobody told
    EXPECT_EQ(changes, 3);

    s.remove(b.id);
    EXPECT_EQ(s.entries(), (std::vector { a, c }));
    EXPECT_EQ(changes, 4);

    // Deleting an id that is not there still writes the document.
    settings->setValue(WorkspaceStore::key(), QByteArray("stale"));
    // The store writes from its list in memory and does not read the settings again, so the
    // "stale" bytes are replaced by a and c. The list itself is the same as before, so the count
    // stays at 4.
    s.remove(QUuid::createUuid());
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(stored().toByteArray(), WorkspaceStore::encode({ a, c }));

    reopen();
    WorkspaceStore again(settings.get());
    EXPECT_FALSE(again.damaged());
    EXPECT_EQ(again.entries(), (std::vector { a, c }));
}

TEST_F(WorkspaceStoreTest, TheDocumentIsCompactVersionOneWithUpperCaseIds)
{
    WorkspaceStore s(settings.get());
    DorWorkspace w = numbered(1);
    ASSERT_TRUE(s.save(w));
    const QByteArray bytes = stored().toByteArray();
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(o.value(QStringLiteral("version")).toInteger(), 1);
    const QString id = o.value(QStringLiteral("entries")).toArray().at(0).toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(id, w.id.toString(QUuid::WithoutBraces).toUpper());

    // Ids written in lower case by hand read all the same.
    const QByteArray lower = QByteArray(bytes).replace(id.toLatin1(), id.toLower().toLatin1());
    // Guards the rest of the test: if the replacement had found nothing, the upper-case document
    // would be loaded again and prove nothing about lower case.
    ASSERT_NE(lower, bytes);
    store(lower);
    WorkspaceStore again(settings.get());
    EXPECT_FALSE(again.damaged());
    // The loaded workspace equals the original because ids are compared as values, not by the case
    // they were written in.
    EXPECT_EQ(again.entries(), std::vector { w });
}

// A settings file that cannot be written keeps the workspace for this run
// only: the save says so instead of passing for a success.
TEST(WorkspaceStoreWrite, AFailedSettingsWriteIsReported)
{
    QTemporaryDir dir;
    // A file where the settings folder belongs: no user, root included, can
    // write below it.
    QFile blocker(dir.filePath(QStringLiteral("config")));
    // Creates an ordinary file named "config". The settings path below needs a folder of that
    // name, which then cannot be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings unwritable(dir.filePath(QStringLiteral("config/defaults.ini")), QSettings::IniFormat);
    WorkspaceStore store(&unwritable);
    // The workspace is valid and the list is empty, so the refusal can come only from the failed
    // write.
    EXPECT_FALSE(store.save(numbered(1)));
    EXPECT_TRUE(store.writeFailed());

    // The same steps with a writable path, to show that the failure above belongs to the path and
    // not to the way the store is used.
    QSettings writable(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    WorkspaceStore fine(&writable);
    EXPECT_TRUE(fine.save(numbered(2)));
    EXPECT_FALSE(fine.writeFailed());
}

} // namespace
