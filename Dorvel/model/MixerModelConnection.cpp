// Starting, searching for and ending a connection, the test-mode switch,
// and the short strip reference of the library sheet.
#include "model/MixerModel.h"

#include "xair/XR18Choices.h"

#include "feedback/FeedbackCore.h"

#include <QPointer>
#include <QSettings>

#include <arpa/inet.h>

namespace {

// Accepts tabs and Unicode space separators, including the no-break space. Line breaks are not in
// that set, so a trailing one stays in the text and the address is refused later.
bool trimmable(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString MixerModel::connectionText(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && trimmable(text[from]))
        ++from;
    while (to > from && trimmable(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

namespace {

bool dottedIPv4(const QString& host)
{
    // Characters outside Latin-1 come out as '?', which inet_pton rejects. The NUL test is needed
    // because inet_pton reads a C string and would ignore whatever follows an embedded NUL.
    const QByteArray ascii = host.toLatin1();
    if (ascii.size() != host.size() || ascii.contains('\0'))
        return false;
    in_addr parsed {};
    return inet_pton(AF_INET, ascii.constData(), &parsed) == 1;
}

std::optional<uint16_t> portNumber(const QString& text)
{
    // Five digits at most keep the sum below 100000, so the int cannot overflow before the range
    // test. Leading zeros count as digits: "00080" gives 80, while "010024" is refused.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value == 0 || value > 65535)
        return std::nullopt;
    return uint16_t(value);
}

} // namespace

bool MixerModel::testMode()
{
    // Only the presence of a variable counts; setting one to an empty text or to 0 still turns
    // test mode on.
    return qEnvironmentVariableIsSet("DORVEL_TEST_HOST") || qEnvironmentVariableIsSet("DORVEL_SNAPSHOT")
        || qEnvironmentVariableIsSet("DORVEL_TEST_MODE");
}

// The result says whether the address was accepted, not whether the console answered. Every test
// that can return false comes before the first change to the model, so a refused address leaves
// the current connection alone. Test mode accepts loopback hosts only and does not store the
// address.
bool MixerModel::connectTo(const QString& text, bool remember)
{
    const QString address = connectionText(text);
    const QStringList pieces = address.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 2 || pieces[0].isEmpty())
        return false;
    const QString hostPiece = pieces[0];
    const bool test = testMode();
    const bool loopback = hostPiece.startsWith(QLatin1String("127."));
    if (test && !loopback)
        return false;
    const bool store = remember && !test;
    if (!dottedIPv4(hostPiece))
        return false;

    uint16_t port = 10024;
    std::vector<uint16_t> probe;
    if (pieces.size() == 2) {
        const std::optional<uint16_t> typed = portNumber(pieces[1]);
        if (!typed)
            return false;
        port = *typed;
    } else {
        bool known = false;
        // Without a typed port, the port found by discovery wins. A host absent from found() gets
        // 10024 with 10023 as the probe port; a loopback host gets 10024 and no probe.
        for (const MixerInfo& info : found()) {
            if (info.ip == hostPiece) {
                port = info.port;
                known = true;
                break;
            }
        }
        if (!known && !loopback)
            probe = { 10023 };
    }
    // Loopback may use any port from 1 to 65535. Other hosts are held to the two mixer ports, even
    // when the port came from discovery.
    if (!loopback && port != 10024 && port != 10023)
        return false;

    // Leaving an offline document (or the demo) for another address may
    // lose its unsaved changes; a declined question keeps the document and
    // still counts as an accepted address.
    const std::optional<QString> offline = services_.offlineHost ? services_.offlineHost() : std::nullopt;
    if (offline && *offline != address) {
        if (services_.offlineConfirmDiscard && !services_.offlineConfirmDiscard(*this))
            return true;
        if (services_.offlineDetach)
            services_.offlineDetach(*this);
    }

    // State tied to the previous console is emptied before the link starts, so old aliases or
    // progress do not show under the new address. The sync focus is likewise set before connect,
    // to be in place when syncing begins.
    raiseTransferEpoch();
    setHost(address);
    setChannelAliases({});
    setPendingChannelAliases(std::nullopt);
    if (store && settings_)
        settings_->setValue(QStringLiteral("lastHost"), address);
    setSyncProgress(0);
    setMissing({});
    if (link()) {
        link()->setSyncFocus(selected());
        link()->connect(hostPiece, port, probe);
    }
    return true;
}

void MixerModel::discover()
{
    // The list is emptied even when no search follows, so connectTo then falls back to its default
    // port for hosts without a typed one.
    setFound({});
    // Automated runs never broadcast.
    if (!testMode() && link())
        link()->discover();
}

void MixerModel::disconnectConsole()
{
    raiseTransferEpoch();
    manualEdits().clear(false);
    // Closing an offline document: a declined discard leaves it open (the
    // epoch and the undo log are already gone); the session's own teardown
    // disconnects the link and gives back the address of before.
    if (services_.offlineHost && services_.offlineHost()) {
        if (services_.offlineConfirmDiscard && !services_.offlineConfirmDiscard(*this))
            return;
        if (services_.offlineDetach) {
            services_.offlineDetach(*this);
            return;
        }
    }
    if (link())
        link()->disconnect();
}

// Builds a short label such as a channel's "CH" number followed by " · " and its name. The name is
// left out when it is blank or only repeats the label.
QString MixerModel::stripReference(const Strip& strip)
{
    const MixerProfile& prof = profile();
    const QString label = prof.label(strip);
    const QString base = strip.is(Strip::Kind::ch) ? QStringLiteral("CH") + XR18::two(strip.number()) : label;

    QString name = displayName(strip);
    name = name.trimmed();
    if (name.isEmpty() || name == base || name == label)
        return base;
    return base + QStringLiteral(" · ") + name;
}

