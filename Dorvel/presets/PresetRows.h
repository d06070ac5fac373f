#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;

// Small pieces the preset sheet's panes share.
namespace PresetRows {

// A plain-text label in the application font, `colour`, one line unless
// the caller turns wrapping on.
QLabel* text(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent,
             bool digits = false);
// A column heading: 11 pt semibold, dim, 16 pt left and right, 4 pt below.
QWidget* colTitle(const QString& text, QWidget* parent);
// A category row's label: the title at 13 pt, the count at the right.
QWidget* catLabel(const QString& title, qsizetype count, QWidget* parent);

} // namespace PresetRows

// A label that keeps to one line and cuts its text at the tail with an
// ellipsis when it is too narrow.
class PresetLineLabel : public QLabel {
    Q_OBJECT
public:
    PresetLineLabel(const QString& text, QWidget* parent = nullptr);
    QString fullText() const { return full_; }
    // Shows `text`, cut to the width with "…"; the whole text is the
    // tooltip while it is cut.
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QString full_;
};

// A label whose plain text wraps at spaces where it can and anywhere where
// it must, so a name with no space in it still stays inside its pane (a
// word-wrapping QLabel is never narrower than its longest word).
class PresetWrapLabel : public QLabel {
    Q_OBJECT
public:
    PresetWrapLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The row of both list columns: the label 8 pt in from the sides and 6 pt
// from top and bottom, the whole width clickable, a rounded accent tint
// (22 %) while selected, no hover effect. A right click opens the menu the
// caller fills (nothing when it stays empty).
class PresetRowButton : public QAbstractButton {
    Q_OBJECT
public:
    PresetRowButton(bool selected, QWidget* label, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool selected)
    {
        if (selected_ != selected) {
            selected_ = selected;
            update();
        }
    }
    // Fills the context menu on demand; the menu shows only when it holds
    // at least one command.
    void setMenu(std::function<void(QMenu&)> fill) { fill_ = std::move(fill); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool selected_;
    QWidget* label_;
    std::function<void(QMenu&)> fill_;
};

// The outlined capsule chip: 10 pt semibold text in `colour`, a 1 pt
// outline in the same colour at 60 %.
class PresetChip : public QWidget {
    Q_OBJECT
public:
    PresetChip(const QString& text, const QColor& colour, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor colour_;
};

class PresetLibrary;
class PresetUI;
class QVBoxLayout;

#include "observation/Observation.h"

// A pane of the preset sheet: it holds no state of its own and is rebuilt
// from the library and the shared selection whenever something it read
// changes (also when the account store's document changes).
class PresetPane : public QWidget {
    Q_OBJECT
public:
    PresetPane(PresetLibrary& library, PresetUI& ui, QWidget* parent = nullptr);

    // Rebuilds the content now (tests call it instead of waiting a turn).
    void refresh();

protected:
    virtual void build(QVBoxLayout* column) = 0;
    // Brings what is built up to date without building it again; false when
    // it must be built anew. Runs under the same observation as build.
    virtual bool refreshInPlace() { return false; }

    PresetLibrary& library_;
    PresetUI& ui_;
    QVBoxLayout* column_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
