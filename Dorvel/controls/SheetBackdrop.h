#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// The dimmed backdrop behind a window-modal sheet: a dark veil over the
// whole window the sheet belongs to, shown while the sheet is shown, so
// the sheet reads as lying on top and the window as waiting for it.
class SheetBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr double dim = 0.45;

    // Watches every dialog of the application: each window-modal one gets
    // a backdrop over its parent window while it is shown. Once per run.
    static void installEverywhere();
    // The backdrop of one sheet (made once; follows the sheet's showing).
    static SheetBackdrop* attach(QDialog* sheet);
    // The backdrop now shown over `window`, if any.
    static SheetBackdrop* over(QWidget* window);

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SheetBackdrop(QDialog* sheet, QWidget* window);
    void cover();
    // The keyboard goes back to the window the sheet hung over once it
    // closes, unless another window took it.
    void giveBackKeyboard();

    // Held as a widget: the sheet's events still come while it is being
    // destroyed, when it is a QDialog no more.
    QPointer<QWidget> sheet_;
    QPointer<QWidget> window_;
};
