#pragma once

#include "console/MixerProfile.h"
#include "controls/KeyMonitor.h"
#include "model/Page.h"

#include <QPointer>
#include <QString>

#include <optional>

class MixerModel;
class QKeyEvent;

// Ctrl+1 … Ctrl+9 and Ctrl+0 switch the main page (in the order of the page
// tabs), application wide, unless text is being edited, the model shows a
// sheet, or a dialog, sheet or modal window is in front.
class PageKeys : public KeyMonitor {
    Q_OBJECT
public:
    explicit PageKeys(MixerModel* model, QObject* parent = nullptr);


    // The page a key text ("1" … "9", "0") selects; none for anything else.
    static std::optional<Page> page(const QString& key, const MixerProfile& profile);
    // The key text shown beside a page's tab ("Ctrl+1" … "Ctrl+0"); none for
    // a page outside the order.
    static std::optional<QString> key(Page page, const MixerProfile& profile);
    // The digit of a key with exactly Control held; empty otherwise.
    static QString digit(const QKeyEvent& event);

    // Installs the monitor on the application once per process; later calls
    // do nothing. The model is held weakly.
    static PageKeys* install(MixerModel& model);
    static void uninstall();

private:
    bool ours(const QKeyEvent& event) const override { return !digit(event).isEmpty(); }
    bool take(const QKeyEvent& event) override;

    QPointer<MixerModel> model_;
};
