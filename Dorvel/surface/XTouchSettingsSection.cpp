/*
 * Builds the settings section for the control surface and keeps its texts in line with the
 * controller. Signals for the enabled state, the device and the missing MIDI system all lead to
 * showState(), which reads everything afresh, so their order does not matter. The switch only asks
 * the controller for a change. A change of language rewrites the fixed texts as well as the state
 * line.
 */
#include "surface/XTouchSettingsSection.h"

#include "controls/ControlFonts.h"
#include "controls/shared/SlideSwitch.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"
#include "surface/MidiBackend.h"
#include "surface/XTouchController.h"

#include <QLabel>
#include <QVBoxLayout>

XTouchSettingsSection::XTouchSettingsSection(QWidget* parent) : XTouchSettingsSection(XTouchController::shared(), parent) {}

XTouchSettingsSection::XTouchSettingsSection(XTouchController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), header_(new QLabel), toggle_(new SlideSwitch), device_(new QLabel),
      hint_(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    // Flush with the window's other sections, whose titles start at the
    // form's own margin.
    column->setContentsMargins(0, 0, 0, 0);
    QFont bold = font();
    bold.setBold(true);
    header_->setFont(bold);
    // A fixed name that is not translated, so retitle() leaves it out.
    header_->setText(QStringLiteral("X-Touch"));
    device_->setTextFormat(Qt::PlainText); // a device's name is outside text
    device_->setWordWrap(true);            // the cause of a missing MIDI system can be long
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setFont(ControlFonts::note());
    QPalette palette = hint_->palette();
    palette.setColor(QPalette::WindowText, Theme::dim);
    hint_->setPalette(palette);
    // The labels and the switch are created without a parent; adding them to this widget's layout
    // makes the widget their owner.
    column->addWidget(header_);
    column->addWidget(toggle_, 0, Qt::AlignLeft);
    column->addWidget(device_);
    column->addWidget(hint_);

    retitle();
    showState();
    // The new value is the opposite of the controller's state, not of what the switch shows. The
    // switch itself is set in showState(), when enabledChanged arrives.
    connect(toggle_, &QAbstractButton::clicked, this, [this] { controller_.setEnabled(!controller_.enabled()); });
    connect(&controller_, &XTouchController::enabledChanged, this, &XTouchSettingsSection::showState);
    connect(&controller_, &XTouchController::deviceChanged, this, &XTouchSettingsSection::showState);
    connect(&controller_, &XTouchController::midiMissingChanged, this, &XTouchSettingsSection::showState);
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, [this] {
        retitle();
        // The state line is translated when it is set, so it has to be written again too.
        showState();
    });
}

void XTouchSettingsSection::retitle()
{
    toggle_->setText(L10n::text(QStringLiteral("X-TOUCH COMPACT 쓰기")));
    // Another language can make the text longer or shorter, so the layout has to ask for the size
    // again.
    toggle_->updateGeometry();
    hint_->setText(L10n::text(QStringLiteral("모드·노브·버튼 사용자 지정: 메인 창 Setup → X-Touch")));
}

QString XTouchSettingsSection::missingText(const MidiMissing& missing)
{
    // One sentence a system, in the order they were looked for.
    QStringList sentences;
    // Each system adds at most one sentence, and one that was not looked for adds none. With ALSA
    // absent and the JACK folder locked, the result is two sentences joined by a space; with
    // neither looked for, it is empty.
    switch (missing.alsa) {
    case MidiMissing::Alsa::notLookedFor: break;
    case MidiMissing::Alsa::absent: sentences << L10n::text(QStringLiteral("ALSA 시퀀서가 없습니다.")); break;
    case MidiMissing::Alsa::didNotOpen:
        sentences << L10n::text(QStringLiteral("ALSA 시퀀서가 열리지 않았습니다."));
        break;
    }
    switch (missing.jack) {
    case MidiMissing::Jack::notLookedFor: break;
    case MidiMissing::Jack::absent: sentences << L10n::text(QStringLiteral("JACK 서버가 없습니다.")); break;
    case MidiMissing::Jack::folderLocked:
        sentences << L10n::text(QStringLiteral("{0} 폴더에 쓸 수 없어 JACK 서버를 쓸 수 없습니다."), missing.jackFolder);
        break;
    }
    return sentences.join(QLatin1Char(' '));
}

void XTouchSettingsSection::showState()
{
    toggle_->setOn(controller_.enabled());
    // What is true now, first of all: a bridge switched off looks for no
    // device, and without a MIDI system no cable would help.
    const std::optional<QString>& device = controller_.device();
    const std::optional<MidiMissing>& missing = controller_.midiMissing();
    // The order of the tests matters: the off state hides a device the controller may still
    // report, and a device found hides a missing system. The cable hint is left for when none of
    // these holds.
    if (!controller_.enabled())
        device_->setText(L10n::text(QStringLiteral("꺼짐 — 켜면 X-Touch를 찾습니다")));
    else if (device)
        device_->setText(*device);
    else if (missing)
        device_->setText(L10n::text(QStringLiteral("MIDI 시스템 없음 — {0}"), missingText(*missing)));
    else
        device_->setText(L10n::text(QStringLiteral("기기 없음 — USB 연결을 확인하세요")));
}
