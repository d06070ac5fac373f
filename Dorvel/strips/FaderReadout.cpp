/*
 * Paints a fader's level as text in a small box and lets it be typed over. paintEvent() reads the
 * value inside the observation scope, so the box follows the address it shows. A double-click
 * leads from tapped() to startEditing(), which lays an EntryField over the box; its commit
 * callback runs commit(), where the text is parsed and either written or refused with a tip.
 * field_ doubles as the editing state, so it has to be cleared when the entry ends.
 */
#include "strips/FaderReadout.h"

#include "controls/EditRefusalTip.h"

#include "console/Human.h"
#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/EntryField.h"
#include "controls/ReadoutText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"

#include <QPainter>

#include <cmath>

namespace {

QFont readoutFont()
{
    return ControlFonts::font(13, QFont::DemiBold, true);
}

QColor white(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

FaderReadout::FaderReadout(MixerModel& model, QWidget* parent)
    : ValueControl(model, parent), color_(QColor::fromRgbF(0.92f, 0.92f, 0.92f))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(boxHeight);
}

void FaderReadout::setAddress(std::optional<QString> address)
{
    if (address_ == address)
        return;
    address_ = std::move(address);
    // Without an address commit() has nowhere to write, so an open field is finished here.
    if (field_ && !address_)
        field_->finish(false);
    update();
}

void FaderReadout::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void FaderReadout::setSwitchedOff(bool off)
{
    if (switchedOff_ == off)
        return;
    switchedOff_ = off;
    update();
}

QString FaderReadout::levelText(double position)
{
    // The one fader text of the program, with the closed fader as the
    // readout's font writes it.
    QString text = Law::faderText(Law::faderDB(position));
    text.replace(QStringLiteral("-\u221E"), QStringLiteral("-oo"));
    return text;
}

QString FaderReadout::shownText()
{
    if (!address_)
        return QString();
    if (!known(*address_))
        return L10n::text(QStringLiteral("대기"));
    return levelText(valueOf(*address_));
}

void FaderReadout::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker());
    // The text is fetched even while the field covers the box, which keeps the value among the
    // observed reads during an edit.
    const QString text = shownText();
    QString tip = address_ ? L10n::text(QStringLiteral("두 번 눌러 dB 입력 (예: -6, +3, -inf)")) : QString();
    if (address_ && switchedOff_)
        tip = L10n::text(QStringLiteral("센드 꺼짐")) + QStringLiteral(" · ") + tip;
    if (toolTip() != tip)
        setToolTip(tip);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), height());
    p.fillRect(box, white(editing() ? 0.05 : 0.11));
    p.setPen(QPen(editing() ? Theme::accent : white(0.24), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen squarely on the outermost pixels instead of across
    // the widget's edge.
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    if (editing())
        return;
    p.setPen(switchedOff_ ? Theme::dim : color_);
    ReadoutText::draw(p, box, text, readoutFont());
}

void FaderReadout::tapped(int clickCount)
{
    // The owner's callback may delete this box, so self is checked before any member is touched
    // again.
    const QPointer<FaderReadout> self(this);
    if (onTap_)
        onTap_();
    if (!self || clickCount < 2 || !address_ || !known(*address_) || editing())
        return;
    // While the console cannot take the value the field would only mislead.
    if (model() && EditRefusalTip::tell(this, *model()))
        return;
    startEditing();
}

void FaderReadout::startEditing()
{
    EntryField::Options options;
    options.font = readoutFont();
    options.color = Qt::white;
    options.alignment = Qt::AlignCenter;
    options.commit = [this](const QString& text) { commit(text); };
    options.ended = [this] {
        if (EntryField* f = field_.data()) {
            // field_ is cleared before the field is hidden: hiding can take the focus away and end
            // the entry once more, and that second call then finds nothing to do. deleteLater() is
            // used because this callback can be running inside the field's own code.
            field_.clear();
            f->hide();
            f->deleteLater();
        }
        update();
    };
    field_ = new EntryField(shownText(), options, this);
    placeField();
    field_->show();
    update();
}

void FaderReadout::placeField()
{
    // Three pixels stay free on each side, so a 56-pixel box holds a 50-pixel field; below 6
    // pixels the width stops at 0.
    if (field_)
        field_->setGeometry(3, 0, std::max(0, width() - 6), height());
}

void FaderReadout::resizeEvent(QResizeEvent* event)
{
    ValueControl::resizeEvent(event);
    placeField();
}

void FaderReadout::commit(const QString& text)
{
    MixerModel* m = model();
    if (!m || !address_)
        return;
    // A text that names no value the fader can hold leaves it as it was and
    // says why under the box.
    const Human::Typed typed = Human::typed(*address_, text, m->profile());
    if (typed.position)
        writeNow(*address_, *typed.position);
    else if (typed.error)
        EditRefusalTip::refuseTyped(this, *typed.error);
}
