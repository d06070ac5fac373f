#pragma once

#include <QString>
#include <QWidget>

// The card a page shows in place of a function the console model does not
// have: a slashed circle over the (already translated) message, centred in
// a panel card. The message is plain text.
class NotHere : public QWidget {
    Q_OBJECT
public:
    explicit NotHere(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
