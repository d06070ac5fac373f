#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ChannelDisplayEditor;
class ChannelHeaderMenu;
class ClickAwayWatcher;
class MixerModel;
class QLineEdit;
class QMessageBox;

// The coloured name plate at the top of a channel strip: the strip's name
// on its console colour (with the console icon on X32-family consoles). A
// click selects the strip; a double-click renames it in place (on X32-family
// consoles the app-only alias, on X Air consoles the console's own name,
// held to 12 characters while typed); the right-click menu opens the
// channel display editor. Self-contained: give it the model and the strip.
class NameHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int plateHeight = 30;

    NameHeader(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);
    ~NameHeader() override;

    const Strip& strip() const { return strip_; }

    // What the plate shows now (observed reads of the model).
    struct Face {
        QColor fill;
        std::optional<QColor> border; // 2 pt inside the edge
        QColor text;
        QString name;
        std::optional<int> icon; // the icon number shown above the name
        double nameSize = 13;
    };
    Face face();

    // The editor's colour sample of console colour `color`: 44 × 16 points,
    // at `ratio` device pixels per point; `current` adds a white outline.
    static QPixmap swatch(int color, bool current, qreal ratio = 2.0);

    // The rename in progress, if any.
    bool editing() const { return editing_; }
    QLineEdit* field() const { return field_; }
    // The open display editor, the open refusal alert and its message.
    ChannelDisplayEditor* displayEditor() const;
    QMessageBox* alert() const;
    const std::optional<QString>& nameIssue() const { return nameIssue_; }
    ChannelHeaderMenu* menu() const { return menu_; }

    // The menu entry's action: selects the strip and opens the editor.
    void openDisplayEditor();

    QSize sizeHint() const override { return { 70, plateHeight }; }
    QSize minimumSizeHint() const override { return { 24, plateHeight }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QString nameAddress() const;
    void begin(const QString& text);
    void cancel();
    void commit();
    // Cancels a rename and closes the editor (another strip selected, the
    // link not connected, the plate shown again).
    void reset();
    void showIssue(const QString& message);
    void placeField();
    void cutToLimit();
    void releaseFieldFocus();

    MixerModel& m_;
    Strip strip_;
    bool editing_ = false;
    // A double-click the console cannot take now: its reason shows when the
    // button comes up.
    bool tellOnRelease_ = false;
    QString original_;
    std::optional<QString> nameIssue_;
    bool pressed_ = false;
    QLineEdit* field_ = nullptr;
    ClickAwayWatcher* watcher_ = nullptr;
    ChannelHeaderMenu* menu_ = nullptr;
    QPointer<ChannelDisplayEditor> editor_;
    QPointer<QMessageBox> alert_;
    ObservationTracker tracker_;
};
