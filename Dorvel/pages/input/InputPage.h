#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "observation/Observation.h"
#include "pages/StripFollower.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

#include "pages/input/InputStage.h"
class MixerModel;

// The input page of the selected strip. On an X32-family console it shows
// the X32 configuration page of the strip; on an X Air console a channel's
// input stage (A/D or USB, source and gain, 48 V, polarity, stereo link,
// USB return and trim, low cut, insert), laid out at a virtual size and
// drawn scaled down as a whole when the window is small; any other X Air
// strip gets a line saying which strips have an input page. The page keeps
// no console state: its controls read and write the model's cells.
class InputPage : public QWidget, public StripFollower {
    Q_OBJECT
public:
    // Row heights of the page's layout, in points.
    struct Heights {
        double titleH = 22;
        double sourceH = 30;
        double capH = 20;
        double selH = 32;
        double footH = 20;
        double valH = 24;
        double gap = 6;
        double groupGap = 40;
    };

    InputPage(MixerModel& model, const Strip& strip, const Heights& heights, QWidget* parent = nullptr);
    ~InputPage() override;

    MixerModel& model() const { return model_; }
    const Strip& strip() const { return strip_; }
    const Heights& heights() const { return heights_; }
    void setStrip(const Strip& strip) override;

    enum class Form { x32, xair, notHere };
    static Form formFor(const MixerProfile& profile, const Strip& strip);
    Form form() const { return form_; }
    // What an X Air strip without an input stage shows (translated).
    static QString notHereText(const MixerProfile& profile);

    // The X Air layout for the size G inside the panel's margin.
    struct Geometry {
        double s = 1;         // drawing scale, at most 1
        QSizeF virtualSize;   // the size the content is laid out at
        double barH = 100;    // bar drawing height
        double W = 0;         // the row's width (6 points of margin on its left)
        double side = 150;
        double insert = 220;
        double col = 150;
        double fit = 1;
        double w = 0;         // bar drawing width
        double sideW() const { return side * fit; }
        double colW() const { return col * fit; }
        double insertW() const { return insert * fit; }
    };
    static double fixedHeight(const Heights& h);
    static Geometry geometry(const QSizeF& inner, const Heights& h);
    // Widths and bar height for content laid out at `virtualSize`.
    static Geometry layoutAt(const QSizeF& virtualSize, const Heights& h);

    // The X Air page's building blocks, each a fresh widget for this strip.
    QWidget* sideKeys(int n) const;
    QWidget* sourceColumn(int n, double barH, double w) const;
    QWidget* usbColumn(double barH, double w) const;
    QWidget* lowCutColumn(double barH, double w) const;
    QWidget* divider() const;
    QWidget* insertColumn() const;
    QWidget* caption(const QString& text) const;

    // The stereo-link address of channel n's pair.
    static QString linkAddress(int n);
    // The 48 V key's help: no headamp, a headamp with 48 V, a line input.
    static QString phantomHelp(std::optional<int> headamp, bool hasPhantom);
    // The USB return menu: "USB 01" up to the console's USB channel count.
    static QStringList usbItems(int usbAudio);
    static QString trimText(double x);

    // What the page shows now: the X32 page, the X Air stage or the note.
    QWidget* body() const { return body_; }
    InputStage* stage() const { return stage_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeBody();

    MixerModel& model_;
    Strip strip_;
    Heights heights_;
    Form form_ = Form::notHere;
    QPointer<QWidget> body_;
    QPointer<InputStage> stage_;
    QString builtFor_;
    ObservationTracker tracker_;
};
