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
    rebuild();
}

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

    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(0);
    const auto gap = [line] { line->addSpacerItem(new QSpacerItem(16, 0, QSizePolicy::Expanding, QSizePolicy::Minimum)); };

    std::vector<OnAndPresets::Preset> presets;
    for (const DynPresets::Gate& preset : DynPresets::gate())
        presets.push_back({ preset.name, preset.help(), [&m, s, preset] { DynPresets::apply(preset, s, m); } });
    presets_ = new OnAndPresets(m, s, QStringLiteral("Noise Gate"), P + QStringLiteral("on"), gateTint, presets);
    presets_->setFixedHeight(int(std::round(fit.content.height() - 16)));
    line->addWidget(presets_, 0, Qt::AlignTop);
    gap();

    // Gain: the curve and the modes over the threshold, reduction and range.
    const double gainWidth = std::max(g + 110, 2 * col + 104);
    auto* header = new DynHeader({ { QStringLiteral("Gain"), 0, g, true }, { QStringLiteral("Mode"), g + 18, 96, false } },
                                 g + 110);
    auto* top = new QWidget;
    auto* topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(0, 0, 0, 0);
    topLine->setSpacing(14);
    transfer_ = new TransferGraph(m, s, true, nullptr, hub());
    transfer_->setFixedSize(int(g), int(g));
    topLine->addWidget(transfer_, 0, Qt::AlignTop);
    QStringList labels;
    for (const QString& mode : XR18::gateModes())
        labels << GatePageModeLabel::of(mode);
    modes_ = new ChoiceRadios(m, P + QStringLiteral("mode"), labels, gateTint);
    modes_->stretchTo(g);
    auto* modesBox = new QWidget;
    modesBox->setFixedSize(96, int(g));
    modes_->setParent(modesBox);
    topLine->addWidget(modesBox, 0, Qt::AlignTop);

    auto* bars = new QWidget;
    auto* barLine = new QHBoxLayout(bars);
    barLine->setContentsMargins(0, 0, 0, 0);
    barLine->setSpacing(6);
    threshold_ = new ThresholdFader(m, { s, P + QStringLiteral("thr"), -80, gateTint, col, b }, nullptr, hub());
    barLine->addWidget(threshold_, 0, Qt::AlignTop);
    reduction_ = new GRMeter({ s, true, 60, 10, gateTint, b }, nullptr, hub());
    barLine->addWidget(reduction_, 0, Qt::AlignTop);
    VBar::Options range;
    range.address = P + QStringLiteral("range");
    range.title = QStringLiteral("Range");
    range.tint = gateTint;
    range.col = col;
    range.height = b;
    range.reset = 1.0;
    for (int db = 60; db >= 10; db -= 10)
        range.scale.emplace_back(QString::number(db), std::clamp((db - 3) / 57.0, 0.0, 1.0));
    range.scale.emplace_back(QStringLiteral("3"), 0.0);
    range.text = &rangeText;
    range_ = new VBar(m, std::move(range));
    barLine->addWidget(range_, 0, Qt::AlignTop);
    line->addWidget(new DynColumn(gainWidth, header, top, bars), 0, Qt::AlignTop);
    gap();

    // Envelope: the picture over the three times.
    const double envelopeWidth = std::max(1.3 * g, 3 * col + 16);
    auto* envelope = new EnvelopeGraph(m, P, gateTint);
    envelope->setFixedSize(int(std::round(envelopeWidth)), int(g));
    auto* times = new TimeBars(m, { P, gateTint, col, b, 1, 502, 983 });
    line->addWidget(new DynColumn(envelopeWidth, new DynTitle(QStringLiteral("Gain Envelope")), envelope, times), 0,
                    Qt::AlignTop);
    gap();

    side_ = new SideChainColumn(m, P, gateTint, fit.size);
    line->addWidget(side_, 0, Qt::AlignTop);
    return row;
}
