#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QPushButton;

// The small pieces the AI panel's rows share: plain labels, text-only
// buttons, icon buttons and the activity indicator.
namespace AIPanelLook {
// A plain-text label in the application font.
QLabel* label(QWidget* parent, const QString& text, qreal size, QFont::Weight weight, const QColor& colour);
// `text` with a break chance (a zero-width space) between the characters of
// every run of more than a few characters without one, so that a wrapping
// label keeps a long unbroken run (a path, an address, a token) inside the
// panel instead of growing wider than it, and fills each line of the column
// with it. With `every` above 1, a chance comes only after at least that
// many characters: fewer, cheaper places to consider in a very long text.
QString wrappable(const QString& text, int every = 1);
// The longest text one row of the conversation lays out: a whole request
// (AIAssistant::requestLimit) and a reply of several pages. Longer texts (a
// tool's runaway output) are cut, so that no row costs the window more than
// a few milliseconds to measure; the row's copy keeps the whole text.
inline constexpr qsizetype shownLimit = 10000;
// `text` cut to `shownLimit`, ending in "…" when cut.
QString shown(const QString& text);
// Whether `text` holds a run too long to break at word boundaries in time
// (BoundedTextEdit::hasLongRun): where one is present, a text is laid out
// breaking anywhere.
bool hasLongRun(const QString& text);
// Lays out an error line in `row`: the wrapping `text` over the whole width
// of the panel's column, as its other lines, with its `keys` under it at the
// right, so that they never narrow the line.
void failureLayout(QWidget* row, QLabel* text, std::initializer_list<QPushButton*> keys);
// A button that is only its text (no border, no fill).
QPushButton* textButton(QWidget* parent, const QString& text, qreal size, QFont::Weight weight, const QColor& colour);
// A small framed button ("다시 찾기", "취소"); `prominent` fills it with the accent.
QPushButton* smallButton(QWidget* parent, const QString& text, bool prominent);
} // namespace AIPanelLook

// A button that is one symbol in a fixed frame, optionally on a filled
// circle. Dimmed while disabled.
class AIIconButton : public QAbstractButton {
    Q_OBJECT
public:
    AIIconButton(const QString& symbol, int symbolSize, const QColor& colour, QSize frame, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return symbol_; }
    // A filled circle behind the symbol (none while transparent).
    void setCircle(const QColor& fill) { circle_ = fill; update(); }
    QSize sizeHint() const override { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int symbolSize_;
    QColor colour_;
    QSize frame_;
    QColor circle_ = Qt::transparent;
};

// A small spinning activity indicator; it turns only while shown.
class AIBusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit AIBusyIndicator(int side, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(side_, side_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int side_;
    int step_ = 0;
    int timer_ = 0;
};

