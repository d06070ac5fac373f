// Installing a release: download, digest, signature, unpack, build check,
// then a detached script swaps the install folder once this process ends.
#include "updater/Updater.h"

#include "l10n/L10n.h"
#include "updater/DevicePing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <sodium.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#ifndef DORVEL_UPDATE_PUBLIC_KEY
// Base64 text, so the build can pass the key as an ordinary compiler definition.
#define DORVEL_UPDATE_PUBLIC_KEY ""
#endif

namespace {

// Serves twice: downloaded bytes gather in memory up to this amount before a write, and the
// signature check reads the archive in pieces of this size.
constexpr qint64 installBlock = 1024 * 1024;

QString genericFailure()
{
    return L10n::text(QStringLiteral("업데이트하지 못했어요"));
}

// Empties a folder (made owner-only) or makes it.
bool freshPrivateFolder(const QString& path)
{
    // If anything in the old folder cannot be deleted the result is false, so no caller goes on
    // with old and new content mixed. mkpath also makes missing parents, whose permissions are
    // left alone.
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        return false;
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Removes what a folder holds and keeps the folder.
void emptyFolder(const QString& path)
{
    QDir dir(path);
    // isDir() follows links, so a link to a folder is told apart and removed as a link;
    // removeRecursively would delete what it points to. System also lists broken links.
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (e.isDir() && !e.isSymLink())
            QDir(e.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(e.absoluteFilePath());
    }
}

} // namespace

// One download in flight.
struct Updater::Install {
    QPointer<QNetworkReply> reply;
    QFile file;
    QByteArray buffer;
    qint64 written = 0;
    std::optional<qint64> total;
    // Starts below 0 so that a first report of 0 percent still counts as a change.
    int lastPercent = -1;
    bool sizeKnown = false;
};

QByteArray Updater::builtInPublicKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral(DORVEL_UPDATE_PUBLIC_KEY));
}

// The program sits in bin, so the install folder is one level up: /opt/Dorvel/bin gives
// /opt/Dorvel. canonicalPath also resolves links, so the later renames act on the real folder and
// not on a link to it.
QString Updater::runningInstallFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
}

bool Updater::ownInstallFolder(const QString& path)
{
    // Exactly what `make install` and a release put there, and nothing else.
    const QDir root(path);
    const auto entries = [](const QDir& dir) {
        return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    // Checks one level by name. A missing subfolder lists as empty and passes, so an install
    // without icons or a menu entry is still accepted.
    const auto only = [&](const QString& sub, const QStringList& names) {
        for (const QFileInfo& e : entries(QDir(root.filePath(sub))))
            if (!names.contains(e.fileName()))
                return false;
        return true;
    };
    if (!only(QStringLiteral("."), { QStringLiteral("bin"), QStringLiteral("share") })
        || !only(QStringLiteral("bin"), { QStringLiteral("Dorvel"), QStringLiteral("dorvel-mcp") })
        || !only(QStringLiteral("share"), { QStringLiteral("dorvel"), QStringLiteral("applications"), QStringLiteral("icons") })
        || !only(QStringLiteral("share/applications"), { QStringLiteral("dorvel.desktop") }))
        return false;
    // The icon theme's folders may hold Dorvel's icons and nothing else.
    QStringList folders { root.filePath(QStringLiteral("share/icons")) };
    // Walks the tree with a stack. Folder names are free, but files must start with "dorvel.", so
    // hicolor/48x48/apps/dorvel.png passes and an index.theme beside it is refused. A link to a
    // folder is judged by its name like a file, which keeps the walk from looping.
    while (!folders.isEmpty()) {
        for (const QFileInfo& e : entries(QDir(folders.takeLast()))) {
            if (e.isDir() && !e.isSymLink())
                folders << e.absoluteFilePath();
            else if (!e.fileName().startsWith(QStringLiteral("dorvel.")))
                return false;
        }
    }
    return true;
}

QByteArray Updater::publicKey() const
{
    return config_.publicKey ? *config_.publicKey : builtInPublicKey();
}

QString Updater::installFolder() const
{
    return config_.installFolder ? *config_.installFolder : runningInstallFolder();
}

QString Updater::workFolder() const
{
    if (config_.workFolder)
        return *config_.workFolder;
    // This location carries no application name, hence the Dorvel/update added below.
    // startInstall() and abandon() erase what the work folder holds, so nothing else may be kept
    // there.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("Dorvel/update"));
}

// Makes its refusals before any request or file exists, then hands over to startInstall().
// Starting only from available or failed means a second press during a download does nothing,
// while a failed attempt can be repeated.
void Updater::install()
{
    const std::optional<Release> release = latest_.peek();
    if (!release)
        return;
    const Phase::Kind now = phase_.peek().kind;
    if (now != Phase::Kind::available && now != Phase::Kind::failed)
        return;
    if (const auto blocked = blockReason(true)) {
        fail(*blocked);
        return;
    }
    const QString tagged = config_.tag ? config_.tag(release->url) : DevicePing::tagged(release->url);
    const QUrl url(tagged, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !downloadAllowed(url, envURL())) {
        fail(L10n::text(QStringLiteral("업데이트 주소가 올바르지 않아요")));
        return;
    }
    // Downloaded code runs only after its signature checks: without a key
    // nothing can be checked, so nothing is installed.
    if (publicKey().size() != crypto_sign_PUBLICKEYBYTES) {
        fail(L10n::text(QStringLiteral("이 빌드에는 업데이트 서명 키가 없어 설치하지 않아요")));
        return;
    }
    // The swap needs the folder and the one around it writable: a release
    // unpacked by root (into /opt, say) is put again into a folder of the
    // user's own, where this updater can replace it from then on.
    const QFileInfo folder(installFolder());
    const QFileInfo parent(folder.absolutePath());
    if (!folder.isDir() || !folder.isWritable() || !parent.isWritable()) {
        fail(L10n::text(QStringLiteral("이 설치 폴더에는 쓸 수 없어요 — 새 버전을 내려받아 ~/.local/opt 처럼 내 폴더에 풀어 설치해 주세요")));
        return;
    }
    // The swap moves the whole folder aside: a shared prefix (/usr/local,
    // ~/.local) would take every other program and file in it along.
    if (!ownInstallFolder(folder.absoluteFilePath())) {
        fail(L10n::text(QStringLiteral("이 설치 폴더에는 다른 파일도 있어서 바꾸지 않아요 — 새로 빌드해 설치해 주세요")));
        return;
    }
    // Set before startInstall(), which can fail at once: the other way round, this would overwrite
    // the failure.
    put(phase_, Phase::downloading(0.0));
    startInstall(url, *release);
}

void Updater::startInstall(const QUrl& url, const Release& release)
{
    const QString work = workFolder();
    if (!freshPrivateFolder(work)) {
        fail(genericFailure());
        return;
    }
    auto job = std::make_shared<Install>();
    // The job is shared by install_ and the reply's callbacks, so it lives until the last of them
    // lets go. install_ names the current job: a callback that holds another one is stale and
    // stops.
    install_ = job;
    job->file.setFileName(QDir(work).filePath(QStringLiteral("Dorvel-")
                                              + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                              + QStringLiteral(".tar.gz")));
    if (!job->file.open(QIODevice::WriteOnly)) {
        install_.reset();
        fail(genericFailure());
        return;
    }
    job->buffer.reserve(installBlock);
    if (release.size && *release.size >= 1)
        job->total = *release.size;

    QNetworkRequest request(url);
    // In milliseconds without any data moving: a slow download may take longer than a minute, a
    // stalled one is aborted and ends in finished.
    request.setTransferTimeout(60000);
    request.setRawHeader("User-Agent", userAgent());
    QNetworkReply* reply = network_->get(request);
    job->reply = reply;

    // An empty buffer is success. On a short write, from a full disk for one, buffer and written
    // stay as they were and the caller gives up the download.
    auto flush = [job] {
        if (job->buffer.isEmpty())
            return true;
        if (job->file.write(job->buffer) != job->buffer.size())
            return false;
        job->written += job->buffer.size();
        job->buffer.clear();
        return true;
    };
    auto report = [this, job] {
        if (!job->total)
            return; // no length known: no fraction rather than a made-up one
        // Capped at 1 since more may arrive than the stated length. Whole percents keep the phase
        // from changing with every block: 1 MiB of 40 gives 0.025, percent 2 and phase 0.02.
        const double done = std::min(double(job->written) / double(*job->total), 1.0);
        const int percent = int(done * 100.0);
        if (percent == job->lastPercent)
            return;
        job->lastPercent = percent;
        if (phase_.peek().is(Phase::Kind::downloading))
            put(phase_, Phase::downloading(percent / 100.0));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [job, reply] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length >= 1)
            job->total = length;
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, job, reply, flush, report] {
        if (install_ != job)
            return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return; // the answer is judged when it ends
        job->buffer += reply->readAll();
        if (job->buffer.size() >= installBlock) {
            if (!flush()) {
                // Aborting makes the reply emit finished, and that handler does the cleaning up,
                // so abandon() is not called here.
                reply->abort();
                return;
            }
            report();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, job, reply, flush, release] {
        reply->deleteLater();
        if (install_ != job)
            return;
        install_.reset();
        // The status is looked at before error(), since a 404 sets both and has its own message.
        // Without a status no HTTP answer came, as with a failed connection, and the message is
        // the generic one.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            job->file.close();
            abandon(L10n::text(QStringLiteral("업데이트 파일을 못 받았어요")));
            return;
        }
        if (!status.isValid() || reply->error() != QNetworkReply::NoError) {
            job->file.close();
            abandon(genericFailure());
            return;
        }
        // Less than a block can still be waiting in the buffer, so the file is complete only after
        // this last flush.
        job->buffer += reply->readAll();
        const bool ok = flush();
        job->file.close();
        if (!ok || job->file.error() != QFileDevice::NoError) {
            abandon(genericFailure());
            return;
        }
        afterDownload(job->file.fileName(), release);
    });
}

// Returns at once; the outcome comes back through afterVerify(). The order of the checks matters:
// digest first, so a broken transfer is reported as damaged and not as unsigned, then the
// signature, and tar last, so nothing is unpacked before both have passed.
void Updater::afterDownload(const QString& archive, const Release& release)
{
    // Digest, signature and unpacking read the whole archive: off the GUI thread.
    const QString expected = release.sha256.toLower();
    const std::optional<QString> signature = release.sig;
    const QByteArray key = publicKey();
    const QString unpack = QDir(workFolder()).filePath(QStringLiteral("dorvel-update-")
                                                       + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // Written by the worker and read after its finished signal, so the two do not overlap and need
    // no lock. Empty means no step failed.
    auto failure = std::make_shared<std::optional<InstallFault>>();
    QPointer<Updater> self(this);
    QThread* worker = QThread::create([=] {
        const std::optional<QString> digest = sha256(archive);
        if (!digest) {
            *failure = InstallFault::generic;
            return;
        }
        if (*digest != expected) {
            *failure = InstallFault::damaged;
            return;
        }
        QMetaObject::invokeMethod(
            self.data(), [self] {
                if (self && self->phase_.peek().is(Phase::Kind::downloading))
                    self->put(self->phase_, Phase::of(Phase::Kind::installing));
            },
            Qt::QueuedConnection);
        if (auto bad = verifySignature(archive, signature, key)) {
            *failure = bad;
            return;
        }
        // The folder is owner-only before tar fills it. With --no-same-owner the files belong to
        // whoever runs this, even root, and not to the ids stored in the archive.
        if (!freshPrivateFolder(unpack)) {
            *failure = InstallFault::generic;
            return;
        }
        *failure = run(QStringLiteral("tar"), { QStringLiteral("-xzf"), archive, QStringLiteral("-C"), unpack,
                                                QStringLiteral("--no-same-owner") });
        // Unpacked, the archive is of no more use.
        QFile::remove(archive);
    });
    connect(worker, &QThread::finished, this, [this, worker, unpack, failure] {
        worker->deleteLater();
        afterVerify(unpack, *failure);
    });
    worker->start();
}

void Updater::afterVerify(const QString& unpacked, std::optional<InstallFault> failure)
{
    if (failure) {
        abandon(faultText(*failure));
        return;
    }
    const QString app = QDir(unpacked).filePath(QStringLiteral("Dorvel"));
    if (!QFileInfo(QDir(app).filePath(QStringLiteral("bin/Dorvel"))).isFile()) {
        abandon(L10n::text(QStringLiteral("업데이트 파일 안에 앱이 없어요")));
        return;
    }
    // The build number comes from the build-info file, never from running
    // the new program.
    QFile infoFile(QDir(app).filePath(QStringLiteral("share/dorvel/build-info.json")));
    // Stays 0 when the file cannot be opened, and 0 is refused below. The read stops at 64 KiB;
    // longer JSON would be cut and fail to parse.
    qint64 build = 0;
    if (infoFile.open(QIODevice::ReadOnly))
        build = buildNumber(QJsonDocument::fromJson(infoFile.read(65536)).object().value(QStringLiteral("build")).toVariant());
    // An equal build is refused too: with 120 running, 120 is turned down and 121 goes on. The
    // signature does not settle this, as an older release can carry a good one.
    if (build <= 0 || currentBuild() >= build) {
        abandon(L10n::text(QStringLiteral("받은 파일이 지금보다 새 버전이 아니에요")));
        return;
    }
    // Asked again because the answer may have changed since install() asked, before the download.
    if (const auto blocked = blockReason(true)) {
        abandon(*blocked);
        return;
    }
    relaunch(installFolder(), app, unpacked);
}

void Updater::abandon(const QString& message)
{
    // A refused or broken download is not kept for later: the next attempt
    // downloads afresh anyway.
    emptyFolder(workFolder());
    fail(message);
}

void Updater::relaunch(const QString& oldFolder, const QString& newFolder, const QString& unpacked)
{
    qint64 scriptPid = 0;
    const QString shell = config_.shell.value_or(QStringLiteral("/bin/sh"));
    // Started before quitting, as nothing could start it afterwards; it waits for this process to
    // end. After -c and the script, dorvel-update becomes $0 and the folders $1 to $3, so their
    // paths are not parsed as shell code.
    const bool started = QProcess::startDetached(
        shell, { QStringLiteral("-c"), relaunchScript(QCoreApplication::applicationPid()), QStringLiteral("dorvel-update"),
                 oldFolder, newFolder, unpacked },
        QString(), &scriptPid);
    if (!started) {
        abandon(genericFailure());
        return;
    }
    const bool quitting = requestQuit ? requestQuit() : (QCoreApplication::quit(), true);
    // The script is stopped before abandon() removes the files it would copy. The pid test
    // matters: kill with 0 would signal this program's own process group.
    if (!quitting) {
        // The user stayed: the swap must not happen at some later exit.
        if (scriptPid > 0)
            ::kill(pid_t(scriptPid), SIGTERM);
        abandon(L10n::text(QStringLiteral("종료를 취소해서 업데이트를 멈췄어요")));
    }
}

// kill -0 sends no signal, it just tests whether the process still exists. With OLD as /opt/Dorvel
// the steps use /opt/Dorvel.incoming and /opt/Dorvel.previous, siblings of the old folder so that
// mv can be a plain rename. If the second rename fails, the first is undone. The replaced program
// stays as .previous until the next swap.
QString Updater::relaunchScript(qint64 pid)
{
    // The new program is copied next to the old one first; only renames
    // swap them, so a failure at any point leaves a whole program in place,
    // and whichever is there is started again. The unpacked copy ($3) goes
    // once it is copied, or once copying failed.
    const QStringList lines = {
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done").arg(pid),
        QStringLiteral("OLD=\"$1\"; NEW=\"$2\"; UNPACKED=\"$3\"; STAGE=\"$OLD.incoming\"; PREV=\"$OLD.previous\""),
        QStringLiteral("rm -rf \"$STAGE\""),
        QStringLiteral("if ! cp -a \"$NEW\" \"$STAGE\"; then rm -rf \"$STAGE\" \"$UNPACKED\"; exec \"$OLD/bin/Dorvel\"; fi"),
        QStringLiteral("rm -rf \"$UNPACKED\""),
        QStringLiteral("rm -rf \"$PREV\""),
        QStringLiteral("if ! mv \"$OLD\" \"$PREV\"; then rm -rf \"$STAGE\"; exec \"$OLD/bin/Dorvel\"; fi"),
        QStringLiteral("if ! mv \"$STAGE\" \"$OLD\"; then mv \"$PREV\" \"$OLD\"; rm -rf \"$STAGE\"; fi"),
        QStringLiteral("exec \"$OLD/bin/Dorvel\""),
    };
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> Updater::sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read error partway gives nothing instead of the digest of a part.
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

QString Updater::faultText(InstallFault fault)
{
    switch (fault) {
    case InstallFault::damaged:
        return L10n::text(QStringLiteral("받은 파일이 손상됐어요. 다시 시도해 주세요"));
    case InstallFault::unsignedApp:
        return L10n::text(QStringLiteral("옴브렛이 서명한 앱이 아니라서 설치하지 않았어요"));
    case InstallFault::unchecked:
        return L10n::text(QStringLiteral("서명을 확인하지 못했어요"));
    case InstallFault::unpack:
        return L10n::text(QStringLiteral("압축을 풀지 못했어요"));
    case InstallFault::generic:
        break;
    }
    return genericFailure();
}

// An empty result means the signature is good. unsignedApp says it is missing, malformed or does
// not match; unchecked says the check could not be made, because of libsodium, the key or reading
// the file.
std::optional<Updater::InstallFault> Updater::verifySignature(const QString& path, const std::optional<QString>& signature,
                                                              const QByteArray& publicKey)
{
    const InstallFault unsigned_ = InstallFault::unsignedApp;
    const InstallFault unchecked = InstallFault::unchecked;
    if (sodium_init() < 0 || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return unchecked;
    if (!signature)
        return unsigned_;
    // Stray characters refuse the signature instead of being skipped. The length is tested because
    // the verify call reads crypto_sign_BYTES bytes whatever the array holds.
    const auto decoded = QByteArray::fromBase64Encoding(signature->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return unsigned_;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unchecked;
    // The multi-part form takes the file in pieces, so the archive need not fit in memory: 2.5 MiB
    // goes in as 1, 1 and 0.5. A signature from the one-shot crypto_sign_detached does not verify
    // here; releases have to be signed with the multi-part calls too.
    crypto_sign_state state;
    crypto_sign_init(&state);
    while (!file.atEnd()) {
        const QByteArray block = file.read(installBlock);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return unchecked;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(block.constData()), quint64(block.size()));
    }
    if (crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                                 reinterpret_cast<const unsigned char*>(publicKey.constData()))
        != 0)
        return unsigned_;
    return std::nullopt;
}

// Blocks until the program ends, with no time limit, so it belongs on a worker thread. A program
// that cannot be started gives generic; a crash or non-zero exit code gives unpack, which suits
// tar and not just any command.
std::optional<Updater::InstallFault> Updater::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return InstallFault::generic;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return InstallFault::unpack;
    return std::nullopt;
}
