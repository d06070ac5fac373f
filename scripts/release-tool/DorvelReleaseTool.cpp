// The maintainer's release tool: makes the update signing key pair, signs a
// release archive the way the updater checks it (Ed25519 over the archive
// prehashed with SHA-512, libsodium's multi-part form) and writes the
// release manifest the updater reads.
//
//   dorvel-release-tool keygen SECRET_FILE     new key pair; prints the public key
//   dorvel-release-tool public-key SECRET_FILE prints the public key
//   dorvel-release-tool sign SECRET_FILE FILE  prints the signature of FILE
//   dorvel-release-tool manifest --version V --build N --url U --sha256 H
//       --size BYTES --sig S [--min-os X.Y] [--notes FILE]
//                                              prints the manifest
//
// Keys and signatures are base64 text. The secret key file holds one line;
// it is made readable by its owner only, and a key file others can read is
// refused.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "dorvel-release-tool: %s\n", qPrintable(message));
    return 1;
}

void print(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// The secret key of a key file; empty (with the reason printed) when the
// file is missing, readable by others or not a key.
QByteArray readSecretKey(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        fail(QStringLiteral("cannot read the key file %1").arg(path));
        return {};
    }
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        fail(QStringLiteral("the key file %1 may be read by others; chmod 600 it first").arg(path));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read the key file %1").arg(path));
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(file.read(4096).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES) {
        fail(QStringLiteral("%1 holds no signing key").arg(path));
        return {};
    }
    return decoded.decoded;
}

QByteArray publicKeyOf(const QByteArray& secret)
{
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, 0);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pk.data()), bytes(secret));
    return pk;
}

int keygen(const QString& path)
{
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray sk(crypto_sign_SECRETKEYBYTES, 0);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
    // Never over an existing key: a lost key cannot sign for the builds that trust it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return fail(QStringLiteral("cannot make %1 (does it exist already?)").arg(path));
    const QByteArray line = sk.toBase64() + '\n';
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    sodium_memzero(sk.data(), size_t(sk.size()));
    if (::close(fd) != 0 || !written)
        return fail(QStringLiteral("cannot write %1").arg(path));
    print(pk.toBase64());
    return 0;
}

int sign(const QString& keyPath, const QString& filePath)
{
    QByteArray sk = readSecretKey(keyPath);
    if (sk.isEmpty())
        return 1;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(filePath));
    crypto_sign_state state;
    crypto_sign_init(&state);
    while (!file.atEnd()) {
        const QByteArray block = file.read(1024 * 1024);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("cannot read %1").arg(filePath));
        crypto_sign_update(&state, bytes(block), quint64(block.size()));
    }
    QByteArray sig(crypto_sign_BYTES, 0);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(sig.data()), nullptr, bytes(sk));
    sodium_memzero(sk.data(), size_t(sk.size()));
    print(sig.toBase64());
    return 0;
}

bool wholeNumber(const QString& text, qint64& out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok && out >= 0 && !text.startsWith(QLatin1Char('+'));
}

int manifest(const QStringList& args)
{
    QMap<QString, QString> opt;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (!args[i].startsWith(QStringLiteral("--")))
            return fail(QStringLiteral("unexpected argument %1").arg(args[i]));
        opt.insert(args[i].mid(2), args[i + 1]);
    }
    if (args.size() % 2 != 0)
        return fail(QStringLiteral("option %1 has no value").arg(args.last()));
    for (const char* key : { "version", "build", "url", "sha256", "size", "sig" })
        if (opt.value(QLatin1String(key)).isEmpty())
            return fail(QStringLiteral("--%1 is missing").arg(QLatin1String(key)));
    qint64 build = 0, size = 0;
    if (!wholeNumber(opt["build"], build) || build < 1)
        return fail(QStringLiteral("--build must be a whole number above 0"));
    if (!wholeNumber(opt["size"], size))
        return fail(QStringLiteral("--size must be a whole number"));
    QJsonObject release {
        { QStringLiteral("version"), opt["version"] },
        { QStringLiteral("build"), double(build) },
        { QStringLiteral("url"), opt["url"] },
        { QStringLiteral("sha256"), opt["sha256"] },
        { QStringLiteral("size"), double(size) },
        { QStringLiteral("sig"), opt["sig"] },
    };
    if (!opt.value(QStringLiteral("min-os")).isEmpty())
        release.insert(QStringLiteral("minOS"), opt["min-os"]);
    if (opt.contains(QStringLiteral("notes"))) {
        QFile notes(opt["notes"]);
        if (!notes.open(QIODevice::ReadOnly | QIODevice::Text))
            return fail(QStringLiteral("cannot read %1").arg(opt["notes"]));
        QJsonArray lines;
        for (const QString& line : QString::fromUtf8(notes.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        release.insert(QStringLiteral("notes"), lines);
    }
    // The updater reads the release under "linux" and ignores other keys.
    std::fputs(QJsonDocument(QJsonObject { { QStringLiteral("linux"), release } }).toJson(QJsonDocument::Indented).constData(),
               stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (sodium_init() < 0)
        return fail(QStringLiteral("libsodium cannot start"));
    const QString command = args.value(0);
    if (command == QLatin1String("keygen") && args.size() == 2)
        return keygen(args[1]);
    if (command == QLatin1String("public-key") && args.size() == 2) {
        const QByteArray sk = readSecretKey(args[1]);
        if (sk.isEmpty())
            return 1;
        print(publicKeyOf(sk).toBase64());
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 3)
        return sign(args[1], args[2]);
    if (command == QLatin1String("manifest"))
        return manifest(args.mid(1));
    return fail(QStringLiteral("usage: keygen KEY | public-key KEY | sign KEY FILE | manifest --version V --build N "
                               "--url U --sha256 H --size BYTES --sig S [--min-os X.Y] [--notes FILE]"));
}
