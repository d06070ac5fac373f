#pragma once

#include "controls/geq/GEQFace.h"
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
// wide as offered: the read-only graphic-EQ face for graphic-EQ types, the
// slot's live rack face or the type's art or photograph, else a plate with
// the type's name ("대기" while the type is not known). Takes no clicks or
// hovers, nor does the face placed in it.
class SidebarFXArt : public QWidget {
    Q_OBJECT
public:
    // The live rack face of `slot` holding `type`, `height` points tall and
    // at most `maxWidth` wide, made as a child of `parent`.
    using RackFace = std::function<QWidget*(MixerModel& model, int slot, const FXType& type, double height,
                                            double maxWidth, QWidget* parent)>;

    // Where the artwork comes from. The rack art, the rack faces and the
    // photographs live above this folder; the application installs them at
    // start-up. Empty sources give no art: plates and graphic-EQ faces show.
    struct Sources {
        std::function<bool()> originalArt;                              // the maker's artwork is carried
        std::function<std::optional<bool>()> forcedDorvel;              // the forced art mode: true = "dorvel"
        std::function<std::optional<QSizeF>(const QString&)> rackSize;  // the rack art's size of a type id
        std::function<QImage(const QString&)> rackImage;               // the composed small rack art
        std::function<QImage(const QString&)> photo;                   // the type's photograph
        RackFace rackFace;                                              // the slot's rack face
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
    // Exactly what the graphic-EQ face is given.
    using Graphic = GEQFace::Fields;
    struct Rack {
        FXType type;
        friend bool operator==(const Rack&, const Rack&) = default;
    };
    struct Photo {
        QImage image;
        friend bool operator==(const Photo& a, const Photo& b) { return a.image.cacheKey() == b.image.cacheKey(); }
    };
    using Picture = std::variant<Plate, Graphic, Rack, Photo>;

    // Whether sprite art is wanted for the stored art mode.
    static bool spriteWanted(bool originalArt, std::optional<bool> forcedDorvel, const QString& stored);
    // The graphic-EQ face of a graphic-EQ type from its parameter values:
    // with the master knob, nothing highlighted, no meter.
    static Graphic graphic(const FXType& type, GEQValues values);
    // What the slot shows now (observed reads of the model).
    static Picture picture(MixerModel& model, int slot);

    SidebarFXArt(MixerModel& model, int slot, qreal height, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    qreal faceHeight() const { return height_; }
    // What the picture shows now, and the face placed for it (the
    // graphic-EQ face or the rack face; none for plates and images).
    const Picture& shown() const { return shown_; }
    QWidget* face() const { return face_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a placed face was made for: a different one is made anew.
    struct Placed {
        int kind = -1;
        QString rackId;
        QSize area;
        int sources = 0;
        friend bool operator==(const Placed&, const Placed&) = default;
    };
    QRect area() const;
    void refresh();
    void place();

    QPointer<MixerModel> model_;
    int slot_;
    qreal height_;
    Picture shown_ = Plate {};
    QPointer<QWidget> face_;
    Placed placed_;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
