/*
 * Runs the account preset store against a simulated service and a temporary cache folder. The
 * fixture gives the store a transport that passes requests to a server object holding one revision
 * and one pack, and an Outcome records what the store's callback reports. Typically a test binds
 * an owner, sets the server's state, runs an operation and then checks the document, the error,
 * the offline and busy flags, the requests sent or the cache file. Where operations overlap or a
 * binding changes midway, the test takes the server away and delivers the answers by hand.
 */
#include "presets/AccountPresetStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <deque>
#include <limits>

namespace {

using Failure = AccountPresetStore::Failure;
using Kind = TransportError::Kind;

constexpr qint64 kOwner = 42;
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Equal arguments give presets equal in every field, which the no-change and twin cases depend on.
// A different gain is the way to get two presets that share an id but are not equal.
DorPreset preset(const QString& id, double gain = 3.0, const QString& name = QStringLiteral("보컬"))
{
    DorPreset p;
    p.id = id;
    p.name = name;
    p.category = QStringLiteral("vocal");
    p.summary = QStringLiteral("요약");
    p.sections = {QStringLiteral("eq")};
    p.values = {{QStringLiteral("/eq/1/g"), DorPresetValue::number(gain)}};
    return p;
}

// Starts from the store's own new pack so that the pack id and format are ones the store accepts;
// a case that needs a bad pack spoils one field afterwards.
DorPresetPack accountPack(std::vector<DorPreset> presets)
{
    DorPresetPack pack = AccountPresetStore::newAccountPack();
    pack.presets = std::move(presets);
    return pack;
}

// The ids run from p0 to p(n-1) without repeats, so the count is the only thing that can make such
// a list unacceptable.
std::vector<DorPreset> manyPresets(int n)
{
    std::vector<DorPreset> out;
    for (int i = 0; i < n; ++i)
        out.push_back(preset(QStringLiteral("p%1").arg(i)));
    return out;
}

QByteArray docBytes(qint64 owner, qint64 revision, std::optional<DorPresetPack> pack = std::nullopt)
{
    return AccountPresetDocument(owner, revision, std::move(pack)).encode().value();
}

QJsonObject packJson(const DorPresetPack& pack)
{
    return AccountPresetDocument::packObject(pack).value();
}

// A transport that either answers at once through `server` or keeps the
// exchange waiting until the test answers it.
class FakeTransport : public AccountTransport {
public:
    std::vector<AccountRequest> sent;
    std::deque<Callback> waiting;
    std::function<AccountExchange(const AccountRequest&)> server;

    // The request is recorded before it is answered, because the callback may send the next one
    // from inside this call. With a server set, a save therefore runs its GET and its PUT to the
    // end before the store's method returns.
    void send(const AccountRequest& request, Callback done) override
    {
        sent.push_back(request);
        if (server)
            done(server(request));
        else
            waiting.push_back(std::move(done));
    }
    // Answers the oldest waiting exchange. The callback leaves the queue before it runs, since it
    // may send a follow-up request that lands in the same queue.
    void answer(AccountExchange outcome)
    {
        ASSERT_FALSE(waiting.empty());
        Callback cb = std::move(waiting.front());
        waiting.pop_front();
        cb(std::move(outcome));
    }
    int count(const QString& method) const
    {
        return int(std::count_if(sent.begin(), sent.end(), [&](const AccountRequest& r) { return r.method == method; }));
    }
};

// The server side of the personal preset document, as the service behaves:
// a write lands only on the current revision and is answered with revision + 1.
struct FakeServer {
    qint64 owner = kOwner;
    qint64 revision = 0;
    // Empty stands for an account that has no pack yet; the document then carries no pack key.
    std::optional<QJsonObject> pack;
    std::optional<int> getStatus; // answer GET with this status instead
    std::optional<int> putStatus;
    std::function<QJsonObject(QJsonObject)> editPutAnswer; // makes the server misbehave

    QJsonObject document() const
    {
        QJsonObject o{{QStringLiteral("ownerId"), owner}, {QStringLiteral("revision"), revision}};
        if (pack)
            o.insert(QStringLiteral("pack"), *pack);
        return o;
    }
    // Whatever is not a GET is handled as a write. A forced status is returned with an empty body
    // and leaves the revision and the pack as they were.
    AccountExchange handle(const AccountRequest& r)
    {
        if (r.method == QLatin1String("GET")) {
            if (getStatus)
                return AccountResponse{*getStatus, {}};
            return AccountResponse{200, QJsonDocument(document()).toJson(QJsonDocument::Compact)};
        }
        if (putStatus)
            return AccountResponse{*putStatus, {}};
        const QJsonObject body = QJsonDocument::fromJson(r.body.value_or(QByteArray())).object();
        // A body without a usable revision reads as -1, which matches no revision the tests give
        // the server, so it ends in 409 and overwrites nothing.
        if (body.value(QStringLiteral("revision")).toInteger(-1) != revision)
            return AccountResponse{409, {}};
        // The write takes effect before the answer is edited, so a falsified answer still leaves
        // the new pack and revision on the server.
        pack = body.value(QStringLiteral("pack")).toObject();
        ++revision;
        QJsonObject answer = document();
        if (editPutAnswer)
            answer = editPutAnswer(answer);
        return AccountResponse{200, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
    }
};

// An empty failure means success, so a separate flag is needed to tell success from a callback
// that has not run. The callback holds a pointer to this object, which must stay in place until
// the exchange is over.
struct Outcome {
    bool called = false;
    std::optional<Failure> failure;
    AccountPresetStore::Done done()
    {
        return [this](const std::optional<Failure>& f) {
            called = true;
            failure = f;
        };
    }
};

class AccountPresetStoreTest : public ::testing::Test {
protected:
    // The cache folder is only named here, not created, and the store starts without an owner:
    // each test binds one itself, after any change it makes to the setup.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("AccountPresets"));
        store = std::make_unique<AccountPresetStore>(folder, transport);
        transport->server = [this](const AccountRequest& r) { return server.handle(r); };
    }

    // The token is copied into the maker, so the Authorization header of a later request tells
    // which binding's maker produced it.
    static AccountPresetStore::RequestMaker maker(const QString& token = QStringLiteral("dvl_token1"))
    {
        return [token](const QString& method) {
            return presetDocumentRequest(QUrl(QStringLiteral("https://account.example/")), token, method);
        };
    }
    // Uses the fixture's one session id, so a second call with the same owner counts as the same
    // binding and does not reset the store.
    void bindOwner(std::optional<qint64> owner = kOwner) { store->bind(owner, session, maker()); }
    // Creates the folder because the store may not have written anything yet. Opening for writing
    // drops the old content, and the file is closed on return, so a bind that follows reads
    // exactly these bytes.
    void writeCacheFile(qint64 owner, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(store->cacheFilePath(owner));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Fits only where the store finishes or refuses within the call. The callback points at the
    // local outcome, so an exchange left waiting would outlive it; tests that hold answers back
    // keep an Outcome of their own.
    std::optional<Failure> refresh()
    {
        Outcome o;
        store->refresh(o.done());
        EXPECT_TRUE(o.called);
        return o.failure;
    }
    std::optional<Failure> save(const DorPreset& p)
    {
        Outcome o;
        store->save(p, o.done());
        EXPECT_TRUE(o.called);
        return o.failure;
    }
    // Changes the server behind the store's back: the store learns of the new list and revision
    // only with its next read.
    void serverHas(std::vector<DorPreset> presets, qint64 revision = 3)
    {
        server.pack = packJson(accountPack(std::move(presets)));
        server.revision = revision;
    }

    // Members are destroyed in reverse order, so the store goes before the server that the
    // transport's lambda reaches through the fixture, and the temporary folder goes after both.
    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    FakeServer server;
    std::unique_ptr<AccountPresetStore> store;
    QUuid session = QUuid::createUuid();
};

// Gives both sides of a comparison the type std::optional<Failure>; a bare StoreError first has to
// become the variant.
std::optional<Failure> fail(Failure f) { return f; }

} // namespace

// MARK: binding and the cache file

TEST_F(AccountPresetStoreTest, BindingTheSameOwnerAndSessionOnlyReplacesTheRequestMaker)
{
    bindOwner();
    serverHas({preset(QStringLiteral("a"))});
    ASSERT_EQ(refresh(), std::nullopt);
    // The failed read leaves an error and the offline flag behind, so the checks after the second
    // bind can show that neither was reset.
    server.getStatus = 500;
    ASSERT_EQ(refresh(), fail(StoreError::unavailable));
    const auto documentBefore = store->document();
    const QUuid generation = store->generation();
    // With the file gone, a bind that reloaded the cache would come back without a document.
    ASSERT_TRUE(QFile::remove(store->cacheFilePath(kOwner)));

    store->bind(kOwner, session, maker(QStringLiteral("dvl_token2")));
    EXPECT_EQ(store->generation(), generation);
    EXPECT_EQ(store->document(), documentBefore);
    EXPECT_TRUE(store->offline());
    EXPECT_EQ(store->error(), storeErrorText(StoreError::unavailable));

    server.getStatus.reset();
    ASSERT_EQ(refresh(), std::nullopt);
    EXPECT_EQ(transport->sent.back().header("Authorization"), QByteArray("Bearer dvl_token2"));
}

TEST_F(AccountPresetStoreTest, ANewSessionResetsTheStateAndReloadsTheCache)
{
    bindOwner();
    serverHas({preset(QStringLiteral("a"))});
    ASSERT_EQ(refresh(), std::nullopt);
    server.getStatus = 503;
    ASSERT_TRUE(refresh());
    const auto cached = store->document();
    ASSERT_TRUE(cached);
    const QUuid generation = store->generation();

    // The owner is the same and only the session id differs, yet that makes a new binding: the
    // generation changes, and the error and offline flag left by the 503 are cleared.
    store->bind(kOwner, QUuid::createUuid(), maker());
    EXPECT_NE(store->generation(), generation);
    EXPECT_EQ(store->document(), cached); // back from the cache file
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_FALSE(store->offline());
    EXPECT_FALSE(store->busy());

    // Another owner reads its own file; the first one's lies untouched beside it.
    writeCacheFile(7, docBytes(7, 1));
    store->bind(7, QUuid::createUuid(), maker());
    EXPECT_EQ(store->document(), AccountPresetDocument(7, 1));
    EXPECT_TRUE(QFile::exists(store->cacheFilePath(kOwner)));
}

TEST_F(AccountPresetStoreTest, NoOwnerOrANonPositiveOwnerReadsNoFile)
{
    // Files whose owner matches lie ready for 0 and -1, so an empty document shows that the owner
    // was turned down, not that there was nothing to read.
    writeCacheFile(0, docBytes(0, 1));
    writeCacheFile(-1, docBytes(-1, 1));
    // The empty owner comes last because the refresh after the loop runs under that binding.
    for (std::optional<qint64> owner : {std::optional<qint64>(0), std::optional<qint64>(-1), std::optional<qint64>()}) {
        store->bind(owner, QUuid::createUuid(), maker());
        EXPECT_EQ(store->ownerId(), owner);
        EXPECT_EQ(store->document(), std::nullopt);
    }
    // Signed out: refused at once, nothing sent and nothing shown.
    EXPECT_EQ(refresh(), fail(StoreError::loginRequired));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_FALSE(store->offline());
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(AccountPresetStoreTest, CacheFilesAreAdoptedOnlyWhenSoundAndTheOwners)
{
    // Trailing spaces are legal JSON whitespace, so padding changes the size and nothing else
    // about the document.
    auto padded = [](QByteArray bytes, qint64 size) {
        bytes.append(QByteArray(size - bytes.size(), ' '));
        return bytes;
    };
    DorPresetPack otherId = accountPack({});
    otherId.id = QStringLiteral("other.pack");
    DorPresetPack licensed = accountPack({});
    // An empty licence is enough: its presence alone makes the pack unfit for the account's cache.
    licensed.license = DorPresetLicense{};
    DorPresetPack newer = accountPack({preset(QStringLiteral("a"))});
    newer.formatVersion = 2;

    struct Case {
        const char* name;
        QByteArray bytes;
        bool adopted;
    };
    // Both limits include their end: a file of exactly maxDocumentBytes and a pack of 500 presets
    // are adopted, one more of either is not. A negative revision passes decode, so refusing it is
    // the store's own rule.
    const Case cases[] = {
        {"at the size limit", padded(docBytes(kOwner, 1), AccountPresetStore::maxDocumentBytes), true},
        {"one byte over", padded(docBytes(kOwner, 1), AccountPresetStore::maxDocumentBytes + 1), false},
        {"another owner", docBytes(kOwner + 1, 1), false},
        {"another pack id", docBytes(kOwner, 1, otherId), false},
        {"501 presets", docBytes(kOwner, 1, accountPack(manyPresets(501))), false},
        {"500 presets", docBytes(kOwner, 1, accountPack(manyPresets(500))), true},
        {"a purchase record", docBytes(kOwner, 1, licensed), false},
        {"a newer pack format", docBytes(kOwner, 1, newer), false},
        {"a negative revision", docBytes(kOwner, -1), false},
        {"a null pack", R"({"ownerId":42,"revision":1,"pack":null})", true},
        {"not JSON", "{\"ownerId\":", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeCacheFile(kOwner, c.bytes);
        // A new session id each time forces the file to be read again; with the old one the store
        // would keep the document of the previous case. A file that is turned down is passed over
        // silently, without an error.
        store->bind(kOwner, QUuid::createUuid(), maker());
        EXPECT_EQ(store->document().has_value(), c.adopted);
        EXPECT_EQ(store->error(), std::nullopt);
    }
}

// MARK: refresh

TEST_F(AccountPresetStoreTest, RefreshSendsOneAuthorisedReadAndCachesTheAnswer)
{
    bindOwner();
    serverHas({preset(QStringLiteral("a")), preset(QStringLiteral("b"))}, 9);
    // Counting starts after the bind, so signals sent while binding do not show up here.
    int documentSignals = 0;
    std::vector<bool> busySignals;
    QObject::connect(store.get(), &AccountPresetStore::documentChanged, [&] { ++documentSignals; });
    QObject::connect(store.get(), &AccountPresetStore::busyChanged, [&](bool b) { busySignals.push_back(b); });

    ASSERT_EQ(refresh(), std::nullopt);
    ASSERT_EQ(transport->sent.size(), 1u);
    const AccountRequest& r = transport->sent[0];
    EXPECT_EQ(r.method, QStringLiteral("GET"));
    EXPECT_EQ(r.url, QUrl(QStringLiteral("https://account.example/api/app/dorvel/presets")));
    EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer dvl_token1"));
    EXPECT_EQ(r.header("Content-Type"), std::nullopt);
    EXPECT_EQ(r.body, std::nullopt);
    EXPECT_EQ(r.timeout, std::chrono::milliseconds(20000));
    EXPECT_TRUE(r.reloadIgnoringCache);

    ASSERT_TRUE(store->document());
    EXPECT_EQ(store->document()->revision, 9);
    EXPECT_EQ(store->document()->pack->presets.size(), 2u);
    EXPECT_EQ(busySignals, (std::vector<bool>{true, false}));

    QFile cache(store->cacheFilePath(kOwner));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    // The file is decoded before the comparison, so the test does not depend on how its JSON is
    // laid out.
    EXPECT_EQ(AccountPresetDocument::decode(cache.readAll()), store->document());

    // The same document again changes nothing a view would see.
    ASSERT_EQ(refresh(), std::nullopt);
    // Still one after two refreshes: the second answer equals the document already held, so no
    // signal follows.
    EXPECT_EQ(documentSignals, 1);
}

TEST_F(AccountPresetStoreTest, RefreshFailuresKeepTheLastDocumentAndSayWhy)
{
    QJsonObject newer = packJson(accountPack({}));
    newer[QStringLiteral("formatVersion")] = 2;
    QJsonObject notPreset = packJson(accountPack({}));
    notPreset[QStringLiteral("format")] = QStringLiteral("other");
    auto withPack = [](const QJsonObject& pack) {
        const QJsonObject o{{QStringLiteral("ownerId"), kOwner}, {QStringLiteral("revision"), 5}, {QStringLiteral("pack"), pack}};
        return AccountExchange(AccountResponse{200, QJsonDocument(o).toJson()});
    };
    const TransportError down{Kind::network, QStringLiteral("프리셋 서버에 연결하지 못했습니다 (Connection refused)")};

    struct Case {
        const char* name;
        AccountExchange answer;
        Failure expected;
    };
    // The status is judged before the body: a 500 stays unavailable although it carries a sound
    // document of revision 9. In the oversized case a sound document is followed by
    // maxDocumentBytes spaces, so its length alone decides. A pack of a newer or foreign format
    // keeps its own read error instead of becoming a plain invalid.
    const Case cases[] = {
        {"401", AccountResponse{401, {}}, StoreError::loginRequired},
        {"409 to a read", AccountResponse{409, {}}, StoreError::conflict},
        {"404", AccountResponse{404, {}}, StoreError::unavailable},
        {"500 with a document body", AccountResponse{500, docBytes(kOwner, 9)}, StoreError::unavailable},
        {"a 3xx that was not followed", AccountResponse{302, {}}, StoreError::unavailable},
        {"not HTTP", StoreError::unavailable, StoreError::unavailable},
        {"transport failure", down, down},
        {"body over the limit",
         AccountResponse{200, docBytes(kOwner, 9) + QByteArray(AccountPresetStore::maxDocumentBytes, ' ')},
         StoreError::invalid},
        {"not a document", AccountResponse{200, "{\"ok\":true}"}, StoreError::invalid},
        {"another owner", AccountResponse{200, docBytes(kOwner + 1, 9)}, StoreError::invalid},
        {"negative revision", AccountResponse{200, docBytes(kOwner, -2)}, StoreError::invalid},
        {"newer pack format", withPack(newer), DorPresetPack::ReadError::newer(2)},
        {"not a preset pack", withPack(notPreset), DorPresetPack::ReadError::notPreset()},
    };
    bindOwner();
    serverHas({preset(QStringLiteral("a"))});
    ASSERT_EQ(refresh(), std::nullopt);
    const auto good = store->document();

    // No success comes between the cases, so each failure must replace the error text of the one
    // before, while the document from the first refresh stays throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->server = [&](const AccountRequest&) { return c.answer; };
        EXPECT_EQ(refresh(), fail(c.expected));
        EXPECT_EQ(store->error(), AccountPresetStore::describe(c.expected));
        EXPECT_TRUE(store->offline());
        EXPECT_FALSE(store->busy());
        EXPECT_EQ(store->document(), good);
    }
    EXPECT_EQ(AccountPresetStore::describe(StoreError::loginRequired),
              QStringLiteral("내 프리셋을 저장하려면 Ombrett 계정에 로그인하세요."));

    // A later success clears both.
    transport->server = [this](const AccountRequest& r) { return server.handle(r); };
    ASSERT_EQ(refresh(), std::nullopt);
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_FALSE(store->offline());
}

TEST_F(AccountPresetStoreTest, NoRequestToMakeIsALoginFailure)
{
    // There are two ways to have no request: no maker at all, and a maker that returns nothing.
    // Unlike the signed-out state, where the refusal leaves no trace, an owner is bound here, so
    // the error is shown and the store goes offline.
    store->bind(kOwner, session, nullptr);
    EXPECT_EQ(refresh(), fail(StoreError::loginRequired));
    EXPECT_EQ(store->error(), storeErrorText(StoreError::loginRequired));
    EXPECT_TRUE(store->offline());

    store->bind(kOwner, session, [](const QString&) { return std::optional<AccountRequest>(); });
    EXPECT_EQ(save(preset(QStringLiteral("a"))), fail(StoreError::loginRequired));
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(AccountPresetStoreTest, ASecondOperationWhileBusyIsRefusedAtOnce)
{
    bindOwner();
    transport->server = nullptr; // exchanges wait for the test
    Outcome first;
    store->refresh(first.done());
    EXPECT_TRUE(store->busy());
    EXPECT_FALSE(first.called);

    Outcome second, third;
    // Both refusals arrive within the call. They belong to the second and third caller only: the
    // store's error stays empty, no request goes out, and the first read still ends normally once
    // its answer comes.
    store->refresh(second.done());
    store->save(preset(QStringLiteral("a")), third.done());
    EXPECT_EQ(second.failure, fail(StoreError::busy));
    EXPECT_EQ(third.failure, fail(StoreError::busy));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(transport->sent.size(), 1u);

    transport->answer(AccountResponse{200, docBytes(kOwner, 1)});
    EXPECT_TRUE(first.called);
    EXPECT_EQ(first.failure, std::nullopt);
    EXPECT_FALSE(store->busy());
}

TEST_F(AccountPresetStoreTest, RebindingDropsTheAnswersOfTheOldBinding)
{
    bindOwner();
    transport->server = nullptr;
    Outcome reading, writing;
    store->refresh(reading.done());
    // The exchange is still waiting in the transport, but the new binding is not busy with it. Its
    // late answer is a sound document of the same owner, so without the check for a changed
    // binding it would be adopted and cached. The old caller is still told, with sessionChanged.
    store->bind(kOwner, QUuid::createUuid(), maker());
    EXPECT_FALSE(store->busy());
    transport->answer(AccountResponse{200, docBytes(kOwner, 1)});
    EXPECT_EQ(reading.failure, fail(StoreError::sessionChanged));
    EXPECT_EQ(store->document(), std::nullopt);
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_FALSE(store->offline());
    EXPECT_FALSE(QFile::exists(store->cacheFilePath(kOwner)));

    // A write whose read comes back after a new sign-in writes nothing.
    store->save(preset(QStringLiteral("a")), writing.done());
    EXPECT_TRUE(store->busy());
    store->bind(std::nullopt, QUuid::createUuid(), maker());
    // This answers the read that a save starts with. The PUT would normally follow from inside
    // this call, but by now no owner is bound.
    transport->answer(AccountResponse{200, docBytes(kOwner, 1)});
    EXPECT_EQ(writing.failure, fail(StoreError::sessionChanged));
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), 0);
    EXPECT_FALSE(store->busy());
    EXPECT_EQ(store->error(), std::nullopt);
}

// MARK: revisioned writes

TEST_F(AccountPresetStoreTest, SaveReplacesInPlaceAppendsNewIdsAndSkipsNoChange)
{
    bindOwner();
    serverHas({preset(QStringLiteral("a")), preset(QStringLiteral("b")), preset(QStringLiteral("c"))}, 4);

    ASSERT_EQ(save(preset(QStringLiteral("b"), -6.5)), std::nullopt);
    // This refers into the transport's vector and is good only until the next request is sent, so
    // the checks on it come before the next save.
    const AccountRequest& put = transport->sent.back();
    EXPECT_EQ(put.method, QStringLiteral("PUT"));
    EXPECT_EQ(put.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(put.header("Authorization"), QByteArray("Bearer dvl_token1"));
    ASSERT_TRUE(put.body);
    // The write names the revision just read, 4, and the server answers with 5. Matching the text
    // also fixes the order of the two keys.
    EXPECT_TRUE(put.body->startsWith("{\"revision\":4,\"pack\":{"));

    ASSERT_TRUE(store->document() && store->document()->pack);
    EXPECT_EQ(store->document()->revision, 5);
    const auto& presets = store->document()->pack->presets;
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[1], preset(QStringLiteral("b"), -6.5));

    ASSERT_EQ(save(preset(QStringLiteral("d"))), std::nullopt);
    EXPECT_EQ(store->document()->pack->presets.back().id, QStringLiteral("d"));
    EXPECT_EQ(store->document()->revision, 6);

    const int puts = transport->count(QStringLiteral("PUT"));
    ASSERT_EQ(save(preset(QStringLiteral("d"))), std::nullopt); // equal in every field
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), puts);
    EXPECT_EQ(store->document()->revision, 6);
}

TEST_F(AccountPresetStoreTest, RemoveDropsEveryPresetWithTheIdAndWritesNothingWhenAbsent)
{
    bindOwner();
    // Two presets share the id x and differ in gain, so a removal that stopped at the first match
    // would leave three presets, not two.
    serverHas({preset(QStringLiteral("a")), preset(QStringLiteral("x"), 1), preset(QStringLiteral("b")),
               preset(QStringLiteral("x"), 2)});
    Outcome gone;
    store->remove(QStringLiteral("x"), gone.done());
    ASSERT_EQ(gone.failure, std::nullopt);
    const auto& presets = store->document()->pack->presets;
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].id, QStringLiteral("a"));
    EXPECT_EQ(presets[1].id, QStringLiteral("b"));

    // Nothing to remove: no write, but the document just read is adopted and cached again.
    ASSERT_TRUE(QFile::remove(store->cacheFilePath(kOwner)));
    const int puts = transport->count(QStringLiteral("PUT"));
    Outcome absent;
    // The cache file deleted above reappears, which shows that the document is cached even when no
    // write follows the read.
    store->remove(QStringLiteral("nope"), absent.done());
    EXPECT_EQ(absent.failure, std::nullopt);
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), puts);
    EXPECT_TRUE(QFile::exists(store->cacheFilePath(kOwner)));
}

TEST_F(AccountPresetStoreTest, ImportAddsMissingPresetsSkipsTwinsAndRefusesCollisions)
{
    bindOwner();
    server.revision = 8; // an account without a pack
    Outcome empty;
    // Importing nothing still writes when the account has no pack: it creates the empty account
    // pack and moves the revision from 8 to 9. Once a pack exists, as in the first case below, the
    // same call writes nothing.
    store->importPresets({}, empty.done());
    ASSERT_EQ(empty.failure, std::nullopt);
    ASSERT_TRUE(store->document() && store->document()->pack);
    EXPECT_EQ(*store->document()->pack, AccountPresetStore::newAccountPack());
    EXPECT_EQ(store->document()->pack->name, QStringLiteral("내 프리셋"));
    EXPECT_EQ(store->document()->revision, 9);

    struct Case {
        const char* name;
        std::vector<DorPreset> given;
        std::optional<Failure> expected;
        std::vector<QString> ids; // the pack afterwards
    };
    // An import is all or nothing. In both conflict cases the first c could be added on its own,
    // but the clash that follows keeps it out too. A twin must be equal in every field; a gain of
    // 9 instead of 3 makes it a collision.
    const Case cases[] = {
        {"nothing new", {}, std::nullopt, {"a"}},
        {"a twin is skipped", {preset(QStringLiteral("a"))}, std::nullopt, {"a"}},
        {"new ones are appended", {preset(QStringLiteral("b")), preset(QStringLiteral("a"))}, std::nullopt, {"a", "b"}},
        {"a changed twin conflicts", {preset(QStringLiteral("c")), preset(QStringLiteral("a"), 9)}, Failure(StoreError::conflict), {"a"}},
        {"two given with one id", {preset(QStringLiteral("c")), preset(QStringLiteral("c"), 9)}, Failure(StoreError::conflict), {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the server back to one preset at revision 3. This works without a new bind because
        // the import reads the current document before it decides anything.
        serverHas({preset(QStringLiteral("a"))});
        transport->sent.clear();
        Outcome o;
        store->importPresets(c.given, o.done());
        EXPECT_EQ(o.failure, c.expected);
        std::vector<QString> ids;
        for (const auto& p : QJsonDocument(*server.pack).object().value("presets").toArray())
            ids.push_back(p.toObject().value("id").toString());
        EXPECT_EQ(ids, c.ids);
        // Only the case that appends b ends with two ids, so it is the only one that may send a
        // write.
        EXPECT_EQ(transport->count(QStringLiteral("PUT")), c.ids.size() > 1 ? 1 : 0);
    }
}

TEST_F(AccountPresetStoreTest, WritesRespectThePresetAndSizeLimits)
{
    bindOwner();
    // One below the limit: the first save brings the list to 500 and goes out, the next would make
    // 501 and is refused before sending, so the PUT count stays at 1.
    serverHas(manyPresets(499));
    ASSERT_EQ(save(preset(QStringLiteral("new"))), std::nullopt); // the 500th is written
    EXPECT_EQ(store->document()->pack->presets.size(), 500u);

    EXPECT_EQ(save(preset(QStringLiteral("one-too-many"))), fail(StoreError::invalid));
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), 1);
    // A refusal made on this side sets the offline flag just as a failed exchange does, and the
    // document of the last good write stays.
    EXPECT_TRUE(store->offline());
    EXPECT_EQ(store->document()->pack->presets.size(), 500u);

    serverHas({});
    DorPreset big = preset(QStringLiteral("big"));
    // The summary alone is as long as the whole upload may be, so the JSON around it takes the
    // body over the limit. The server's list was emptied first so that the preset count cannot be
    // the cause.
    big.summary = QString(int(AccountPresetStore::maxUploadBytes), QLatin1Char('x'));
    EXPECT_EQ(save(big), fail(StoreError::invalid));
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), 1);

    // A number JSON cannot hold is the pack writer's failure, and nothing is sent.
    DorPreset broken = preset(QStringLiteral("nan"), std::nan(""));
    const auto failure = save(broken);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(std::holds_alternative<DorPresetPack::WriteError>(*failure));
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), 1);
}

TEST_F(AccountPresetStoreTest, AnAnswerThatDoesNotMatchTheWriteIsRefused)
{
    struct Case {
        const char* name;
        std::function<QJsonObject(QJsonObject)> edit;
    };
    // The server stands at revision 3 and the write sends 3, so only 4 is a valid answer; the
    // first two edits turn it into 3 and 5. The last two keep the revision right and spoil the
    // pack instead.
    const Case cases[] = {
        {"the sent revision", [](QJsonObject o) { o["revision"] = o["revision"].toInteger() - 1; return o; }},
        {"two revisions on", [](QJsonObject o) { o["revision"] = o["revision"].toInteger() + 1; return o; }},
        {"no pack", [](QJsonObject o) { o.remove("pack"); return o; }},
        {"another pack", [](QJsonObject o) {
             QJsonObject p = o["pack"].toObject();
             p["name"] = QStringLiteral("바뀜");
             o["pack"] = p;
             return o;
         }},
    };
    bindOwner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverHas({preset(QStringLiteral("a"))});
        server.editPutAnswer = nullptr;
        // This success clears the offline flag of the previous case, so the check at the end of
        // the loop sees the flag set anew.
        ASSERT_EQ(refresh(), std::nullopt);
        const auto before = store->document();
        server.editPutAnswer = c.edit;
        EXPECT_EQ(save(preset(QStringLiteral("b"))), fail(StoreError::invalid));
        // The server did store the write, but an answer that does not prove it is not adopted; the
        // store keeps what it last read.
        EXPECT_EQ(store->document(), before);
        EXPECT_TRUE(store->offline());
    }
}

TEST_F(AccountPresetStoreTest, AConflictEndsTheWriteAndTheNextSaveLandsOnTheNewestList)
{
    bindOwner();
    serverHas({preset(QStringLiteral("a"))}, 3);
    transport->server = nullptr;
    Outcome first;
    store->save(preset(QStringLiteral("mine")), first.done());
    transport->answer(server.handle(transport->sent.back())); // reads revision 3
    // Meanwhile another computer writes revision 4.
    server.pack = packJson(accountPack({preset(QStringLiteral("a")), preset(QStringLiteral("theirs"))}));
    server.revision = 4;
    // The last request is now the PUT that the store sent from inside the previous answer. It
    // carries revision 3 while the server stands at 4, so the server answers 409.
    transport->answer(server.handle(transport->sent.back()));
    EXPECT_EQ(first.failure, fail(StoreError::conflict));
    EXPECT_EQ(store->error(), storeErrorText(StoreError::conflict));

    transport->server = [this](const AccountRequest& r) { return server.handle(r); };
    // The store does not retry by itself; the user's next save does the work. It reads revision 4
    // with a and theirs, appends mine and lands as revision 5, so the other computer's preset
    // survives.
    ASSERT_EQ(save(preset(QStringLiteral("mine"))), std::nullopt);
    EXPECT_EQ(store->document()->revision, 5);
    ASSERT_EQ(store->document()->pack->presets.size(), 3u);
    EXPECT_EQ(store->document()->pack->presets[1].id, QStringLiteral("theirs"));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_FALSE(store->offline());
}

TEST_F(AccountPresetStoreTest, AWriteOnTheLargestRevisionIsRefusedBeforeSending)
{
    bindOwner();
    // A write must be answered with revision + 1, which a qint64 cannot hold here. Reading such a
    // document is still allowed; only the write is refused.
    serverHas({preset(QStringLiteral("a"))}, kMax);
    ASSERT_EQ(refresh(), std::nullopt);
    EXPECT_EQ(store->document()->revision, kMax);
    EXPECT_EQ(save(preset(QStringLiteral("b"))), fail(StoreError::invalid));
    EXPECT_EQ(transport->count(QStringLiteral("PUT")), 0);
}

TEST_F(AccountPresetStoreTest, AFailingCacheWriteDoesNotFailTheOperation)
{
    // The cache folder lies under a plain file, so it cannot be made (even as root).
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This store replaces the fixture's and knows no owner yet, so the bind has to come after it.
    store = std::make_unique<AccountPresetStore>(dir.filePath(QStringLiteral("blocker/AccountPresets")), transport);
    bindOwner();
    serverHas({preset(QStringLiteral("a"))});
    // The save counts as done once the server has confirmed it. The document in memory is the new
    // one, and the lost cache copy does not mark the store offline.
    ASSERT_EQ(save(preset(QStringLiteral("b"))), std::nullopt);
    ASSERT_TRUE(store->document());
    EXPECT_EQ(store->document()->pack->presets.size(), 2u);
    EXPECT_FALSE(store->offline());
}
