#pragma once

#include <QProxyStyle>

class QAbstractButton;

// The application's button look: a framed key at least 28 high with a
// 12-pixel semibold label, raised under the pointer, tinted with the accent
// while pressed, drawn at 0.4 opacity when disabled; a destructive button is
// labelled in the mute colour. Push buttons that are not flat take it;
// everything else is left to the base style (Fusion).
//
// Set it on the application (QApplication::setStyle(new DorButtonStyle))
// or on single buttons; controls with a face of their own paint themselves.
class DorButtonStyle : public QProxyStyle {
    Q_OBJECT

public:
    DorButtonStyle();

    // Marks a button as destructive (its label turns the mute colour).
    static void setDestructive(QAbstractButton* button, bool destructive = true);
    static bool isDestructive(const QWidget* button);

    void polish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

    static constexpr qreal radius = 7;
    static constexpr qreal minimumHeight = 28;
    static constexpr qreal horizontalMargin = 11;
    static constexpr qreal fontSize = 12;
    static constexpr qreal disabledOpacity = 0.4;

private:
    static bool styled(const QStyleOption* option, const QWidget* widget);
};
