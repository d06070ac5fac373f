#pragma once

#include "observation/Observation.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class MixerModel;
struct MixerProfile;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The routing sheet: a row of tabs, one per routing area the console family
// offers, over the page of the chosen tab. The pages bind their own
// controls to the console; the sheet only follows the profile, from which
// it takes the tab list, its width and the page each tab shows. Escape or
// the close button closes it.
class InOutSheet : public QDialog {
    Q_OBJECT
public:
    // Declaration order is the X Air tab order.
    enum class Tab {
        input, usbReturns, usbSends, ultranet, auxOut, mainOut, chSource, aes50, card, xlrOut, out16, aesRec,
        outDelay, iq, userIn, userOut
    };
    static const QList<Tab>& allCases();
    static QString rawValue(Tab tab);
    static QString symbol(Tab tab);
    // Exact, case-sensitive match of a raw value.
    static std::optional<Tab> fromRaw(const QString& raw);

    // The tabs a console offers, in display order.
    static QList<Tab> tabs(const MixerProfile& profile);
    // The tab itself when the console offers it, else input.
    static Tab shown(Tab tab, const MixerProfile& profile);
    // The text of a tab's button: "Inputs" for input on the X32 family,
    // "Main/Phones" for mainOut, else the raw value.
    static QString title(Tab tab, const MixerProfile& profile);
    // The tab a new sheet opens on: captureTab, else the raw value in
    // DORVEL_INOUT_TAB, else input.
    static Tab firstTab();

    // Set by the screenshot harness before it opens the sheet.
    static inline std::optional<Tab> captureTab;

    static constexpr int x32Width = 1180;
    static constexpr int xairWidth = 1000;
    static constexpr int sheetHeight = 760;

    explicit InOutSheet(MixerModel& model, QWidget* parent = nullptr);

    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    // The tab buttons as shown, in order, and the page shown now.
    const QList<QAbstractButton*>& tabButtons() const { return buttons_; }
    QWidget* page() const { return page_; }
    QPushButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void profileChanged();
    void rebuildTabs();
    void rebuildPage();
    void retitle();
    QWidget* makePage(Tab tab);

    QPointer<MixerModel> model_;
    Tab tab_;
    bool x32_ = false;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* tabBar_ = nullptr;
    QHBoxLayout* tabRow_ = nullptr;
    QList<QAbstractButton*> buttons_;
    QVBoxLayout* pageArea_ = nullptr;
    QWidget* page_ = nullptr;
    std::optional<Tab> pageTab_;
    ObservationTracker texts_ { this, [this] { retitle(); } };
    // The pages are built in the language of the moment: a change of
    // language builds the page again.
    ObservationTracker language_ { this, [this] { pageTab_.reset(); rebuildPage(); } };
};
