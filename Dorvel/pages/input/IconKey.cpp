/*
 * Draws a labelled on/off row: a small lamp key at the left and the label painted beside it. The
 * key's observation scope hands refresh() back to the row, which reads the address from the model,
 * stores known_ and lit_, and pushes the result to the lamp. The row's dimming and its label
 * colour follow from known_ at the next paint.
 */
#include "pages/input/IconKey.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/input/InKey.h"
#include "pages/input/InLamp.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int iconKeyW = 46;
constexpr int iconKeyH = 36;
constexpr int iconKeyGap = 12;
constexpr double iconLabelSize = 16;
} // namespace

// The key part of an IconKey; the row reads the state.
class IconKeyFace : public InKey {
public:
    IconKeyFace(IconKey* row, const QColor& color) : InKey(color, QSize(iconKeyW, iconKeyH), row), row_(row) {}

protected:
    void refresh() override { row_->refresh(); }

private:
    IconKey* row_;
};

IconKey::IconKey(MixerModel& model, QString label, std::optional<QString> address, const QColor& color, QString help,
                 Icon icon, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , label_(std::move(label))
    , address_(std::move(address))
    , color_(color)
    , icon_(std::move(icon))
    , key_(new IconKeyFace(this, color))
{
    setToolTip(help);
    // Model and address are tested at click time, because the model may be gone by then and a row
    // may have no address. A refused toggle is reported at the key.
    connect(key_, &QAbstractButton::clicked, this, [this] {
        if (model_ && address_ && !model_->toggle(*address_))
            EditRefusalTip::tell(key_, *model_);
    });
    // The first reading waits until here because refresh() goes through key_, which is not yet set
    // while the face itself is being constructed.
    key_->refreshNow();
}

void IconKey::refresh()
{
    bool known = false;
    bool lit = false;
    if (model_ && address_) {
        known = model_->known(*address_);
        if (const ParamBox::Value& v = model_->box(*address_).v()) {
            if (const std::optional<int64_t> n = v->asInt())
                lit = *n != 0;
        }
    }
    known_ = known;
    lit_ = lit;
    key_->setEnabled(known);
    InLamp* lamp = key_->lamp();
    lamp->setLit(lit);
    lamp->setOpacity(rowOpacity());
    const QColor ink = InLamp::ink(lit, color_);
    lamp->setInk([ink, icon = icon_](QPainter& p, const QRectF& r) {
        if (icon)
            icon(p, r, ink);
    });
    // The label is painted by the row, not by the key, so the row needs a repaint of its own.
    update();
}

QSize IconKey::sizeHint() const
{
    const QFontMetricsF fm(ControlFonts::font(iconLabelSize, QFont::Medium));
    return QSize(iconKeyW + iconKeyGap + int(std::ceil(fm.horizontalAdvance(label_))) + 2, iconKeyH);
}

void IconKey::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    key_->move(0, (height() - iconKeyH) / 2);
}

void IconKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(rowOpacity());
    QFont font = ControlFonts::font(iconLabelSize, QFont::Medium);
    const QRectF box(iconKeyW + iconKeyGap, 0, std::max(0, width() - iconKeyW - iconKeyGap), height());
    const double wide = QFontMetricsF(font).horizontalAdvance(label_);
    // Shrinks a long label to 80 % at the least: 100 wide in a box of 90 gives 0.9, in a box of 60
    // it stops at 0.8.
    if (wide > box.width() && wide > 0)
        font.setPointSizeF(font.pointSizeF() * std::max(0.8, box.width() / wide));
    p.setFont(font);
    QColor ink = known_ ? Theme::text : Theme::faint;
    if (known_)
        ink.setAlphaF(ink.alphaF() * 0.88f);
    p.setPen(ink);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label_);
}
