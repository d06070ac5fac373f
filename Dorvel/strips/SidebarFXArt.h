#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class MixerModel;
class Observable;

// A small picture of what one FX slot holds, `height` points tall and as
// wide as offered: a graphic-EQ face for graphic-EQ types, the type's rack
// art or photograph, else a plate with the type's name ("대기" while the
// type is not known). Takes no clicks or hovers.
class SidebarFXArt : public QWidget {
    Q_OBJECT
public:
    // Where the artwork comes from. The rack art and the photographs live
    // above this folder; the application installs them at start-up. Empty
    // sources give no art: plates and graphic-EQ faces show.
    struct Sources {
        std::function<bool()> originalArt;                              // the maker's artwork is carried
        std::function<std::optional<bool>()> forcedDorvel;              // the forced art mode: true = "dorvel"
        std::function<std::optional<QSizeF>(const QString&)> rackSize;  // the rack art's size of a type id
        std::function<QImage(const QString&)> rackImage;               // the composed small rack art
        std::function<QImage(const QString&)> photo;                   // the type's photograph
    };
    static void setSources(Sources sources);
    static const Sources& sources();

    // The stored "rackArt" setting and what follows it: a change redraws
    // every picture at once.
    static QString rackArtRaw();
    static void setRackArtRaw(const QString& raw);
    static void rackArtChanged();

    struct Plate {
        QString text;
        friend bool operator==(const Plate&, const Plate&) = default;
    };
    struct Graphic {
        int banks = 1;
        std::vector<std::optional<double>> values;
        QString title;
        QColor accent;
        friend bool operator==(const Graphic&, const Graphic&) = default;
    };
    struct Rack {
        QString id;
        friend bool operator==(const Rack&, const Rack&) = default;
    };
    struct Photo {
        QImage image;
        friend bool operator==(const Photo& a, const Photo& b) { return a.image.cacheKey() == b.image.cacheKey(); }
    };
    using Picture = std::variant<Plate, Graphic, Rack, Photo>;

    // Whether sprite art is wanted for the stored art mode.
    static bool spriteWanted(bool originalArt, std::optional<bool> forcedDorvel, const QString& stored);
    // The graphic-EQ face of a graphic-EQ type from its parameter values.
    static Graphic graphic(const FXType& type, std::vector<std::optional<double>> values);
    // What the slot shows now (observed reads of the model).
    static Picture picture(MixerModel& model, int slot);

    SidebarFXArt(MixerModel& model, int slot, qreal height, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    qreal faceHeight() const { return height_; }
    // What the last paint drew.
    const Picture& shown() const { return shown_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MixerModel> model_;
    int slot_;
    qreal height_;
    Picture shown_ = Plate {};
    ObservationTracker tracker_ { this, [this] { update(); } };
};
