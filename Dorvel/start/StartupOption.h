#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

// One way to begin on the start screen's choice card: a tall raised tile
// with a symbol, a title and a line of detail, that runs its action when
// clicked. The tile takes the full width its row gives it and a fixed
// height; it lights its outline while the pointer is over it. It carries
// `mark` as its test mark and accessibility identifier.
class StartupOption : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int tileHeight = 230;

    StartupOption(QString symbol, QString title, QString detail, QString mark, std::function<void()> action,
                  QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& detail() const { return detail_; }
    const QString& symbol() const { return symbol_; }
    bool hovered() const { return hovered_; }
    // The texts are given translated; a language change hands new ones.
    void setTexts(const QString& title, const QString& detail);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height the title and detail need at the tile's current width,
    // inset included; more than tileHeight means they would not fit.
    int contentHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    QFont detailFont() const;

    QString symbol_;
    QString title_;
    QString detail_;
    std::function<void()> action_;
    bool hovered_ = false;
};
