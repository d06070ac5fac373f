#pragma once

#include "observation/Observation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// Holds one control that depends on what the console reports elsewhere (a
// gain bar on the headamp that feeds the channel, a 48 V key on that
// headamp's switch): `key` is read in an observation scope, and when what
// it gives changes the control is built anew by `make`.
class InFollow : public QWidget {
    Q_OBJECT
public:
    InFollow(std::function<QString()> key, std::function<QWidget*()> make, Qt::Alignment alignment,
             QWidget* parent = nullptr);

    QWidget* current() const { return current_; }
    const QString& shownKey() const { return shown_; }

private:
    void follow();

    std::function<QString()> key_;
    std::function<QWidget*()> make_;
    Qt::Alignment alignment_;
    QVBoxLayout* stack_;
    QPointer<QWidget> current_;
    QString shown_;
    ObservationTracker tracker_;
};
