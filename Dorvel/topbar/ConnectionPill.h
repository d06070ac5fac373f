#pragma once

#include "observation/Observation.h"
#include "topbar/ConsoleGlyph.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QString>

#include <optional>

class MixerModel;
class OfflineControl;

// The connection's status in the top bar, and the plain button that opens
// the connect view: a picture of the console with the state of the link (or
// the OFFLINE/DEMO badge), an optional one-line status text, and a small
// chevron; in a test run a red TEST badge comes first. Everything it shows
// follows the model and the offline session at each change.
class ConnectionPill : public QAbstractButton {
    Q_OBJECT
public:
    ConnectionPill(MixerModel& model, OfflineControl& offline, QWidget* parent = nullptr);

    // `width` is the most the status text may take (0 or less hides it);
    // `compact` tightens the spacing between the parts.
    void setLook(double width, bool compact);
    double textWidth() const { return width_; }
    bool compact() const { return compact_; }

    // What it shows now.
    const QString& statusText() const { return shown_.text; }
    // The status text as the pill draws it at its width (none at width 0).
    QString drawnText() const;
    const QString& helpText() const { return shown_.help; }
    bool showsTestBadge() const { return shown_.test; }
    // "OFFLINE" or "DEMO" in offline mode, else none (the picture shows).
    const std::optional<QString>& offlineBadge() const { return shown_.badge; }
    ConsoleGlyph::Kind glyphKind() const { return shown_.kind; }
    const QString& glyphTitle() const { return shown_.title; }
    ConsoleGlyph::State glyphState() const { return shown_.state; }
    DeviceStatusGlyph* glyph() const { return glyph_; }

    // In a screenshot run (DORVEL_SNAPSHOT), DORVEL_PRESS_NAME: it stands
    // for the console's name in the status text and suppresses the TEST
    // badge. Read once.
    static const std::optional<QString>& pressName();

    // The status text as it fits in `room` points: whole, else without its
    // trailing " · " parts ("Lost · reconnecting" reads "Lost"), else
    // without trailing words; only a single word wider than the room is
    // shortened in its middle.
    static QString fitted(const QString& text, const QFontMetricsF& metrics, double room);
    // The first of `forms` (the whole text, then shorter wordings of the
    // same news) that fits whole; else the last, cut at its end. A count of
    // unconfirmed writes must not lose the word that says what it counts.
    static QString fitted(const QStringList& forms, const QFontMetricsF& metrics, double room);

    // The widest the pill grows at its width class while its lead (badge
    // or picture) stays: the status text at its whole room. The top bar
    // keeps this much for it, so a longer text moves nothing beside it.
    int reservedWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    struct Shown {
        QString text;
        // Shorter wordings of `text` for a narrow pill; none: `text` is cut.
        QStringList shorter;
        QString help;
        bool test = false;
        std::optional<QString> badge;
        ConsoleGlyph::Kind kind = ConsoleGlyph::Kind::mixer;
        QString title;
        ConsoleGlyph::State state = ConsoleGlyph::State::off;
    };
    // Where the parts go, left to right.
    struct Parts {
        QRectF test;
        QRectF lead; // the badge or the picture
        QRectF text;
        QRectF chevron;
        double width = 0;
    };

    void refresh();
    void placeGlyph();
    // With `reserve`, the text takes its whole room, whatever it says.
    Parts parts(bool reserve = false) const;
    // The status text, then its shorter wordings.
    QStringList forms() const { return QStringList { shown_.text } + shown_.shorter; }
    // The width the status text may take: `width_`, a little more for a
    // warning's shortest wording.
    double textRoom() const;
    QFont textFont() const;
    QFont badgeFont() const;

    MixerModel& model_;
    OfflineControl& offline_;
    double width_ = 0;
    bool compact_ = false;
    Shown shown_;
    DeviceStatusGlyph* glyph_ = nullptr;
    ObservationTracker tracker_;
};
