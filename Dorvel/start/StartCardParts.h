#pragma once

#include "link/MixerInfo.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The small painted pieces of the connection card.
namespace StartCardParts {

// A turning ring of ticks while it is visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(int size, QColor colour, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    QColor colour_;
    int step_ = 0;
    QTimer* timer_;
};

// The status badge: a tinted circle with a spinner, or with a symbol once
// the search has gone on too long.
class Badge : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 46;
    explicit Badge(QWidget* parent = nullptr);

    // An empty symbol shows the spinner.
    void show(const QColor& tone, const QString& symbol);
    const QColor& tone() const { return tone_; }
    const QString& symbol() const { return symbol_; }
    bool spinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tone_;
    QString symbol_;
    Spinner* spinner_;
};

// The determinate bar of the first read's progress.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLine(QWidget* parent = nullptr);
    void setValue(double fraction);
    double value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
};

// The found list's row while nothing has answered yet.
class Placeholder : public QWidget {
    Q_OBJECT
public:
    explicit Placeholder(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
};

// One console that answered: symbol, name, model, the "last time" tag, its
// address and the action word; the whole row is the button.
class FoundRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;
    FoundRow(const MixerInfo& info, QWidget* parent = nullptr);

    const MixerInfo& info() const { return info_; }
    // Whether this is the console being connected to, and whether it is the
    // one connected last time; the texts come translated.
    void setState(bool current, bool last, const QString& lastTag, const QString& action);
    bool current() const { return current_; }
    bool last() const { return last_; }
    const QString& action() const { return action_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MixerInfo info_;
    bool current_ = false;
    bool last_ = false;
    QString lastTag_;
    QString action_;
};

} // namespace StartCardParts
