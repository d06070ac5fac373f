#pragma once

#include "model/Page.h"

#include <QWidget>

#include <vector>

class MixerModel;
class QAbstractButton;
class QHBoxLayout;

// Stands where the top bar goes until the top bar is built: one tab per
// page, in page order, 48 points wide and 50 high; the tab of the shown page
// is lit and a click shows its page. Each tab's object name is "tab " and
// the page's raw value; its tooltip is the title and the key hint.
class PageTabRow : public QWidget {
    Q_OBJECT
public:
    explicit PageTabRow(MixerModel& model, QWidget* parent = nullptr);

    QAbstractButton* tab(Page page) const;

public slots:
    // The leading inset of the tabs.
    void setLead(double lead);

private:
    void refresh();

    MixerModel& model_;
    std::vector<QAbstractButton*> tabs_;
    QHBoxLayout* row_ = nullptr;
};
