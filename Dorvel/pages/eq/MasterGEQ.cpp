/*
 * Builds the graphic EQ card for one strip, keeps its title and highlights current, and runs the
 * two-click reset. refresh runs at the end of construction, on two feedback signals and as the
 * tracker's callback, and each time it works out the whole look again. The reset moves between
 * idle and armed through armed_; showArmed must follow each change so the key shows it. The strip
 * is set at construction and stays the same for the card's life.
 */
#include "pages/eq/MasterGEQ.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/geq/GEQFaceEditor.h"
#include "feedback/FeedbackCore.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/eq/EQControls.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel* masterGEQLabel(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlFonts::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QString modeAddress(const Strip& strip)
{
    return strip.base() + QStringLiteral("/eq/mode");
}

} // namespace

MasterGEQ::MasterGEQ(MixerModel& model, FeedbackCore& feedback, const Strip& strip, QWidget* parent, MeterHub* hub,
                     const Clock* clock)
    : QWidget(parent), model_(&model), feedback_(feedback), strip_(strip), tracker_(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("MasterGEQ"));
    // The card is the timer's context object, so a pending call is dropped when the card is
    // destroyed. Seconds are rounded to whole milliseconds: 2.5 becomes 2500.
    schedule_ = [this](double seconds, std::function<void()> work) {
        QTimer::singleShot(int(std::lround(seconds * 1000)), this, std::move(work));
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(12, this);
    outer->addWidget(card);
    QVBoxLayout* column = card->column();
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(masterGEQLabel(QStringLiteral("Graphic EQ"), 13, QFont::DemiBold, Theme::text, card));
    name_ = masterGEQLabel(QString(), 12, QFont::Medium, Theme::dim, card);
    row->addWidget(name_);
    pending_ = masterGEQLabel(L10n::text(QStringLiteral("믹서 EQ 모드(PEQ / GEQ) 읽기 전")), 10, QFont::Normal,
                              Theme::faint, card);
    row->addWidget(pending_);
    row->addWidget(masterGEQLabel(L10n::text(QStringLiteral("끌기 · 스크롤 · 두 번 = 0")), 10, QFont::Normal,
                                  Theme::faint, card));
    row->addStretch(1);
    // The key asks for armed_ through this function, so it holds no state of its own and has to be
    // repainted when armed_ changes.
    key_ = new EQKey(
        L10n::text(QStringLiteral("모두 0")), [this] { return armed_; }, Theme::mute, [] { return true; },
        [this] { reset(); }, card);
    // The text switches between two wordings; a fixed width keeps the row from shifting when it
    // does.
    key_->setFixedWidth(76);
    row->addWidget(key_);
    column->addLayout(row);

    GEQFaceEditor::Options o;
    o.banks = 1;
    // The band function captures a copy of the strip, so it does not depend on the card. With a
    // single bank it can ignore the bank number.
    const Strip s = strip_;
    o.band = [s](int, int band) { return XR18::geq(s, band); };
    o.meter = GEQFaceMeter::strip(strip_);
    editor_ = new GEQFaceEditor(model, o, card, hub, clock);
    editor_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(editor_, 1);

    connect(&feedback_, &FeedbackCore::targetChanged, this, &MasterGEQ::refresh);
    connect(&feedback_, &FeedbackCore::geqCutsChanged, this, &MasterGEQ::refresh);
    // Must come last: refresh uses the labels and the editor made above.
    refresh();
}

MasterGEQ::~MasterGEQ() = default;

void MasterGEQ::refresh()
{
    // The pointer clears itself when the model is destroyed; the card then keeps its last look.
    if (!model_)
        return;
    MixerModel& m = *model_;
    ObservationScope scope(tracker_);
    QSet<int> cuts;
    // The cuts belong to the feedback target. For any other strip the set stays empty, and passing
    // it on below clears earlier highlights.
    if (feedback_.target() == strip_) {
        for (const auto& [band, cut] : feedback_.geqCuts())
            cuts.insert(band);
    }
    const QString mode = modeAddress(strip_);
    const bool reported = m.known(mode);
    const ParamBox::Value& v = m.box(mode).v();
    // Only a reported integer 2 gives the TRUEQ title and the orange accent. A mode not yet read,
    // or any other value, gives the graphic title and the blue one.
    const bool teq = reported && v && v->asInt() == std::optional<int64_t>(2);
    QString name = m.displayName(strip_);
    if (name.isEmpty())
        name = m.profile().label(strip_);
    name_->setText(name);
    pending_->setVisible(!reported);
    const QString title = (teq ? QStringLiteral("TRUEQ · ") : QStringLiteral("GRAPHIC EQ · ")) + name.toUpper();
    const QColor accent = teq ? QColor::fromRgbF(1.0f, 0.7f, 0.35f) : QColor::fromRgbF(0.55f, 0.85f, 1.0f);
    editor_->setLook(title, accent);
    editor_->setHighlight(cuts);
}

void MasterGEQ::reset()
{
    // Neither armed nor written while the console cannot take the bands.
    if (model_ && EditRefusalTip::tell(key_, *model_)) {
        // A refusal also drops an earlier arming, so the next accepted click arms again instead of
        // writing.
        armed_ = false;
        showArmed();
        return;
    }
    if (!armed_) {
        armed_ = true;
        showArmed();
        // Every arming disarms 2.5 s after itself, whatever happened since.
        QPointer<MasterGEQ> self(this);
        schedule_(2.5, [self] {
            if (!self)
                return;
            self->armed_ = false;
            self->showArmed();
        });
        return;
    }
    if (model_) {
        // Every band gets its own manual write. 0.5 is the middle of the 0 to 1 position range,
        // which is 0 dB.
        for (int band = 0; band < XR18::geqBandCount; ++band)
            model_->manualWrite(XR18::geq(strip_, band), OSC::Arg::f(0.5f));
    }
    armed_ = false;
    showArmed();
}

void MasterGEQ::showArmed()
{
    // The text and the state the key reads change together, so the repaint is requested here for
    // both.
    key_->setText(armed_ ? L10n::text(QStringLiteral("한 번 더")) : L10n::text(QStringLiteral("모두 0")));
    key_->update();
}
