#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <optional>

class MixerModel;

// The key that puts a strip into an X Air bus fed from its "Sub Group" tap
// point, shown in place of the send level: it toggles the send's
// group-enable (a program write). Glows amber while the strip is in; inert
// and dimmed until the console has reported the value.
class SubGroupKey : public QAbstractButton {
    Q_OBJECT
public:
    SubGroupKey(MixerModel& model, QString address, QString bus, std::optional<QString> level,
                QWidget* parent = nullptr);

    const QString& address() const { return address_; }
    bool in() const { return in_; }
    // The tooltip for the current values (observed reads).
    QString help();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<MixerModel> model_;
    QString address_;
    QString bus_;
    std::optional<QString> level_;
    bool known_ = false;
    bool in_ = false;
    ObservationTracker tracker_;
};
