#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

// The "GUI Prefs" tab: this computer's own display settings (language,
// fader scroll direction, fader cap, rack art, the EQ graph's RTA), stored
// in the user defaults and never sent to the console, and a table of how
// the maker's editor program's display preferences are handled here.
class GUIPrefsTab : public QWidget {
    Q_OBJECT
public:
    // Settings kept by views above the setup sheet, which the application
    // installs at start-up. Without them the rack-art row is not shown and
    // the RTA switch is kept in the controls' user defaults.
    struct Hooks {
        std::function<bool()> originalArt;           // the build carries the FX artwork
        std::function<QString()> rackArt;            // "original" or "dorvel"
        std::function<void(const QString&)> setRackArt;
        std::function<bool()> showRTA;               // "eqShowRTA"
        std::function<void(bool)> setShowRTA;
    };
    static void setHooks(Hooks hooks);
    static const Hooks& hooks();

    explicit GUIPrefsTab(QWidget* parent = nullptr);

    // The maker's display preferences and their handling here, translated.
    static QList<std::pair<QString, QString>> mapping();
    // The fader-cap choices (raw value, translated label), in menu order.
    static QList<std::pair<QString, QString>> capChoices();
    // Whether a handling text is drawn faint (it begins with "없음").
    static bool faintHandling(const QString& handling);
};
