/*
 * Drives an update from an offered release to the handover of the folder swap, against a fake
 * vendor server and install trees in temporary folders. The fixture writes an old program, serves
 * a signed archive with its manifest, runs a visible check until the release is available, and
 * then leaves it to the test to call install() and wait for a failure or a quit request. Digest,
 * signature and archive come from the same bytes, so a case can spoil one of them through an
 * override. The last tests call the folder and address rules directly and run the relaunch script
 * in a real shell.
 */
#include "updater/Updater.h"

#include "FakeVendorServer.h"
#include "WaitFor.h"
#include "l10n/L10n.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <sodium.h>

namespace {

using Kind = Updater::Phase::Kind;
using Answer = FakeVendorServer::Answer;

// A fresh key pair for the fixture: the public half goes into the updater's config, the secret
// half signs the archives that a test serves.
struct TestKeys {
    QByteArray publicKey, secretKey;
    TestKeys()
    {
        // sodium_init() returns 0 the first time and 1 when the library is already set up, so a
        // second fixture in the same process passes as well; a negative result means failure.
        EXPECT_GE(sodium_init(), 0);
        // crypto_sign_keypair() writes through bare pointers and knows nothing of the arrays'
        // lengths, so both must have their full size before the call.
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    // The release signature: Ed25519 over the prehashed archive, base64.
    QString sign(const QByteArray& bytes) const
    {
        // This is libsodium's multi-part form, which signs a hash of the bytes. Its signatures do
        // not verify with the single-call functions, so the signing and the checking side must use
        // the same form.
        crypto_sign_state state;
        crypto_sign_init(&state);
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.constData()), quint64(bytes.size()));
        QByteArray sig(crypto_sign_BYTES, 0);
        crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                                 reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return QString::fromLatin1(sig.toBase64());
    }
};

// Creates missing parent folders and replaces an existing file. ASSERT needs a void function and
// returns from this helper alone, so after a failed open the caller still goes on.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A stand-in program that notes which one ran.
QByteArray standInProgram(const QByteArray& name)
{
    // $0 is the program's own path, so two levels above bin is the parent of the install folder:
    // installed/Dorvel/bin/Dorvel writes installed/ran.
    return "#!/bin/sh\necho " + name + " > \"$(dirname \"$0\")/../../ran\"\n";
}

// A release archive: `top`/bin/Dorvel and its build-info file, plus `padding`
// bytes of noise so the download spans several blocks.
QByteArray makeArchive(const QString& work, const QString& top, qint64 build, qint64 padding = 0)
{
    // The staging tree is deleted when the function returns. The archive beside it is overwritten
    // by the next call, which is harmless because its bytes are read and returned first.
    QTemporaryDir staging(work + QStringLiteral("/stage-XXXXXX"));
    const QString root = staging.filePath(top);
    writeFile(root + "/bin/Dorvel", standInProgram("new"), true);
    writeFile(root + "/share/dorvel/build-info.json", "{\"version\": \"1.5\", \"build\": \"" + QByteArray::number(build) + "\"}");
    if (padding > 0) {
        QByteArray noise(padding, 0);
        // Random bytes hardly compress, so the archive stays about as large as the padding; zeros
        // would shrink to almost nothing. The fixed seed gives the same noise on each run. The
        // loop fills four bytes at a time, so padding has to be a multiple of four.
        QRandomGenerator gen(7);
        for (qsizetype i = 0; i < noise.size(); i += 4)
            *reinterpret_cast<quint32*>(noise.data() + i) = gen.generate();
        writeFile(root + "/share/dorvel/noise.bin", noise);
    }
    const QString archive = work + "/made.tar.gz";
    QProcess tar;
    // With -C the stored paths begin at `top` and not at the temporary path, which makes `top` the
    // folder name the updater meets after unpacking.
    tar.start("tar", { "-czf", archive, "-C", staging.path(), top });
    EXPECT_TRUE(tar.waitForFinished(remainingMs()));
    QFile f(archive);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Members are built in the order they are declared, and settings takes its path from dir, so dir
// must stay above it. The updaters hold pointers to settings and network and call back into the
// fixture, so they have to be gone before it is; the tests keep them as locals.
class InstallFixture : public ::testing::Test {
protected:
    FakeVendorServer server;
    TestKeys keys;
    QTemporaryDir dir;
    QSettings settings { dir.filePath("defaults.ini"), QSettings::IniFormat };
    QNetworkAccessManager network;
    // finish() takes a value above zero as the end of a run, so a test that installs more than
    // once sets this back to 0 first.
    int quitRequests = 0;
    // The answer given to the updater when it asks to quit; false plays a user who cancels.
    bool quitAccepted = true;
    // The phases seen since offer() returned, with a repeat of the same phase left out.
    std::vector<Updater::Phase> phases;

    // Besides building the config this writes the old program again, so a test that calls it per
    // case starts with an intact install.
    Updater::Config config()
    {
        Updater::Config c;
        c.automated = [] { return false; };
        // The running build is 10, so the offered build 11 counts as newer.
        c.info = QVariantMap { { "CFBundleShortVersionString", "1.4" }, { "CFBundleVersion", "10" } };
        const QString manifest = server.url("/dorvel/latest.json").toString();
        // Answers with the manifest address whatever variable is asked for. The address is
        // captured by value because the function lives on after this local is gone.
        c.environment = [manifest](const char*) { return std::optional(manifest); };
        c.settings = &settings;
        c.network = &network;
        c.os = Updater::OSVersion { 2, 36, 0 };
        c.tag = [](const QString& url) { return url; };
        c.publicKey = keys.publicKey;
        c.installFolder = dir.filePath("installed/Dorvel");
        c.workFolder = dir.filePath("work");
        c.shell = QStringLiteral("/bin/true"); // the swap itself is tested on its own
        writeFile(dir.filePath("installed/Dorvel/bin/Dorvel"), standInProgram("old"), true);
        return c;
    }
    // Offers `archive` as release 1.5 and waits until it is available.
    std::unique_ptr<Updater> offer(const QByteArray& archive, QJsonObject overrides = {}, Updater::Config c = {})
    {
        // A Config without info means that the argument was left out. A config passed by the test
        // has info and is used as it is, changes included.
        if (!c.info)
            c = config();
        // The digest is sent in upper case, so the case that installs also shows that an
        // upper-case digest is accepted.
        QJsonObject r { { "version", "1.5" }, { "build", 11 },
                        { "url", server.url("/dorvel/download/Dorvel-1.5.tar.gz").toString() },
                        { "sha256", QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toUpper()) },
                        { "sig", keys.sign(archive) } };
        // An override with a JSON null takes the key out of the release, and another value
        // replaces or adds it. This is how a case offers a release without a signature.
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            if (it.value().isNull())
                r.remove(it.key());
            else
                r.insert(it.key(), it.value());
        }
        // Both routes must be in place before check() asks for the manifest. The archive stays at
        // its usual path even if an override points the release elsewhere.
        server.routes["dorvel/latest.json"] = Answer::json({ { "linux", r } });
        server.routes["dorvel/download/Dorvel-1.5.tar.gz"] = Answer { 200, archive };
        auto u = std::make_unique<Updater>(c);
        u->requestQuit = [this] {
            ++quitRequests;
            return quitAccepted;
        };
        // changed may come without a new phase, so a phase equal to the last one is not recorded.
        // The progress test relies on this when it counts fractions. The updater is also the
        // context object, which ends the connection together with it.
        QObject::connect(u.get(), &Updater::changed, u.get(), [this, p = u.get()] {
            if (phases.empty() || !(phases.back() == p->phase()))
                phases.push_back(p->phase());
        });
        u->check(false);
        EXPECT_TRUE(waitFor([&] { return u->phase().is(Kind::available); }));
        // Drops the phases of the check, so that what a test reads later begins with install().
        phases.clear();
        return u;
    }
    // A run ends in a failure or in a quit request. With a refused quit the request comes before
    // the failure, so returning from here does not yet mean that the phase is failed.
    void finish(Updater& u)
    {
        ASSERT_TRUE(waitFor([&] { return u.phase().is(Kind::failed) || quitRequests > 0; }));
    }
};

// The cases share one work folder. The first leaves an unpacked copy behind, yet the second
// expects the folder to be empty, so what an earlier run left must be gone by then too.
TEST_F(InstallFixture, FailureRowsLeaveTheProgramAsItWas)
{
    const QString work = dir.path();
    // The archives are made directly in the temporary folder and not in its work subfolder, so
    // they do not show up among the leftovers counted below.
    const QByteArray good = makeArchive(work, "Dorvel", 11);
    const QByteArray otherName = makeArchive(work, "Dorvel-1.5", 11);
    // The manifest still offers build 11 while the file inside this archive says 10. The check
    // therefore finds an update, and the refusal has to come from reading the unpacked build-info.
    const QByteArray sameBuild = makeArchive(work, "Dorvel", 10);
    struct Case {
        const char* name;
        QByteArray archive;
        QJsonObject overrides;
        std::optional<QString> failure; // none: installs and asks to quit
    };
    const QString unsignedText = QStringLiteral("옴브렛이 서명한 앱이 아니라서 설치하지 않았어요");
    // The digest with a blank is the right one plus a trailing space, so it must not be trimmed
    // into a match. The last case names the same port under another host name and is refused,
    // since the address has to match the manifest's host as written.
    const Case cases[] = {
        { "whole and signed", good, {}, std::nullopt },
        { "signed by someone else", good, { { "sig", keys.sign("other bytes") } }, unsignedText },
        { "no signature", good, { { "sig", QJsonValue::Null } }, unsignedText },
        { "signature not base64", good, { { "sig", "%%%" } }, unsignedText },
        { "damaged", good, { { "sha256", QString(64, QLatin1Char('0')) } }, "받은 파일이 손상됐어요. 다시 시도해 주세요" },
        { "digest with a blank", good,
          { { "sha256", QString::fromLatin1(QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex()) + " " } },
          "받은 파일이 손상됐어요. 다시 시도해 주세요" },
        { "wrong folder", otherName, {}, "업데이트 파일 안에 앱이 없어요" },
        { "same build", sameBuild, {}, "받은 파일이 지금보다 새 버전이 아니에요" },
        { "not found", good, { { "url", server.url("/dorvel/download/missing.tar.gz").toString() } },
          "업데이트 파일을 못 받았어요" },
        { "plain http on the vendor host", good, { { "url", "http://ombrett.cc/dorvel/download/x.tar.gz" } },
          "업데이트 주소가 올바르지 않아요" },
        { "another loopback host", good, { { "url", QStringLiteral("http://localhost:%1/dorvel/download/Dorvel-1.5.tar.gz").arg(server.port()) } },
          "업데이트 주소가 올바르지 않아요" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the quit request of the first case would make finish() return at once
        // in the later ones.
        quitRequests = 0;
        auto u = offer(c.archive, c.overrides);
        u->install();
        finish(*u);
        if (c.failure) {
            EXPECT_EQ(u->phase(), Updater::Phase::failed(L10n::text(*c.failure)));
            EXPECT_EQ(quitRequests, 0);
        } else {
            EXPECT_TRUE(u->phase().is(Kind::installing));
            EXPECT_EQ(quitRequests, 1);
        }
        // The running program is untouched whatever happened.
        QFile old(dir.filePath("installed/Dorvel/bin/Dorvel"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), standInProgram("old"));
        // A refusal removes what was downloaded and unpacked; an accepted
        // release leaves only the unpacked copy that the swap takes over.
        const QStringList left = QDir(dir.filePath("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The listing includes hidden entries, so a forgotten dot file would count as a leftover
        // too.
        if (c.failure) {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        } else {
            // An ASSERT, because front() must not be called on an empty list.
            ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
            EXPECT_TRUE(left.front().startsWith("dorvel-update-")) << left.front().toStdString();
        }
    }
    // The work folder is the user's alone.
    EXPECT_EQ(QFile(dir.filePath("work")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

// These refusals are decided inside install() itself. The phase is compared right after the call
// without waiting, and the request count shows that the archive was not asked for.
TEST_F(InstallFixture, RefusalsBeforeAnyDownload)
{
    const QByteArray good = makeArchive(dir.path(), "Dorvel", 11);
    struct Case {
        const char* name;
        // Changes a ready config before the updater is built from it.
        std::function<void(Updater::Config&)> change;
        QString failure;
    };
    // The shared prefix does hold a bin/Dorvel, so what makes it unfit is the other-tool next to
    // it.
    const Case cases[] = {
        { "no key built in", [](Updater::Config& c) { c.publicKey = QByteArray(); },
          "이 빌드에는 업데이트 서명 키가 없어 설치하지 않아요" },
        { "install folder missing or not ours", [this](Updater::Config& c) { c.installFolder = dir.filePath("nowhere/Dorvel"); },
          "이 설치 폴더에는 쓸 수 없어요 — 새 버전을 내려받아 ~/.local/opt 처럼 내 폴더에 풀어 설치해 주세요" },
        { "a prefix shared with other programs",
          [this](Updater::Config& c) {
              c.installFolder = dir.filePath("local");
              writeFile(dir.filePath("local/bin/Dorvel"), standInProgram("old"), true);
              writeFile(dir.filePath("local/bin/other-tool"), "#!/bin/sh\n", true);
          },
          "이 설치 폴더에는 다른 파일도 있어서 바꾸지 않아요 — 새로 빌드해 설치해 주세요" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater::Config cfg = config();
        c.change(cfg);
        auto u = offer(good, {}, cfg);
        // The server's log grows over the cases, so the count is compared with the one taken just
        // before install().
        const size_t before = server.requests("dorvel/download/Dorvel-1.5.tar.gz").size();
        u->install();
        EXPECT_EQ(u->phase(), Updater::Phase::failed(L10n::text(c.failure)));
        EXPECT_EQ(server.requests("dorvel/download/Dorvel-1.5.tar.gz").size(), before);
    }
}

// The block reason is asked for twice, once when install() starts and once after the download. The
// first answer lets the download begin and the second stops it.
TEST_F(InstallFixture, FeedbackSwitchedOnMidDownloadStopsBeforeTheSwap)
{
    auto u = offer(makeArchive(dir.path(), "Dorvel", 11));
    int asked = 0;
    u->blockReason = [&](bool full) -> std::optional<QString> {
        EXPECT_TRUE(full);
        return ++asked == 1 ? std::nullopt : std::optional(QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요"));
    };
    // A held path keeps its answer back, so the download stays open until release(). The hold must
    // be set before install() sends the request.
    server.held.insert("dorvel/download/Dorvel-1.5.tar.gz");
    u->install();
    // Waits until the request has reached the server and is held there; from then on the phase
    // stands still at 0.
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 1; }));
    EXPECT_EQ(u->phase(), Updater::Phase::downloading(0));
    // While downloading, neither a second install nor a check does anything.
    u->install();
    u->check(false);
    EXPECT_EQ(u->phase(), Updater::Phase::downloading(0));
    server.release();
    finish(*u);
    EXPECT_EQ(u->phase(), Updater::Phase::failed(QStringLiteral("Feedback 자동 감지가 켜져 있어요 — 끈 다음 설치해 주세요")));
    // Also shows that the second install() returned before asking for a reason; otherwise the
    // count would be 3.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(quitRequests, 0);
}

TEST_F(InstallFixture, CancelledQuitStopsTheSwap)
{
    quitAccepted = false;
    auto u = offer(makeArchive(dir.path(), "Dorvel", 11));
    u->install();
    finish(*u);
    // finish() may return on the quit request alone, before the refusal has been acted on, so the
    // failure is waited for separately.
    ASSERT_TRUE(waitFor([&] { return u->phase().is(Kind::failed); }));
    EXPECT_EQ(u->phase(), Updater::Phase::failed(QStringLiteral("종료를 취소해서 업데이트를 멈췄어요")));
}

TEST_F(InstallFixture, ProgressOnlyWithAKnownLength)
{
    const QByteArray big = makeArchive(dir.path(), "Dorvel", 11, 3 * 1024 * 1024);
    // Guards the premise of the test: a smaller archive could arrive in one block and give no
    // progress in between.
    ASSERT_GT(big.size(), 3 * 1024 * 1024);
    struct Case {
        const char* name;
        // sendLength is whether the server sends the content length, size whether the manifest
        // states it, and fractions whether progress beyond the first 0 is expected.
        bool sendLength;
        bool size;
        bool fractions;
    };
    const Case cases[] = {
        { "content length", true, false, true },
        { "size only", false, true, true },
        { "neither", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quitRequests = 0;
        auto u = offer(big, c.size ? QJsonObject { { "size", double(big.size()) } } : QJsonObject {});
        // offer() writes this route anew, so the switch has to be set after it and before
        // install().
        server.routes["dorvel/download/Dorvel-1.5.tar.gz"].sendLength = c.sendLength;
        u->install();
        finish(*u);
        EXPECT_TRUE(u->phase().is(Kind::installing));
        std::vector<double> fractions;
        for (const auto& p : phases)
            if (p.is(Kind::downloading))
                fractions.push_back(p.fraction);
        ASSERT_FALSE(fractions.empty());
        EXPECT_EQ(fractions.front(), 0.0);
        // With no known length the phase stays at downloading(0). Repeats are not recorded, so
        // exactly one fraction is left; with a length from either source there are more.
        EXPECT_EQ(fractions.size() > 1, c.fractions);
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        EXPECT_LE(fractions.back(), 1.0);
    }
}

// The swap moves the whole install folder aside, so only a folder that
// holds Dorvel's own files and nothing else may be replaced.
TEST(UpdaterInstallFolderTest, OnlyADorvelTreeIsReplaced)
{
    const QStringList own = { "bin/Dorvel", "bin/dorvel-mcp", "share/dorvel/build-info.json",
                              "share/applications/dorvel.desktop", "share/icons/hicolor/scalable/apps/dorvel.svg" };
    // Each case adds one file to a complete tree of Dorvel's own, and the empty name adds none.
    // Foreign files are refused even in folders that Dorvel uses itself, such as bin and
    // share/applications, so looking at folder names would not be enough.
    const std::pair<const char*, bool> cases[] = {
        { "", true },
        { "include/stdio.h", false },
        { "bin/python3", false },
        { "share/applications/other.desktop", false },
        { "share/icons/hicolor/48x48/apps/other.png", false },
        { "share/keyrings/login.keyring", false },
        { ".profile", false },
    };
    for (const auto& [extra, replaced] : cases) {
        SCOPED_TRACE(extra);
        QTemporaryDir dir;
        for (const QString& file : own)
            writeFile(dir.filePath(file), "x");
        if (*extra)
            writeFile(dir.filePath(QString::fromLatin1(extra)), "x");
        EXPECT_EQ(Updater::ownInstallFolder(dir.path()), replaced);
    }
}

TEST(UpdaterAddressTest, DownloadAddresses)
{
    const std::tuple<const char*, std::optional<const char*>, bool> cases[] = {
        { "https://ombrett.cc/dorvel/download/a.tar.gz", std::nullopt, true },
        { "http://ombrett.cc/dorvel/download/a.tar.gz", std::nullopt, false },
        { "https://evil.example/a.tar.gz", std::nullopt, false },
        { "http://localhost:8080/a.tar.gz", "http://localhost:8080/latest.json", true },
        { "https://localhost:8080/a.tar.gz", "http://localhost:8080/latest.json", true },
        { "http://127.0.0.1:8080/a.tar.gz", "http://localhost:8080/latest.json", false },
        { "http://localhost:8081/a.tar.gz", "http://localhost:8080/latest.json", false },
        { "ftp://localhost:8080/a.tar.gz", "http://localhost:8080/latest.json", false },
        { "http://updates.example:8080/a", "http://updates.example:8080/latest.json", false },
    };
    for (const auto& [url, manifest, allowed] : cases) {
        SCOPED_TRACE(url);
        const std::optional<QUrl> test = manifest ? std::optional(QUrl(QString::fromLatin1(*manifest))) : std::nullopt;
        EXPECT_EQ(Updater::downloadAllowed(QUrl(QString::fromLatin1(url)), test), allowed);
    }
}

// The relaunch script on a stand-in install: it waits for the (already
// ended) process, swaps the folders and starts whichever program is there.
TEST(UpdaterRelaunchTest, ScriptSwapsOrKeepsTheOldProgram)
{
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForFinished(remainingMs()));
    // QProcess reports 0 once nothing is running, and 0 names no process to wait for, so a fixed
    // high number is used then.
    const qint64 pid = ended.processId() > 0 ? ended.processId() : 999999;
    for (const bool newThere : { true, false }) {
        SCOPED_TRACE(newThere);
        QTemporaryDir dir;
        const QString oldFolder = dir.filePath("apps/Dorvel");
        const QString newFolder = dir.filePath("unpacked/Dorvel");
        // Both programs write to the same absolute path, so the word found there tells which one
        // ran, whatever folder it was started from.
        writeFile(oldFolder + "/bin/Dorvel", "#!/bin/sh\necho old > \"" + dir.filePath("ran").toUtf8() + "\"\n", true);
        if (newThere)
            writeFile(newFolder + "/bin/Dorvel", "#!/bin/sh\necho new > \"" + dir.filePath("ran").toUtf8() + "\"\n", true);
        // Without a new program this folder would not exist. Making it lets the last check show
        // that the script removes it in both cases.
        QDir().mkpath(dir.filePath("unpacked"));
        QProcess script;
        // After sh -c the first word becomes $0, so dorvel-update is the script's name and the
        // three folders arrive as $1, $2 and $3.
        script.start("/bin/sh", { "-c", Updater::relaunchScript(pid), "dorvel-update", oldFolder, newFolder, dir.filePath("unpacked") });
        ASSERT_TRUE(script.waitForFinished(remainingMs()));
        QFile ran(dir.filePath("ran"));
        ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
        EXPECT_EQ(ran.readAll().trimmed(), newThere ? QByteArray("new") : QByteArray("old"));
        EXPECT_TRUE(QFileInfo(oldFolder + "/bin/Dorvel").isFile());
        // The old folder is kept under .previous when the swap took place. With nothing to swap
        // in, the old program stays where it was and no such folder appears.
        EXPECT_EQ(QFileInfo(oldFolder + ".previous").isDir(), newThere);
        EXPECT_FALSE(QFileInfo(oldFolder + ".incoming").exists());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("unpacked")));
    }
}

} // namespace
