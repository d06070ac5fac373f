#pragma once

#include <QLabel>

// The headings of the main output page's cards: MainTitle for a card,
// SubTitle for a section inside one. Texts are shown as given (callers
// translate what needs translating) and as plain text.
class MainTitle : public QLabel {
    Q_OBJECT
public:
    explicit MainTitle(const QString& text, QWidget* parent = nullptr);
};

class SubTitle : public QLabel {
    Q_OBJECT
public:
    explicit SubTitle(const QString& text, QWidget* parent = nullptr);
    // Dims the heading with its section (a value not reported yet).
    void setOpacity(double opacity);
};

// Sets a label's text colour to `colour` at `opacity` of its own alpha.
void tintLabel(QLabel& label, QColor colour, double opacity = 1);
