/*
 * Lays out a strip's gate controls as columns in one row, with widths worked out from the fitted
 * sizes. The constructor starts the rebuild; DynPage supplies the fitting and the row helpers, and
 * this class answers which strips have the stage, how wide a row must be and what goes in it. Each
 * control is bound to an address under the strip's gate path, and buildRow() stores the pointers
 * the accessors return.
 */
#include "pages/gate/GatePage.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "pages/dynamics/ChoiceRadios.h"
#include "pages/dynamics/DynColumn.h"
#include "pages/dynamics/DynHeader.h"
#include "pages/dynamics/DynPresets.h"
#include "pages/dynamics/DynText.h"
#include "pages/dynamics/DynTitle.h"
#include "pages/dynamics/EnvelopeGraph.h"
#include "pages/dynamics/GRMeter.h"
#include "pages/dynamics/OnAndPresets.h"
#include "pages/dynamics/SideChainColumn.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/dynamics/TimeBars.h"
#include "pages/dynamics/TransferGraph.h"
#include "pages/dynamics/VBar.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

GatePage::GatePage(MixerModel& model, const Strip& strip, QWidget* parent, MeterHub* hub)
    : DynPage(model, strip, hub, parent)
{
    setObjectName(QStringLiteral("GatePage"));
    // Called here and not in the base constructor, where the overrides of this class would not yet
    // be reached.
    rebuild();
}

// Width of the row for a graph size g and a bar column col. The first two max terms repeat
// gainWidth and envelopeWidth in buildRow(), so they must change together. With g = 100 and col =
// 40 it is 112 + 210 + 136 + 236 = 694.
double GatePage::need(double g, double col)
{
    return 112 + std::max(g + 110, 2 * col + 104) + std::max(1.3 * g, 3 * col + 16)
        + std::max({ 236.0, 1.3 * g, 2 * col + 18 });
}

DynPage::Fit GatePage::fit(const QSizeF& given)
{
    return DynPage::fit(given, designWidth, &need);
}

QString GatePage::rangeText(double x)
{
    // Positions outside 0 to 1 are held at the ends, and NaN falls to 0. So 0 reads 3.0 dB, 0.5
    // reads 31.5 dB and 1 reads 60.0 dB.
    const double c = x > 0 ? std::min(x, 1.0) : 0.0;
    return QString::number(3 + 57 * c, 'f', 1) + QStringLiteral(" dB");
}

bool GatePage::hasStage(const Strip& strip) const
{
    return strip.is(Strip::Kind::ch);
}

QString GatePage::placeholderText() const
{
    return L10n::text(QStringLiteral("게이트는 채널 1~{0} 에만 있습니다"), model().profile().channels);
}

QWidget* GatePage::buildRow(const Fit& fit)
{
    MixerModel& m = model();
    const Strip s = strip();
    const QString base = s.base();
    const QString P = base + QStringLiteral("/gate/");
    const double g = fit.size.g, b = fit.size.b, col = fit.size.col;

    const Row row = openRow(fit, QStringLiteral("Noise Gate"), P, gateTint, DynPresets::gate());
    presets_ = row.presets;

    // Gain: the curve and the modes over the threshold, reduction and range.
    const double gainWidth = std::max(g + 110, 2 * col + 104);
    // The g + 110 matches the line below: the graph, a gap of 14 and the 96-wide mode box.
    auto* header = new DynHeader({ { QStringLiteral("Gain"), 0, g, true }, { QStringLiteral("Mode"), g + 18, 96, false } },
                                 g + 110);
    auto* top = new QWidget;
    QHBoxLayout* topLine = innerLine(top, 14);
    transfer_ = addTransfer(topLine, true, g);
    QStringList labels;
    for (const QString& mode : XR18::gateModes())
        labels << GatePageModeLabel::of(mode);
    modes_ = new ChoiceRadios(m, P + QStringLiteral("mode"), labels, gateTint);
    modes_->stretchTo(g);
    // The box holds the radios without a layout, so they keep the size stretchTo() gave them while
    // the box takes a fixed place in the line.
    auto* modesBox = new QWidget;
    modesBox->setFixedSize(96, int(g));
    modes_->setParent(modesBox);
    topLine->addWidget(modesBox, 0, Qt::AlignTop);

    auto* bars = new QWidget;
    QHBoxLayout* barLine = innerLine(bars, 6);
    threshold_ = addThreshold(barLine, P, -80, gateTint, fit.size);
    reduction_ = new GRMeter({ s, true, 60, 10, gateTint, b }, nullptr, hub());
    barLine->addWidget(reduction_, 0, Qt::AlignTop);
    VBar::Options range;
    range.address = P + QStringLiteral("range");
    range.title = QStringLiteral("Range");
    range.tint = gateTint;
    range.col = col;
    range.height = b;
    range.reset = 1.0;
    // The inverse of rangeText(): 30 dB sits at 27 / 57, about 0.47. The loop stops at 10, so the
    // bottom mark of 3 is added by hand.
    for (int db = 60; db >= 10; db -= 10)
        range.scale.emplace_back(QString::number(db), std::clamp((db - 3) / 57.0, 0.0, 1.0));
    range.scale.emplace_back(QStringLiteral("3"), 0.0);
    range.text = &rangeText;
    range_ = new VBar(m, std::move(range));
    barLine->addWidget(range_, 0, Qt::AlignTop);
    row.add(new DynColumn(gainWidth, header, top, bars));
    row.gap();

    // Envelope: the picture over the three times.
    const double envelopeWidth = std::max(1.3 * g, 3 * col + 16);
    auto* envelope = new EnvelopeGraph(m, P, gateTint);
    envelope->setFixedSize(int(std::round(envelopeWidth)), int(g));
    auto* times = new TimeBars(m, { P, gateTint, col, b, 1, 502, 983 });
    row.add(new DynColumn(envelopeWidth, new DynTitle(QStringLiteral("Gain Envelope")), envelope, times));
    row.gap();

    side_ = closeRow(row, P, gateTint, fit);
    return row.widget;
}
