/*
 * Lays out two cards of controls, each tied through the model to one address under /config/solo.
 * The tab keeps no values and handles no changes itself: the constructor builds everything once
 * and the controls do the rest. The static text functions are handed to the knobs, which use them
 * to show a normalised value in dB.
 */
#include "setup/MonitorTab.h"

#include "console/Law.h"
#include "controls/Card.h"
#include "controls/Knob.h"
#include "controls/SectionTitle.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "setup/PrefChoice.h"
#include "setup/PrefMenu.h"
#include "setup/PrefToggle.h"
#include "tools/ToolLayout.h"
#include "xair/SoloConfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The fixed caption width makes the controls of the left card start at the same x, whatever the
// length of their captions.
QWidget* monitorTabRow(const QString& label, QWidget* control)
{
    QLabel* caption = ToolLayout::label(label, 12.5, QFont::DemiBold, Theme::text);
    caption->setFixedWidth(120);
    return ToolLayout::row({ caption, control }, 6);
}

// Takes the sign from the formatted digits: 6 with one decimal gives "+6.0", -7.5 gives "-7.5",
// and zero gets a plus as well.
QString monitorTabSigned(double value, int decimals)
{
    const QString digits = QString::number(value, 'f', decimals);
    return digits.startsWith(QLatin1Char('-')) ? digits : QStringLiteral("+") + digits;
}

} // namespace

MonitorTab::MonitorTab(MixerModel& model, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MonitorTab"));
    auto* cards = new QHBoxLayout(this);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    auto* left = new Card(16, this);
    left->setObjectName(QStringLiteral("MonitorSettingsCard"));
    left->setFixedWidth(440);
    left->column()->setSpacing(16);
    auto* right = new Card(16, this);
    right->setObjectName(QStringLiteral("MonitorLevelCard"));
    right->column()->setSpacing(16);
    cards->addWidget(left, 0);
    cards->addWidget(right, 1);

    left->column()->addWidget(new SectionTitle(QStringLiteral("Monitor Settings")));
    left->column()->addWidget(monitorTabRow(QStringLiteral("Monitor Source"),
                                            new PrefMenu(model, QStringLiteral("/config/solo/source"),
                                                         SoloConfig::sources(), 180)));
    // Both solo rows offer the same two names but use separate addresses, so channels can be on
    // PFL while buses are on AFL.
    const QStringList modes { QStringLiteral("PFL"), QStringLiteral("AFL") };
    left->column()->addWidget(monitorTabRow(
        QStringLiteral("Channel Solo"),
        ToolLayout::fixedWidth(new PrefChoice(model, QStringLiteral("/config/solo/chmode"), modes), 180)));
    left->column()->addWidget(monitorTabRow(
        QStringLiteral("Bus Solo"),
        ToolLayout::fixedWidth(new PrefChoice(model, QStringLiteral("/config/solo/busmode"), modes), 180)));
    QWidget* toggles = ToolLayout::row(
        { new PrefToggle(model, QStringLiteral("PFL-Dim"), QStringLiteral("/config/solo/dimpfl"), LitKey::amber),
          new PrefToggle(model, QStringLiteral("Mono"), QStringLiteral("/config/solo/mono"), LitKey::amber) },
        6, false, true);
    toggles->setFixedWidth(310);
    left->column()->addWidget(toggles);
    left->column()->addStretch(1);

    right->column()->addWidget(new SectionTitle(QStringLiteral("Level")));
    // One row per knob. An empty `reset` means the knob is given no reset value, and `format` is a
    // plain function pointer, so only a static or free function fits.
    struct Spec {
        const char* title;
        const char* address;
        std::optional<double> reset;
        QString (*format)(double);
    };
    // Both reset values stand for 0 dB: the level asks the fader law for that position, and the
    // trim's 0.6 comes from 0.6 * 30 - 18 = 0. A change to the formula in sourceTrimText() needs a
    // new reset value here.
    const Spec specs[] = {
        { "Level", "/config/solo/level", Law::faderValue(0), &MonitorTab::levelText },
        { "Source Trim", "/config/solo/sourcetrim", 0.6, &MonitorTab::sourceTrimText },
        { "Dim Gain", "/config/solo/dimatt", std::nullopt, &MonitorTab::dimGainText },
    };
    QList<QWidget*> knobs;
    for (const Spec& s : specs) {
        // The fade function runs after this loop has ended, so it captures its own copy of the
        // address. It gives 0.45 while the model has no value for that address and 1.0 once it
        // has.
        const QString address = QString::fromLatin1(s.address);
        auto* knob = new Knob(model, address,
                              Knob::Options { QString::fromLatin1(s.title), Theme::accent, 64, s.reset, s.format });
        // Dimmed once more on top of the knob's own dimming.
        ToolLayout::fade(knob, [m = &model, address] { return m->known(address) ? 1.0 : 0.45; });
        knobs << knob;
    }
    right->column()->addWidget(ToolLayout::row(knobs, 26, true, true));
    QLabel* caption = ToolLayout::label(L10n::text(QStringLiteral("Utility 창의 솔로 · 모니터와 같은 값")), 12,
                                        QFont::Normal, Theme::detail::white(0.55));
    // The tooltip joins three separately translated parts, and the spaces that end the first two
    // keep them apart. The source names come from the same list as the menu, so the two agree.
    caption->setToolTip(L10n::text(QStringLiteral("솔로 노드 /config/solo/… : level · source · sourcetrim · chmode · "
                                                  "busmode · dimatt · dim · mono · dimpfl. "))
                        + L10n::text(QStringLiteral("모니터 소스: {0}. "), SoloConfig::sources().join(QStringLiteral(", ")))
                        + L10n::text(QStringLiteral("Source Trim −18 … +12 dB · Dim −40 … 0 dB — Utility 창의 솔로 · "
                                                    "모니터와 같은 값")));
    right->column()->addWidget(caption);
    right->column()->addStretch(1);
}

// The curve from position to dB lives in Law, which also supplies the level knob's reset value, so
// text and reset follow one law.
QString MonitorTab::levelText(double v)
{
    return Law::faderText(Law::faderDB(v)) + QStringLiteral(" dB");
}

// Linear: 0 gives "-18.0 dB", 0.6 gives "+0.0 dB" and 1 gives "+12.0 dB".
QString MonitorTab::sourceTrimText(double v)
{
    return monitorTabSigned(v * 30 - 18, 1) + QStringLiteral(" dB");
}

// Linear in whole dB: 0 gives "-40 dB", 0.5 gives "-20 dB" and 1 gives "0 dB". The range ends at
// zero, so no plus sign is needed.
QString MonitorTab::dimGainText(double v)
{
    return QString::number(v * 40 - 40, 'f', 0) + QStringLiteral(" dB");
}
