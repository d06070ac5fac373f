#pragma once

#include "console/Strip.h"
#include "eq/EQCore.h"
#include "observation/Observation.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class EQBandPower;
class EQCurveFace;
class PicturePainter;
class LiveCanvasView;
class MeterHub;
class MixerModel;
class Spectrogram;

// The large EQ picture of the EQ page: the summed response of a strip's
// bands with its input low cut on a ±20 dB grid over 20 Hz…20 kHz, a
// numbered handle per band (and "LC" for an input channel's low cut), and
// behind it live RTA bars or the scrolling spectrogram.
//
// Gestures on the curve: drag a handle for frequency and gain (the low cut
// for its frequency), click to pick a band, double-click a band for 0 dB,
// scroll for the picked band's Q. Every write is a hand edit; one drag is
// one undo step.
//
// Layers, back to front: the backdrop (this widget), the live overlay (a
// LiveCanvasView fed by the meters) and the curve face, which takes the
// mouse. The face keeps grid, labels, curve and handles in a pixmap rebuilt
// only when a cell it read, the greyed bands, the picked band or the size
// change, so a live frame below costs one pixmap copy above it.
class EQCurve : public QWidget {
    Q_OBJECT
public:
    static constexpr double top = 26;
    static constexpr double bottom = 16;

    struct Geo {
        double w = 0, h = 0, top = EQCurve::top, bottom = EQCurve::bottom;
        double plot() const { return h - top - bottom; }
        double x(double hz) const;
        double y(double db) const;
    };
    using Handle = std::pair<int, QPointF>;

    EQCurve(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr,
            EQBandPower* power = nullptr);
    ~EQCurve() override;

    // Follows another strip without losing the spectrogram's history.
    void setStrip(const Strip& strip);
    const Strip& strip() const { return strip_; }
    int band() const { return band_; }
    // The picked band (1-based); 0 would mean the low cut, which the curve never picks.
    void setBand(int band);
    void setOverlay(bool showRTA, bool showSpec);
    bool showRTA() const { return showRTA_; }
    bool showSpec() const { return showSpec_; }

    // The strip's bands, read through its cells (absent cells count as 0).
    std::vector<EQCore::Band> bands() const;
    std::vector<Handle> handles(const std::vector<EQCore::Band>& bands, const Geo& geo) const;
    // The handle closest to `point` strictly within `radius`; the earlier one on a tie.
    static std::optional<Handle> nearest(const QPointF& point, const std::vector<Handle>& handles, double radius);

    // The gain labels of a curve `height` high: -15…+15 by 5 above 200 pt, else -10, 0, +10.
    static std::vector<int> gainLabels(double height);

    QWidget* face() const;
    LiveCanvasView* overlay() const { return overlay_; }
    Spectrogram* spectrogram() const { return spectro_.get(); }
    // How many times the face's picture was rebuilt (tests, benchmarks).
    int rebuilds() const;
    // Whether the spectrogram picture shown carries the face's current
    // picture laid into it (tests).
    bool spectrogramCarriesFace() const;
    // Until the face's latest picture, painted off the GUI thread, is up.
    void settle();
    // The colour around the graph's rounded frame (what its corners show);
    // the window colour until set.
    void setSurround(const QColor& colour);
    QColor surround() const;

signals:
    // The user picked a band on the curve.
    void bandPicked(int band);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class EQCurveFace;
    void setBand(int band, bool picked);
    void installOverlay();
    QImage spectrogramPicture(const QImage& history, const QRect& pixels);
    QImage backdropImage();
    void spectrogramDelivered(const QImage& picture);
    void faceChanged();
    void askSpectrogram(const QImage& history);

    MixerModel& model_;
    EQBandPower& power_;
    Strip strip_;
    int band_ = 1;
    bool showRTA_ = true;
    bool showSpec_ = false;
    LiveCanvasView* overlay_ = nullptr;
    EQCurveFace* face_ = nullptr;
    std::unique_ptr<Spectrogram> spectro_;
    PicturePainter* specPainter_ = nullptr;
    QImage specShown_;        // backdrop and history at display size, last finished
    QRect specPlace_;         // where it goes, in device pixels
    qint64 specBackdrop_ = 0; // the backdrop it was made over
    qint64 specAsked_ = 0;    // the history last sent to be scaled
    QRect specCover_;         // what the overlay's picture covers now
    // The same picture with the face's picture laid over it, made on the
    // worker so a frame copies one opaque picture instead of blending the
    // face over the spectrogram; and the face picture it carries.
    QImage specFaced_;
    qint64 specFacedKey_ = 0;
    qint64 specShownFace_ = 0; // the face picture in what the overlay shows; 0: none
    QImage specHistory_;       // the history last sent to be scaled
    QImage backdrop_;
    QColor backdropSurround_;
    QColor surround_;
};
