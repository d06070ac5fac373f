#pragma once

#include <QWidget>

class QLabel;

// The heading row of a section in pages and sheets: the caption in small
// bold capitals at the left, optional content at the right end. The caption
// is shown as given apart from the capitals (callers translate it).
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit SectionTitle(const QString& text, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString caption() const;

private:
    QLabel* caption_;
};
