// The maintainer's release path end to end: a throw-away key pair, the
// release script on a small staged tree, the manifest and archive served by
// the stand-in vendor server, and the updater installing that release into a
// temporary install folder; a tampered archive or a build that trusts
// another key is refused and leaves the installed program as it was.
// DORVEL_TEST_RELEASE_FOLDER names another install folder to update instead:
// the install test passes a real release unpacked as the README says.
#include "updater/Updater.h"

#include "FakeVendorServer.h"
#include "TestPaths.h"
#include "WaitFor.h"
#include "l10n/L10n.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#ifdef DORVEL_RELEASE_TOOL

namespace release_test {

using Kind = Updater::Phase::Kind;
using Answer = FakeVendorServer::Answer;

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

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a program to its end; its standard output, or a failed test.
QByteArray run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(remainingMs()));
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// An installed tree of build `build` whose program notes, when started,
// which build ran.
void installTree(const QString& root, int build)
{
    const QByteArray b = QByteArray::number(build);
    writeFile(root + "/bin/Dorvel", "#!/bin/sh\necho " + b + " > \"$(dirname \"$0\")/../../ran\"\n", true);
    writeFile(root + "/bin/dorvel-mcp", "#!/bin/sh\nexit 0\n", true);
    writeFile(root + "/share/dorvel/build-info.json", "{\"version\": \"0.2.0\", \"build\": \"" + b + "\"}\n");
}

QByteArray buildOf(const QString& root)
{
    return QJsonDocument::fromJson(readFile(root + "/share/dorvel/build-info.json")).object().value("build").toString().toUtf8();
}

class ReleaseRoundTrip : public ::testing::Test {
protected:
    FakeVendorServer server;
    QTemporaryDir dir;
    QSettings settings { dir.filePath("defaults.ini"), QSettings::IniFormat };
    QNetworkAccessManager network;
    QString tool = DORVEL_RELEASE_TOOL;
    QString installed = qEnvironmentVariableIsSet("DORVEL_TEST_RELEASE_FOLDER")
        ? qEnvironmentVariable("DORVEL_TEST_RELEASE_FOLDER")
        : dir.filePath("apps/Dorvel");
    QByteArray installedBuild;
    // Where the stand-in programs note that they ran: beside the install folder.
    QString ranFile() const { return QFileInfo(installed).absolutePath() + "/ran"; }
    QByteArray publicKey, archive, manifest;
    QString archiveName;

    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        // The key pair, made as a maintainer makes it.
        publicKey = QByteArray::fromBase64(run(tool, { "keygen", dir.filePath("release.key") }).trimmed());
        ASSERT_EQ(publicKey.size(), 32);
        // The release: build 11 of a small staged tree.
        installTree(dir.filePath("stage"), 11);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DORVEL_RELEASE_KEY", dir.filePath("release.key"));
        run("bash",
            { DORVEL_SOURCE_DIR + "/scripts/release.sh", "--build", "11", "--staged", dir.filePath("stage"),
              "--out", dir.filePath("out"), "--tool", tool, "--url-base", server.url("/dorvel/download/").toString() },
            env);
        archiveName = QStringLiteral("Dorvel-0.2.0-11.tar.gz");
        archive = readFile(dir.filePath("out/" + archiveName));
        manifest = readFile(dir.filePath("out/latest.json"));
        ASSERT_FALSE(archive.isEmpty());
        ASSERT_FALSE(manifest.isEmpty());
        // The running program: build 10, or the real install the test is given.
        if (!qEnvironmentVariableIsSet("DORVEL_TEST_RELEASE_FOLDER"))
            installTree(installed, 10);
        installedBuild = buildOf(installed);
        ASSERT_FALSE(installedBuild.isEmpty()) << installed.toStdString();
        QFile::remove(ranFile());
        // The swap script waits for this process to end; the stand-in shell
        // drops that first line and runs the rest as the real shell would.
        writeFile(dir.filePath("shell"), "#!/bin/sh\nexec /bin/sh -c \"$(printf '%s\\n' \"$2\" | sed 1d)\" \"$3\" \"$4\" \"$5\" \"$6\"\n", true);
    }

    std::unique_ptr<Updater> updater(const QByteArray& key)
    {
        Updater::Config c;
        c.automated = [] { return false; };
        c.info = QVariantMap { { "CFBundleShortVersionString", "0.2.0" }, { "CFBundleVersion", "10" } };
        const QString address = server.url("/dorvel/latest.json").toString();
        c.environment = [address](const char*) { return std::optional(address); };
        c.settings = &settings;
        c.network = &network;
        c.tag = [](const QString& url) { return url; };
        c.publicKey = key;
        c.installFolder = installed;
        c.workFolder = dir.filePath("work");
        c.shell = dir.filePath("shell");
        auto u = std::make_unique<Updater>(c);
        u->requestQuit = [] { return true; };
        return u;
    }
};

TEST_F(ReleaseRoundTrip, TheUpdaterInstallsWhatTheScriptMade)
{
    // The manifest is what the updater reads, with the archive's digest and size.
    const auto read = Updater::Manifest::decode(manifest);
    ASSERT_TRUE(read && read->release);
    EXPECT_EQ(read->release->build, 11);
    EXPECT_EQ(read->release->version, "0.2.0");
    EXPECT_EQ(read->release->sha256, QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(read->release->size, archive.size());
    EXPECT_EQ(readFile(dir.filePath("out/" + archiveName + ".sha256")).split(' ').value(0), read->release->sha256.toLatin1());

    server.routes["dorvel/latest.json"] = Answer { 200, manifest };
    server.routes["dorvel/download/" + archiveName.toLatin1()] = Answer { 200, archive };
    auto u = updater(publicKey);
    u->check(false);
    ASSERT_TRUE(waitFor([&] { return u->phase().is(Kind::available); })) << u->phase().message.toStdString();
    u->install();
    ASSERT_TRUE(waitFor([&] { return buildOf(installed) == "11" && readFile(ranFile()).trimmed() == "11"; }))
        << u->phase().message.toStdString();
    EXPECT_TRUE(QFileInfo(installed + "/bin/dorvel-mcp").isExecutable());
    EXPECT_EQ(buildOf(installed + ".previous"), installedBuild);
    // The release's menu entry leaves the folder to the user's copy of it.
    EXPECT_TRUE(readFile(installed + "/share/applications/dorvel.desktop").contains("Exec=\"@DORVEL_FOLDER@/bin/Dorvel\""));
    // Neither the downloaded archive nor its unpacked copy is kept.
    EXPECT_TRUE(QDir(dir.filePath("work")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ReleaseRoundTrip, TamperedArchivesAndOtherKeysAreRefused)
{
    QByteArray tampered = archive;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
    // A manifest that follows the tampered bytes: only the signature is left to catch it.
    QJsonObject doc = QJsonDocument::fromJson(manifest).object();
    QJsonObject release = doc["linux"].toObject();
    release["sha256"] = QString::fromLatin1(QCryptographicHash::hash(tampered, QCryptographicHash::Sha256).toHex());
    doc["linux"] = release;
    const QByteArray followingManifest = QJsonDocument(doc).toJson();
    QByteArray otherKey = QByteArray::fromBase64(run(tool, { "keygen", dir.filePath("other.key") }).trimmed());

    struct Case {
        const char* name;
        QByteArray manifest, archive, key;
        QString failure;
    };
    const QString notSigned = QStringLiteral("옴브렛이 서명한 앱이 아니라서 설치하지 않았어요");
    const Case cases[] = {
        { "tampered archive", manifest, tampered, publicKey, QStringLiteral("받은 파일이 손상됐어요. 다시 시도해 주세요") },
        { "tampered archive and digest", followingManifest, tampered, publicKey, notSigned },
        { "a build that trusts another key", manifest, archive, otherKey, notSigned },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.routes["dorvel/latest.json"] = Answer { 200, c.manifest };
        server.routes["dorvel/download/" + archiveName.toLatin1()] = Answer { 200, c.archive };
        auto u = updater(c.key);
        u->check(false);
        ASSERT_TRUE(waitFor([&] { return u->phase().is(Kind::available); }));
        u->install();
        ASSERT_TRUE(waitFor([&] { return u->phase().is(Kind::failed); }));
        EXPECT_EQ(u->phase().message, L10n::text(c.failure));
        EXPECT_EQ(buildOf(installed), installedBuild);
        EXPECT_FALSE(QFileInfo::exists(ranFile()));
        EXPECT_TRUE(QDir(dir.filePath("work")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

} // namespace release_test

#endif
