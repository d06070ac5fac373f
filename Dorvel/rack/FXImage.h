#pragma once

#include "fx/FXType.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

// The still picture of an FX type at a given height: its sprite atlas in
// sprite mode, else its photograph, else a plain plate 3.6 times as wide as
// high with the type's name. The photographs are "fx/<base>.png" under the
// rack resources, the base names from the FX artwork map.
class FXImage : public QWidget {
    Q_OBJECT
public:
    // `rackArtRaw` is the stored "rackArt" setting.
    FXImage(std::optional<FXType> type, double height, QString rackArtRaw = QStringLiteral("original"),
            QWidget* parent = nullptr);

    void setType(std::optional<FXType> type);
    void setRackArtRaw(const QString& raw);
    const std::optional<FXType>& type() const { return type_; }

    // The FX artwork map (type id to art base name).
    static const QHash<QString, QString>& map();
    // The photograph of a type id; loaded ones are kept for the run, a
    // missing one is looked for again next time.
    static QImage image(const QString& typeId);

    // The picture this view draws now (null: the plate).
    QImage picture() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<FXType> type_;
    double height_;
    QString rackArtRaw_;
};
