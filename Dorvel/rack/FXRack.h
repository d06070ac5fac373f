#pragma once

#include "fx/FXType.h"
#include "observation/Observation.h"
#include "rack/ArtWindow.h"
#include "rack/FXArt.h"
#include "rack/FXLayout.h"
#include "rack/RackArt.h"
#include "rack/RackItem.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class MixerModel;

// One FX slot drawn as the front panel of a rack unit: the type's sprite
// art (or its photograph) scaled to a height, with live controls laid over
// it where the type's layout puts them, or frozen ones showing stored
// values (thumbnails, previews). LCD units page through their parameters
// with a 1/2 key and turn by themselves to a parameter the console changed;
// two-sided art gets a side picker. Without any picture a graphic EQ gets
// the graphic-EQ face and every other type the plain type artwork.
//
// What is drawn comes from a plan, plain data worked out from the slot, the
// type, the size, the page and the art mode; the picture, knob caps and lit
// plate are painted by the face (they take no clicks), everything else is a
// child view placed by its centre. The face writes nothing itself.
class FXRack : public QWidget {
    Q_OBJECT
public:
    // What the embedding view gives.
    struct Face {
        int slot = 1;
        FXType type;
        double height = 0;
        std::optional<double> maxWidth;
        std::optional<std::vector<double>> fixed; // normalised, parameter 1 first

        // The frozen value of parameter p (from 1): none when live; past
        // the stored list 0 for a list parameter and 0.5 for others.
        std::optional<double> fv(int p) const;
    };

    enum class Fallback { none, geq, plate };

    struct Cap {
        QImage image;
        QRectF rect; // face points
    };
    struct LitPlate {
        QRectF rect;
        bool art = false;
        QString label; // plain faces only
    };
    struct PageButton {
        QPointF centre;
        QString text; // "1/2"
    };
    struct LCDGroup {
        FXLayout::Box box;                   // layout points, top-left corner
        std::vector<FXLayout::Control> cols; // with the art's positions
        int pages = 1;
        int shown = 0;
        int first = 0;
        std::vector<RackItem> sliders;
        std::optional<PageButton> button;
        bool plates = false; // the page labels of the art
    };
    struct SidePicker {
        QStringList names;
        QRectF rect;
        bool enabled = false;
    };
    struct Plan {
        Fallback fallback = Fallback::none;
        QImage picture;
        QSizeF natural; // layout points
        double k = 0;
        QSizeF size;    // face points
        std::shared_ptr<FXArt> art;
        std::optional<FXLayout> layout;
        std::vector<Cap> caps;
        std::optional<LitPlate> lit;
        std::optional<LCDGroup> lcd;
        std::vector<RackItem> controls;
        std::optional<SidePicker> picker;
        std::optional<ArtWindow> window;
        std::optional<RackItem> extra;
    };

    // The face worked out for a page (LCD page or art side) and art mode.
    static Plan plan(const Face& face, int page, RackArt::Mode mode);

    // The control builders: the view of one layout control on a face
    // without rack art (`control`) or with it (`artControl`); none when
    // nothing is drawn. Callers pass only controls whose p is a parameter.
    static std::optional<RackItem> control(const Face& face, const FXLayout::Control& c, double k);
    static std::optional<RackItem> artControl(const Face& face, const FXLayout::Control& c, double k, FXArt& art);
    // The dispatch the controls layer uses.
    static std::optional<RackItem> control(const Face& face, const FXLayout::Control& c, double k, FXArt* art);

    // The index of the one element that differs, none for none or several.
    static std::optional<int> changedParam(const std::vector<double>& a, const std::vector<double>& b);
    // The page after parameter index i changed on a face planned so.
    static int follow(int page, int i, const Plan& plan, const FXType& type);
    // The plain label of the lit plate of a type without art.
    static QString litLabel(const QString& typeId);

    FXRack(MixerModel& m, int slot, FXType type, double height, std::optional<double> maxWidth = {},
           std::optional<std::vector<double>> fixed = {}, QWidget* parent = nullptr);
    ~FXRack() override;

    // A new type shows its first page.
    void setType(FXType type);
    void setHeight(double height, std::optional<double> maxWidth = {});
    const Face& face() const { return face_; }

    int page() const { return page_; }
    void setPage(int page);
    const Plan& current() const { return plan_; }
    // The watched values: every parameter of LCD and two-sided faces that
    // are live (observed reads), else empty.
    std::vector<double> lcdWatch(const std::optional<FXLayout>& layout, bool sides) const;
    // The fallback view, when there is one.
    QWidget* fallbackView() const { return fallback_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Built {
        RackArt::Mode mode = RackArt::Mode::dorvel;
        int page = 0;
        int generation = 0;
        const FXArt* art = nullptr;
        double k = 0;
        friend bool operator==(const Built&, const Built&) = default;
    };
    void refresh();
    void rebuild();
    void clearChildren();
    void showBuilt();
    const QPixmap& background();

    QPointer<MixerModel> m_;
    Face face_;
    int page_ = 0;
    RackArt::Mode mode_ = RackArt::Mode::dorvel;
    Plan plan_;
    std::optional<Built> built_;
    std::optional<std::vector<double>> watched_;
    QPointer<QWidget> fallback_;
    QPixmap background_;
    bool refreshing_ = false;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
