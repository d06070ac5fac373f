/*
 * Turns the parameters of an FX slot into the fields that a GEQFace child draws. The constructor
 * settles the widget's size from the parameter count and then calls refresh(), which gathers the
 * fields and hands them to the face. Live reads run under the tracker, whose callback is refresh()
 * again, so a changed value leads to a new set of fields.
 */
#include "rack/GEQRackFace.h"

#include "fx/FXTable.h"
#include "model/MixerModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

GEQRackFace::GEQRackFace(MixerModel& m, int slot, FXType type, double height, std::optional<double> maxWidth,
                         std::optional<std::vector<double>> fixed, QWidget* parent)
    : QWidget(parent), m_(&m), slot_(slot), type_(std::move(type)), height_(height), maxWidth_(maxWidth),
      fixed_(std::move(fixed)), face_(new GEQFace(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reads type_, not the argument, which has already been moved from.
    const QSizeF s = size(int(type_.params.size()), height_, maxWidth_);
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
    face_->setGeometry(rect());
    refresh();
}

int GEQRackFace::banks(int count)
{
    return count >= 32 ? count / 32 : 1;
}

double GEQRackFace::aspect(int banks)
{
    return banks >= 2 ? 271.0 / 90.0 : 542.0 / 91.0;
}

QSizeF GEQRackFace::size(int count, double height, std::optional<double> maxWidth)
{
    const double a = aspect(banks(count));
    // The width is the smaller of two limits, and the height follows from it. At height 100, one
    // bank gets 360.3 wide and about 60.5 high, while two banks get 301.1 wide and the full 100.
    double width = std::min(height * 376.5 / 104.5, a * height);
    if (maxWidth)
        width = std::min(width, *maxWidth);
    width = std::max(width, 0.0);
    return QSizeF(width, width / a);
}

QString GEQRackFace::title(const FXType& type)
{
    const bool single = type.params.size() <= 32;
    if (type.id.startsWith(QLatin1String("TEQ")))
        return single ? QStringLiteral("STEREO TRUEQ") : QStringLiteral("DUAL TRUEQ");
    return single ? QStringLiteral("STEREO GRAPHIC EQ") : QStringLiteral("DUAL GRAPHIC EQ");
}

QColor GEQRackFace::accent(const FXType& type)
{
    return type.id.startsWith(QLatin1String("TEQ")) ? QColor::fromRgbF(1.0f, 0.7f, 0.35f)
                                                    : QColor::fromRgbF(0.55f, 0.85f, 1.0f);
}

GEQFace::Fields GEQRackFace::fields() const
{
    const int count = int(type_.params.size());
    GEQFace::Fields f;
    f.banks = banks(count);
    f.values.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        if (fixed_) {
            // Stored lists may be shorter than the parameter list; the gap is filled with 0.5.
            f.values.push_back(size_t(i) < fixed_->size() ? (*fixed_)[size_t(i)] : 0.5);
        } else {
            const QString address = FXTable::par(slot_, i + 1);
            if (m_ && m_->known(address))
                f.values.push_back(m_->f(address));
            else
                f.values.push_back(std::nullopt);
        }
    }
    f.title = title(type_);
    f.accent = accent(type_);
    f.master = true;
    const double own = size(count, height_, maxWidth_).height();
    f.meter = !fixed_ && own >= 30 ? GEQFace::Meter::fx(slot_) : GEQFace::Meter::none();
    return f;
}

QSize GEQRackFace::sizeHint() const
{
    return QWidget::size();
}

void GEQRackFace::refresh()
{
    GEQFace::Fields f;
    {
        // The scope ends before face_->set(), so it covers just the reads made by fields().
        ObservationScope scope(tracker_);
        f = fields();
    }
    face_->set(f);
}
