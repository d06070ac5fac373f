#pragma once

#include <QString>
#include <QWidget>

// The product name "Dorvel" in its wordmark face: 28 px, tight letter
// spacing, white. The face is the bundled font file
// ":/dorvel/fonts/DorvelWordmark.ttf", registered for this process on first
// use; without it the system interface font draws the name.
class DorvelWordmark : public QWidget {
    Q_OBJECT
public:
    static constexpr double pixels = 28;
    static constexpr double letterSpacing = -1.96;

    explicit DorvelWordmark(QWidget* parent = nullptr);

    // The family the wordmark is drawn in, fixed for the process at its first
    // use (thread-safe).
    static QString fontName();
    // The rule behind fontName for a font file path: the family the file
    // registers, "DorvelWordmark" when it is there but does not register,
    // the system interface family when it is missing.
    static QString fontNameFor(const QString& path);
    // The wordmark's font.
    static QFont font(const QFont& base);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
