#pragma once

#include <QWidget>

class QLabel;

// A dimmed note with an information symbol, wrapping over as many lines as
// it needs; its tooltip is `help`, or the note itself when help is empty.
// Both texts arrive translated.
class UnknownNote : public QWidget {
    Q_OBJECT
public:
    UnknownNote(const QString& text, const QString& help, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};
