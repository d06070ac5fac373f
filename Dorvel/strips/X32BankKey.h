#pragma once

#include "observation/Observation.h"
#include "model/X32Bank.h"

#include <QAbstractButton>
#include <QPointer>

class MixerModel;

// One key of the X32 bank column: the bank's title on a rounded key, lit
// (accent) while the strip row shows that bank and not the workspace's own
// channel order. A press leaves the workspace order, shows the bank and
// sends every strip row back to its first strip, even when the bank was
// already shown. It writes nothing to the console.
//
// Its object name is "channel-bank:" followed by the bank's slug
// ("channel-bank:DCA3"); its help is the bank's help text.
class X32BankKey : public QAbstractButton {
    Q_OBJECT
public:
    // `shortTitle`: "User " reads "U" (U2), for keys side by side.
    X32BankKey(MixerModel& model, X32Bank bank, bool shortTitle, QWidget* parent = nullptr);

    const X32Bank& bank() const { return bank_; }
    // The caption, lines separated by "\n".
    static QString title(const X32Bank& bank, bool shortTitle);
    // Bold, 12 points for user and DCA keys, 12.5 for the fixed banks.
    qreal fontSize() const;
    // Observed: not the workspace order, and the model's bank is this one.
    bool lit();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal radius = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void press();

    QPointer<MixerModel> model_;
    X32Bank bank_;
    ObservationTracker tracker_;
};
