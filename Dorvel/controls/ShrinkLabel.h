#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// A one-line plain-text label that shrinks its font, down to `minimumScale`
// of `size`, before it cuts the end of its text with an ellipsis.
class ShrinkLabel : public QLabel {
    Q_OBJECT
public:
    ShrinkLabel(double size, QFont::Weight weight, double minimumScale, QWidget* parent = nullptr);

    // The whole text; text() is what is shown.
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString full_;
    double size_;
    QFont::Weight weight_;
    double minimumScale_;
};
