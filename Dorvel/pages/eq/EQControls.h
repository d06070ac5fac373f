#pragma once

#include "controls/graph/GraphLampKey.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

// A lamp key of the EQ page (EQ, RESET, RTA): lit by `lit`, drawn at 0.45
// until the value behind it has arrived (`known`); it acts either way.
class EQKey : public GraphLampKey {
    Q_OBJECT
public:
    EQKey(const QString& title, std::function<bool()> lit, const QColor& color, std::function<bool()> known,
          std::function<void()> action, QWidget* parent = nullptr);

    void setKnown(std::function<bool()> known);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void setHelp(std::function<QString()> help);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> known_;
    std::function<void()> action_;
    std::function<QString()> help_;
    ObservationTracker tracker_;
};

// A check box with a title (Pre, Spec): a 14-pt box, ticked in the tint; the
// tint and the title turn to the fourth band colour when `warn`. Disabled it
// is drawn at 0.45 and takes no click. The state comes from `read` on every
// paint (an observed read), so it follows the model by itself.
class EQCheck : public QAbstractButton {
    Q_OBJECT
public:
    struct State {
        bool checked = false;
        bool enabled = true;
        bool warn = false;
        QString help;
        friend bool operator==(const State&, const State&) = default;
    };

    EQCheck(const QString& title, std::function<State()> read, std::function<void()> action, QWidget* parent = nullptr);

    State state() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    std::function<State()> read_;
    std::function<void()> action_;
    State shown_;
    ObservationTracker tracker_;
};
