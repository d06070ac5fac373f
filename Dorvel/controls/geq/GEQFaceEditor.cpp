/*
 * Puts one draggable area over each fader and knob of a GEQFace and keeps the picture in step with
 * the model. Values run in a circle: a drag writes to its address through ValueDrag, and refresh,
 * rerun by the tracker when an observed value changes, reads the addresses with vals and hands the
 * result to the face. The dragged address is shared through setActive and decides what the bubble
 * shows. hits_ is filled in the constructor and walked in the same order by place, so the two
 * loops must change together.
 */
#include "controls/geq/GEQFaceEditor.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "fx/FXTable.h"
#include "l10n/L10n.h"
#include "l10n/TranslationText.h"
#include "look/KeyText.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// dB of a graphic-EQ position for texts: no value (or none above 0) reads −15.
double geqTextDB(bool known, double v)
{
    // A position of 0.75 reads 30 · 0.75 − 15 = 7.5 dB; anything above 1 reads 15.
    return known && v > 0 ? 30 * std::min(v, 1.0) - 15 : -15;
}

QString geqDBText(bool known, double v)
{
    return Law::dbText(geqTextDB(known, v), true);
}

QRect tiled(const QRectF& r)
{
    const QPoint a(int(std::lround(r.left())), int(std::lround(r.top())));
    const QPoint b(int(std::lround(r.right())), int(std::lround(r.bottom())));
    return QRect(a, QSize(std::max(b.x() - a.x(), 0), std::max(b.y() - a.y(), 0)));
}

} // namespace

// ---- GEQHitArea ----------------------------------------------------------

GEQHitArea::GEQHitArea(MixerModel& model, GEQFaceEditor& editor, QString address, QString label, QWidget* parent)
    : ValueDrag(model, Feel { .fromPress = false }, parent), editor_(editor), address_(std::move(address)), label_(std::move(label))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

QString GEQHitArea::tooltip() const
{
    MixerModel* m = model();
    const bool has = m && m->known(address_);
    const double v = has ? valueOf(address_) : 0;
    const QString template_ = QStringLiteral("{0} · {1} dB — 끌기 · ⌥ 미세 · 스크롤 · 두 번 = 0 dB");
    return KeyText::native(L10n::text(TranslationText { template_, { label_, geqDBText(has, v) } }));
}

bool GEQHitArea::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tooltip(), this);
        return true;
    }
    return ValueDrag::event(e);
}

// dragEnded clears the active address, so the first step of the next drag re-anchors as well.
void GEQHitArea::dragChanged(const QPointF& translation, Qt::KeyboardModifiers modifiers)
{
    // Another fader took the bubble meanwhile: continue from the value shown.
    if (editor_.active() != address_)
        reanchor();
    editor_.setActive(address_);
    ValueDrag::dragChanged(translation, modifiers);
}

void GEQHitArea::dragEnded()
{
    ValueDrag::dragEnded();
    editor_.setActive(std::nullopt);
}

// ---- the value bubble -------------------------------------------------------

class GEQFaceEditor::Bubble : public QWidget {
public:
    explicit Bubble(GEQFaceEditor& editor) : QWidget(&editor), editor_(editor)
    {
        // The bubble covers the whole editor and lies above the hit areas, so without this it
        // would take their drags.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    QFont font() const
    {
        const GEQArt::Layout l = GEQArt::Layout::fit(editor_.size(), editor_.options_.banks);
        return ControlFonts::font(std::clamp(22 * l.k, 10.0, 15.0), QFont::Bold, true);
    }

    // Centred 60 art pixels in from the right end of bank 0's recess and 18 below the top of the
    // art, growing to both sides with the text. bubbleRect answers from here too, so it matches
    // what is painted.
    QRectF capsule(const QString& text) const
    {
        const GEQArt::Layout l = GEQArt::Layout::fit(editor_.size(), editor_.options_.banks);
        const QFontMetricsF metrics(font());
        const double w = metrics.horizontalAdvance(text) + 12;
        const double h = metrics.height() + 4;
        const QPointF c(l.recess(0).right() - 60 * l.k, l.rect.top() + 18 * l.k);
        return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
    }

    ObservationTracker tracker { this, [this] { update(); } };

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Opened before bubbleText so that the model reads in there are observed and a change
        // repaints the bubble.
        ObservationScope scope(tracker);
        const QString text = editor_.bubbleText();
        if (text.isEmpty())
            return;
        const QRectF r = capsule(text);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.75f));
        p.setFont(font());
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, text);
    }

private:
    GEQFaceEditor& editor_;
};

// ---- GEQFaceEditor ------------------------------------------------------------

GEQFaceEditor::GEQFaceEditor(MixerModel& model, Options options, QWidget* parent, MeterHub* hub, const Clock* clock)
    : QWidget(parent), model_(&model), options_(std::move(options)), face_(new GEQFace(this, hub, clock)),
      tracker_(this, [this] { refresh(); })
{
    // halves in GEQArt has just two rows, so no more banks can be laid out.
    options_.banks = std::clamp(options_.banks, 1, 2);
    const QStringList& names = FXTable::geqBands();
    for (int b = 0; b < options_.banks; ++b) {
        // Areas are stored bank by bank, 31 bands and then the master if there is one: bank 1's
        // first band is index 32 with masters and 31 without.
        for (int i = 0; i < 31; ++i) {
            const QString name = i < names.size() ? names[i] : QString::number(i + 1);
            hits_.push_back(new GEQHitArea(model, *this, options_.band ? options_.band(b, i) : QString(),
                                           name + QStringLiteral(" Hz"), this));
        }
        if (options_.master) {
            QString label = QStringLiteral("LEVEL");
            if (options_.banks > 1)
                label += b == 0 ? QStringLiteral(" A") : QStringLiteral(" B");
            hits_.push_back(new GEQHitArea(model, *this, options_.master(b), label, this));
        }
    }
    bubble_ = new Bubble(*this);
    applyFace();
    refresh();
}

GEQFaceEditor::~GEQFaceEditor() = default;

// Starts from the face's present fields so that its values survive a change of title, colour,
// highlight or meter.
void GEQFaceEditor::applyFace()
{
    GEQFace::Fields f = face_->fields();
    f.banks = options_.banks;
    f.title = options_.title;
    f.accent = options_.accent;
    f.master = bool(options_.master);
    f.highlight = options_.highlight;
    f.meter = options_.meter;
    face_->set(f);
}

void GEQFaceEditor::setHighlight(const QSet<int>& highlight)
{
    options_.highlight = highlight;
    applyFace();
}

void GEQFaceEditor::setLook(const QString& title, const QColor& accent)
{
    options_.title = title;
    options_.accent = accent;
    applyFace();
}

void GEQFaceEditor::setMeter(const GEQFace::Meter& meter)
{
    options_.meter = meter;
    applyFace();
}

GEQValues GEQFaceEditor::vals()
{
    // Holds 32 slots a bank, unlike hits_, so bank 1's band 0 is slot 32 even without masters.
    GEQValues out(size_t(options_.banks) * 32);
    if (!model_)
        return out;
    MixerModel& m = *model_;
    for (size_t n = 0; n < out.size(); ++n) {
        const int bank = int(n / 32);
        const int slot = int(n % 32);
        QString address;
        if (slot < 31 && options_.band)
            address = options_.band(bank, slot);
        else if (slot == 31 && options_.master)
            address = options_.master(bank);
        if (address.isEmpty())
            continue;
        const ParamBox::Value& v = m.box(address).v();
        // A value that is no float counts as 0, the bottom of the travel, whereas a missing one
        // stays none.
        if (v)
            out[n] = v->asFloat() ? double(*v->asFloat()) : 0.0;
    }
    return out;
}

void GEQFaceEditor::refresh()
{
    // The scope has to enclose vals, since its box reads are what the tracker watches to run this
    // again.
    ObservationScope scope(tracker_);
    face_->setValues(vals());
}

GEQHitArea* GEQFaceEditor::hit(const QString& address) const
{
    for (GEQHitArea* h : hits_) {
        if (h->address() == address)
            return h;
    }
    return nullptr;
}

void GEQFaceEditor::setActive(const std::optional<QString>& address)
{
    if (address == active_)
        return;
    active_ = address;
    // active_ is a plain field the bubble's tracker cannot see, so the repaint is asked for here.
    bubble_->update();
}

QString GEQFaceEditor::bubbleText() const
{
    if (!active_ || !model_ || !model_->known(*active_))
        return {};
    const ParamBox::Value& v = model_->box(*active_).v();
    const double f = v && v->asFloat() ? double(*v->asFloat()) : 0;
    return geqDBText(true, f) + QStringLiteral(" dB");
}

QRectF GEQFaceEditor::bubbleRect() const
{
    const QString text = bubbleText();
    return text.isEmpty() ? QRectF() : bubble_->capsule(text);
}

void GEQFaceEditor::resizeEvent(QResizeEvent*)
{
    face_->setGeometry(rect());
    bubble_->setGeometry(rect());
    place();
}

void GEQFaceEditor::place()
{
    const GEQArt::Layout l = GEQArt::Layout::fit(size(), options_.banks);
    const GEQArt::Travel t = l.travel(0);
    const double span = t.bottom - t.top;
    size_t n = 0;
    for (int b = 0; b < options_.banks; ++b) {
        for (int i = 0; i < 31 && n < hits_.size(); ++i, ++n) {
            hits_[n]->setGeometry(tiled(l.bandHit(b, i)));
            hits_[n]->setSpan(span);
        }
        if (options_.master && n < hits_.size()) {
            // The knob's area is a square of 140 art pixels, 70 points at k = 0.5. Its drag is a
            // fifth longer than a fader's, so the same movement changes the value less.
            const double s = 112 * 1.25 * l.k;
            const QPointF c = l.knobCentre(b);
            hits_[n]->setGeometry(tiled(QRectF(c.x() - s / 2, c.y() - s / 2, s, s)));
            hits_[n]->setSpan(1.2 * span);
            ++n;
        }
    }
    bubble_->raise();
}
