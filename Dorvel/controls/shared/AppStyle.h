#pragma once

#include <QProxyStyle>

// The program's own style for Qt's controls: Fusion, whose keys keep an
// inset on either side of their text however long it is (Fusion alone
// widens a short key to 80 pixels but lets a longer text run to its edges).
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppStyle();

    // The room a key keeps on either side of its text.
    static constexpr int keyInset = 12;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};
