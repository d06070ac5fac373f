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
    // A text that does not fit at the smallest size shows not at all, rather
    // than as its first letters and an ellipsis (a name beside a number and
    // a type that say enough without it); the full text is its tooltip then.
    void setWholeOrNothing(bool on);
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
    bool wholeOrNothing_ = false;
};
