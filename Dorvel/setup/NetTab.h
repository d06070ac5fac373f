#pragma once

#include "observation/Observation.h"
#include "setup/NetFollow.h"
#include "setup/NetSettings.h"
#include "xair/XR18Prefs.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class MixerModel;
class QCheckBox;
class QLabel;

class QPushButton;
class QVBoxLayout;
class Segments;
class SetupField;
class TaskTimer;
class DorSegment;

// The network tab of one block of an X Air console (its own access point,
// its Wi-Fi client or its wired port). The form edits a draft that follows
// the console until the user changes it; nothing is written while typing.
// The bottom bar lists what blocks a send and what to watch out for; "적용…"
// asks, then writes only what changed and makes the console take it up
// ("/-action/updnet"), which may cut the connection. The Wi-Fi tab has the
// scan list beside the form, the others a help card.
class NetTab : public QWidget {
    Q_OBJECT
public:
    // The console's network mode as the title row shows it.
    struct Badge {
        QString text;
        bool matching = false;
    };

    // `timer` times the scan list's re-reads; none: the event loop's.
    NetTab(MixerModel& model, XR18Prefs::Net net, TaskTimer* timer = nullptr, QWidget* parent = nullptr);
    ~NetTab() override;

    // ---- the parts others rely on -----------------------------------------
    // A row: the label as written, 110 points wide, then the control. A row
    // whose value has not arrived is faint and takes no input.
    static QWidget* field(const QString& label, bool known, QWidget* content, QWidget* parent = nullptr);
    // Marks a row made by field as received or not.
    static void setFieldKnown(QWidget* row, bool known);
    // The card of notes beside the block's form.
    static QWidget* helpCard(XR18Prefs::Net net, QWidget* parent = nullptr);

    // ---- the tab's own texts ------------------------------------------------
    static Badge netModeBadge(MixerModel& model, XR18Prefs::Net net);
    // "Access Point 설정", "WLAN 설정", "LAN 설정", translated.
    static QString blockTitle(XR18Prefs::Net net);

    // ---- the tab ----------------------------------------------------------
    XR18Prefs::Net net() const { return net_; }
    const NetDraft& draft() const { return follow_.draft(); }
    bool edited() const { return follow_.edited(); }
    // The note after a send, in the current language; none before one.
    std::optional<QString> sent() const;
    std::optional<double> scanAt() const { return scanAt_; }
    // Changes the draft as the form does.
    void edit(NetDraft draft);
    // "변경 취소".
    void revert();
    // "적용…": opens the confirmation (window-modal; "적용" sends).
    void askApply();
    QMessageBox* confirmation() const { return ask_; }
    // Has NetSettings send the draft; after a send the draft follows the
    // console again and the bar says it went out.
    void apply();

    QPushButton* revertButton() const { return revert_; }
    QPushButton* applyButton() const { return apply_; }
    // The bar's lines (problems, warnings, notes) and its state text.
    QStringList barLines() const;
    QString barState() const;
    QWidget* bottomBar() const { return bar_; }
    QWidget* scanList() const { return scanList_; }
    QLabel* hint() const { return hint_; }
    QLabel* badge() const { return badgeText_; }
    QWidget* badgeDot() const { return badgeDot_; }
    SetupField* ssidField() const { return ssid_; }
    SetupField* keyField() const { return key_; }
    QCheckBox* showKey() const { return showKey_; }
    SetupField* ipField(int index) const { return ips_.value(index); }
    QWidget* row(const QString& label) const;
    DorSegment* securityChoice() const;
    DorSegment* modeChoice() const;
    // The numbered steps shown under the Wi-Fi scan list.
    static QWidget* stepsCard(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildForm();
    QWidget* buildBar(QWidget* parent);
    void refresh();
    void addRow(const QString& label, QWidget* control, QStringList addresses);

    MixerModel& m_;
    XR18Prefs::Net net_;
    NetSettings settings_;
    TaskTimer* timer_;
    NetFollow follow_;
    std::optional<NetDraft> seen_;
    bool sent_ = false;
    std::optional<double> scanAt_;
    bool showingKey_ = false;
    QPointer<QMessageBox> ask_;

    struct Row {
        QString label;
        QWidget* widget = nullptr;
        QStringList addresses;
    };
    std::vector<Row> rows_;
    QVBoxLayout* rowsColumn_ = nullptr;
    QWidget* rowsParent_ = nullptr;
    Segments* security_ = nullptr;
    Segments* mode_ = nullptr;
    SetupField* ssid_ = nullptr;
    SetupField* key_ = nullptr;
    QCheckBox* showKey_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<SetupField*> ips_;
    QList<QWidget*> ipRows_;
    QLabel* dhcpNote_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QWidget* badgeDot_ = nullptr;
    QLabel* badgeText_ = nullptr;
    QWidget* badgeFace_ = nullptr;
    QWidget* bar_ = nullptr;
    QVBoxLayout* barLines_ = nullptr;
    QStringList shownLines_;
    QLabel* barState_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* apply_ = nullptr;
    QWidget* scanList_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
