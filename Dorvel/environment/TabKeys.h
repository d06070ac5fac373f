#pragma once

#include "console/MixerProfile.h"
#include "model/Page.h"

#include <QObject>
#include <QPointer>

#include <optional>

class MixerModel;
class QKeyEvent;

// Ctrl+1 … Ctrl+9 and Ctrl+0 switch the main page, in the page order (Ctrl+0
// is the tenth page, Meter), for every console model. An application-wide
// key filter: it takes the key only when exactly Ctrl is held, no dialog,
// sheet or modal window is up, the model shows no sheet and no text field
// is being edited. It does not care which window is in front, so the keys
// work from the shortcuts window too.
class TabKeys : public QObject {
    Q_OBJECT
public:
    // Installs the filter once per process; later calls do nothing unless
    // the model it served has gone, when it serves `model`. The model is
    // held weakly.
    static TabKeys* install(MixerModel& model);
    // Removes the installed filter (tests).
    static void uninstall();

    // The page a key selects: exactly one ASCII digit, "0" being the tenth.
    static std::optional<Page> page(const QString& key, const MixerProfile& profile);
    // The key hint shown for a page ("Ctrl+1" … "Ctrl+0"); none for a page
    // outside the first ten.
    static std::optional<QString> key(Page page, const MixerProfile& profile);

    // Whether the filter may take a page key now (windows, sheets, focus).
    bool mayTake() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TabKeys(MixerModel& model);
    std::optional<Page> pageOf(const QKeyEvent& event) const;

    QPointer<MixerModel> model_;
};
