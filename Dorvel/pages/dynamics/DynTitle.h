#pragma once

#include <QLabel>

// The heading of a dynamics column, shown as written on one line.
class DynTitle : public QLabel {
    Q_OBJECT
public:
    explicit DynTitle(const QString& text, QWidget* parent = nullptr);
};
