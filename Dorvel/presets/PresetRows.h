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

// A label that keeps to one line (or to `lines` lines, breaking at spaces
// where it can and anywhere where it must) and cuts its text at the tail
// with an ellipsis when it is too narrow, by the width it really has.
class PresetLineLabel : public QLabel {
    Q_OBJECT
public:
    PresetLineLabel(const QString& text, QWidget* parent = nullptr, int lines = 1);
    QString fullText() const { return full_; }
    // Shows `text`, cut to the width with "…"; the whole text is the
    // tooltip while it is cut.
    void setFullText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return lines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cut {
        QString text;
        bool cut = false;
    };
    // The text as `width` shows it: whole, or cut with "…".
    Cut cut(int width) const;
    void fit();

    QString full_;
    int lines_;
};

// A label whose plain text wraps at spaces where it can and anywhere where
// it must, so a text with no space in it still stays inside its pane (a
// word-wrapping QLabel is never narrower than its longest word).
class PresetWrapLabel : public QLabel {
    Q_OBJECT
public:
    PresetWrapLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where its lines stand down, as it paints them at its width, in its
    // coordinates (a text taller than the view that scrolls it is read a
    // line at a time).
    QList<QPair<double, double>> lines() const;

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
// outline in the same colour at 60 %. Given less than its whole text's
// width, it cuts the text with "…".
class PresetChip : public QWidget {
    Q_OBJECT
public:
    PresetChip(const QString& text, const QColor& colour, QWidget* parent = nullptr);
    QString text() const { return text_; }
    // The text as the chip's width shows it.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor colour_;
};

// A preset's name and the chips that follow it on one line; the name is
// always the first thing shown. The name takes the room first: the chips
// keep their whole text while the name keeps three fifths of the line or
// all it needs, and past that the first chip (the category, the one text
// of any length) is cut with "…" to what is left, as the name is to its
// part. With `chipsAtEnd` the chips stand at the line's right end, else
// right after the name.
class PresetNameLine : public QWidget {
    Q_OBJECT
public:
    PresetNameLine(PresetLineLabel* name, const QList<PresetChip*>& chips, bool chipsAtEnd, QWidget* parent = nullptr);

    PresetLineLabel* name() const { return name_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    PresetLineLabel* name_;
    QList<PresetChip*> chips_;
    bool chipsAtEnd_;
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
