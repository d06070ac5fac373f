#pragma once

#include "observation/Observation.h"

#include <QAbstractButton>
#include <QPointer>

class ConnectPopover;
class MixerModel;
class UnsentEditsNotice;

// While edits a lost link kept from the console are offered, a key in the
// top bar's empty gap says how many ("3 changes not sent"); a click opens
// the notice that names each one, with the keys that write them again or
// keep the console's values, in a popover below it. So the news takes no
// room from the controls: the gap holds nothing else, and the notice lies
// over them only when asked for. Hidden while there is nothing to offer.
class UnsentEditsKey : public QAbstractButton {
    Q_OBJECT
public:
    explicit UnsentEditsKey(MixerModel& model, QWidget* parent = nullptr);
    ~UnsentEditsKey() override;

    // The notice of the open popover; none while it is closed.
    UnsentEditsNotice* notice() const;
    // Opens the popover, or closes it when open.
    void toggle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void close();

    MixerModel& model_;
    QPointer<ConnectPopover> popover_;
    QPointer<UnsentEditsNotice> notice_;
    ObservationTracker tracker_;
};
