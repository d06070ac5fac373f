// The controller's settings: reading them from the user defaults, storing
// every assignment, the shared instance, and the layout library operations.
#include "surface/XTouchController.h"

#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "runtime/PrivateSettings.h"
#include "surface/XTouchLayoutTitle.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QUuid>

#include <limits>

namespace {

Q_LOGGING_CATEGORY(settingsLog, "dorvel.xtouch.settings")

const QString enabledKey = QStringLiteral("xtouchEnabled");
const QString deviceKey = QStringLiteral("xtouchDevice");
const QString placeKey = QStringLiteral("xtouchDevicePlace");
const QString protocolKey = QStringLiteral("xtouchProtocol");
const QString channelKey = QStringLiteral("xtouchChannel");
const QString libraryKey = QStringLiteral("xtouchLibrary");
// Where an earlier version moved a library it could not read.
const QString setAsideKey = QStringLiteral("xtouchLibraryRejected");

// A stored truth value: a boolean, or the text "true" or "false" (the form
// the settings file keeps). Anything else counts as absent.
std::optional<bool> truthValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString text = v.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// A stored integer (a number, or its decimal text); 0 for anything else.
int integerValue(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<qlonglong>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void XTouchController::loadSettings()
{
    if (!settings_)
        return;
    enabled_.set(truthValue(settings_->value(enabledKey)).value_or(true));
    // Without a place the name is as an earlier version stored it: the
    // listed text, "name (2)" for the second of a name.
    const QString device = settings_->value(deviceKey).toString();
    const QVariant place = settings_->value(placeKey);
    bool placed = false;
    const int n = place.toInt(&placed);
    preferred_.set(placed && n >= 1 ? XTouchDeviceChoice { device, n } : XTouchDeviceChoice::fromListed(device, {}));
    protocolMode_.set(settings_->value(protocolKey).toString() == QLatin1String("Standard") ? XTouchProtocol::standard
                                                                                           : XTouchProtocol::mc);
    channel_.set(integerValue(settings_->value(channelKey)));

    // An earlier version moved a library it could not read aside; put back
    // where every version looks for it, unless a library was stored since.
    if (!settings_->contains(libraryKey) && settings_->contains(setAsideKey)) {
        settings_->setValue(libraryKey, settings_->value(setAsideKey));
        settings_->remove(setAsideKey);
    }
    const QVariant stored = settings_->value(libraryKey);
    const std::optional<QByteArray> bytes = stored.isValid() ? std::optional(stored.toByteArray()) : std::nullopt;
    bool rejected = false;
    library_.set(XTouchLibrary::load(bytes, &rejected));
    if (!rejected)
        return;
    // Left where it is, unread: a newer version that wrote it reads it
    // again. Only a change of the layouts here writes over it.
    libraryNotice_ = L10n::text(QStringLiteral(
        "저장된 X-Touch 레이아웃을 읽을 수 없어 기본 레이아웃을 씁니다. 저장된 자료는 그대로 두며, 레이아웃을 바꾸면 덮어써집니다."));
    qCWarning(settingsLog) << "the stored X-Touch layout library cannot be read; the default library is used and"
                              " the stored one is left as it is until the layouts are changed";
}

void XTouchController::store(const QString& key, const QVariant& value)
{
    if (settings_)
        settings_->setValue(key, value);
}

XTouchController& XTouchController::shared()
{
    static QPointer<XTouchController> instance;
    if (instance)
        return *instance;
    QSettings* store = nullptr;
    if (LanguageSettings::testRunnerLoaded()) {
        // A test program never touches the user's own settings.
        store = new QSettings(PrivateSettings::file(QStringLiteral("xtouch")), QSettings::IniFormat);
    } else {
        store = new QSettings;
    }
    Options options;
    options.settings = store;
    instance = new XTouchController(std::move(options), QCoreApplication::instance());
    store->setParent(instance);
    return *instance;
}

// ---- settings ---------------------------------------------------------------------

void XTouchController::setEnabled(bool on)
{
    store(enabledKey, on);
    assign(enabled_, on, &XTouchController::enabledChanged);
    rescan();
}

QString XTouchController::preferred() const
{
    const XTouchDeviceChoice& choice = preferred_.get();
    // A choice whose place has gone shows as the device it falls back to.
    if (const std::optional<qsizetype> at = choice.pick(sourceNames_.get()); at && *at < available_.get().size())
        return available_.get()[*at];
    return choice.listed();
}

void XTouchController::setPreferred(const QString& listed)
{
    const XTouchDeviceChoice choice = XTouchDeviceChoice::fromListed(listed, sourceNames_.peek());
    store(deviceKey, choice.name);
    store(placeKey, choice.place);
    assign(preferred_, choice, &XTouchController::preferredChanged);
    rescan();
}

void XTouchController::setProtocolMode(XTouchProtocol mode)
{
    store(protocolKey, mode.rawValue());
    assign(protocolMode_, mode, &XTouchController::protocolModeChanged);
    applyConfiguration(true);
}

void XTouchController::setChannel(int channel)
{
    store(channelKey, channel);
    assign(channel_, channel, &XTouchController::channelChanged);
    applyConfiguration(true);
}

void XTouchController::setLibrary(const XTouchLibrary& library)
{
    bool rejected = false;
    XTouchLibrary::load(library.encoded(), &rejected);
    if (rejected || !library.encoded())
        return;
    assignLibrary(library);
}

void XTouchController::assignLibrary(const XTouchLibrary& library)
{
    if (const std::optional<QByteArray> bytes = library.encoded())
        store(libraryKey, *bytes);
    assign(library_, library, &XTouchController::libraryChanged);
    applyConfiguration(false);
}

// ---- layouts and layers -------------------------------------------------------------

void XTouchController::updateLayout(const XTouchLayout& layout)
{
    if (!layout.isValid())
        return;
    XTouchLibrary next = library_.peek();
    for (XTouchLayout& l : next.layouts) {
        if (l.id == layout.id) {
            l = layout;
            assignLibrary(next);
            return;
        }
    }
}

void XTouchController::duplicateLayout()
{
    XTouchLibrary next = library_.peek();
    if (next.layouts.size() >= XTouchLibrary::maximumLayouts)
        return;
    XTouchLayout copy = next.active();
    copy.id = QUuid::createUuid();
    copy.name = XTouchLayoutTitle::shown(copy.name) + L10n::text(QStringLiteral(" 복사"));
    next.layouts.append(copy);
    next.selected = copy.id;
    assignLibrary(next);
}

void XTouchController::deleteLayout()
{
    XTouchLibrary next = library_.peek();
    if (next.layouts.size() < 2)
        return;
    const QUuid selected = next.selected;
    next.layouts.removeIf([&selected](const XTouchLayout& l) { return l.id == selected; });
    next.selected = next.layouts.front().id;
    assignLibrary(next);
}

void XTouchController::activateLayer(int layer)
{
    if (protocolMode_.peek() != XTouchProtocol::standard || (layer != 0 && layer != 1))
        return;
    surface_.setLayer(layer);
    sendLayer(layer);
    sync();
}

// ---- workspaces ------------------------------------------------------------------------

void XTouchController::useWorkspaceLayout(const XTouchLayout& layout)
{
    if (!layout.isValid() || anyTouched())
        return;
    XTouchLibrary next = library_.peek();
    const auto it = std::find_if(next.layouts.begin(), next.layouts.end(),
                                 [&layout](const XTouchLayout& l) { return l.id == layout.id; });
    if (it != next.layouts.end())
        *it = layout;
    else if (next.layouts.size() < XTouchLibrary::maximumLayouts)
        next.layouts.append(layout);
    else
        return;
    next.selected = layout.id;
    assignLibrary(next);
}

void XTouchController::restoreWorkspace(int start, const QString& mode, int send, int layer)
{
    if (anyTouched())
        return;
    surface_.restoreWorkspace(start, mode, send, layer);
    if (protocolMode_.peek() == XTouchProtocol::standard)
        sendLayer(surface_.layer());
    sync();
}
