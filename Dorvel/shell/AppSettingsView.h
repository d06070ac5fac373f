#pragma once

#include <QScrollArea>

class QSettings;
struct AppEnvironment;

// The settings window's content, one scrolling form (480 × 760, no visible
// scroll bars): language, updates, the X-Touch switch, the FX rack artwork
// (only in an edition that carries the maker's artwork) and the look of the
// AI assistant's batch cards. Choices are written to the user defaults at
// once; every text follows the language.
class AppSettingsView : public QScrollArea {
    Q_OBJECT
public:
    // `settings` holds "aiCardStyle" and "rackArt"; null writes nothing.
    AppSettingsView(AppEnvironment& env, QSettings* settings, QWidget* parent = nullptr);

    static const QString rackArtKey; // "rackArt": "original" or "dorvel"
    int cardStyle() const;
    QString rackArt() const;

    void rebuild();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppEnvironment& env_;
    QSettings* settings_;
};
