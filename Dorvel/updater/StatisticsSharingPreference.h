#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// The statistics-sharing choice: a checkbox, what is sent, and a link to
// the privacy notice. Its first state is the choice in effect when it is
// made (the stored choice, else the date rule); changing it stores an
// explicit choice and, when switched on, tries a ping at once.
class StatisticsSharingPreference : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsSharingPreference(QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }
    bool sharing() const { return sharing_; }

private:
    void retranslate();

    bool sharing_;
    QCheckBox* toggle_;
    QLabel* note_;
    QLabel* privacy_;
};
