#pragma once

#include "controls/shared/DorSegment.h"
#include "observation/Observation.h"
#include "setup/SetupTab.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <optional>
#include <tuple>

class DorButtonStyle;
class MixerModel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The settings sheet: a header with the title, the console's identity and
// a close button (Escape closes it too), a bar of six tabs and the chosen
// tab's content on a dark well. On X Air the connection tab leads to the
// console's three network blocks. Each showing asks the link to read the
// setup and tool addresses; the tabs read and write everything else.
class SetupSheet : public QDialog {
    Q_OBJECT
public:
    // Where each tab's content comes from. Several tabs live in folders
    // above this one; the shell fills those in. An empty slot shows a
    // plain stand-in naming the tab.
    struct Tabs {
        using Make = std::function<QWidget*(MixerModel&, QWidget* parent)>;
        Make audioMidi;  // the mixer tab on X Air
        Make x32Mixer;   // the mixer tab on X32
        Make monitor;    // the monitor tab on X Air
        Make x32Monitor; // the monitor panel on X32 (in a scrolling area)
        Make gui;
        Make xtouch;
        Make workspace;
    };
    // The tabs that live beside the sheet.
    static Tabs standardTabs();

    SetupSheet(MixerModel& model, Tabs tabs, QWidget* parent = nullptr);

    // The tab the next sheet opens on, set by the screenshot harness and
    // the audits around their shots; none: DORVEL_SETUP_TAB decides.
    static std::optional<SetupTab>& captureTab();
    // The (tab, connection sub-tab) a new sheet opens on.
    static std::pair<SetupTab, SetupTab> firstTab();

    SetupTab tab() const { return tab_; }
    SetupTab connectionTab() const { return connectionTab_; }
    void setTab(SetupTab tab);
    void setConnectionTab(SetupTab tab);
    // The shown tab's content (a SetupConnectionTab, NetTab or slot widget).
    QWidget* content() const { return inner_; }
    QPushButton* tabButton(SetupTab tab) const;
    DorSegment* connectionSegment() const { return segment_; }
    QLabel* subtitle() const { return subtitle_; }

    static constexpr int sheetWidth = 1180;
    static constexpr int sheetHeight = 660;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuild();
    QWidget* make(const Tabs::Make& slot, const char* standIn, QWidget* parent);
    // Gives the sheet's buttons the shared look (a plain-styled one keeps its own).
    void lookButtons(QWidget* root);

    MixerModel& m_;
    Tabs tabs_;
    SetupTab tab_ = SetupTab::connection;
    SetupTab connectionTab_ = SetupTab::connection;
    // What the content was built for: the tab, the sub-tab and the family.
    std::optional<std::tuple<SetupTab, SetupTab, bool>> built_;

    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* close_ = nullptr;
    QList<QPushButton*> buttons_;
    DorButtonStyle* buttonLook_ = nullptr;
    QWidget* well_ = nullptr;
    QVBoxLayout* wellLayout_ = nullptr;
    QPointer<QWidget> page_;
    QPointer<QWidget> inner_;
    QPointer<DorSegment> segment_;
    QPointer<QLabel> pageTitle_;
    QPointer<QLabel> pageNote_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
