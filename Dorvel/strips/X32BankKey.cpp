#include "strips/X32BankKey.h"

#include "controls/shared/FaceText.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "model/BankScroll.h"
#include "look/TestMark.h"

#include <QPainter>

#include <cmath>

namespace {

// A plain button dims while it is held.
constexpr qreal pressedOpacity = 0.75;
constexpr qreal minTextScale = 0.7;
// Titles are digits and Latin capitals: set solid, so a two-line title
// keeps a legible size on the short keys of a low window.
constexpr qreal linePitch = 1.05;
const QColor litInk = QColor::fromRgbF(0, 0, 0, 0.85f);

} // namespace

X32BankKey::X32BankKey(MixerModel& model, X32Bank bank, bool shortTitle, QWidget* parent)
    : QAbstractButton(parent), model_(&model), bank_(bank), tracker_(this, [this] { update(); })
{
    setText(title(bank_, shortTitle));
    setAccessibleName(text());
    // In the language of the moment: the column builds its keys anew when it changes.
    setToolTip(bank_.help());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    TestMark::set(this, { QStringLiteral("channel-bank:") + bank_.file() });
    connect(this, &QAbstractButton::clicked, this, &X32BankKey::press);
}

QString X32BankKey::title(const X32Bank& bank, bool shortTitle)
{
    QString t = bank.title();
    if (shortTitle)
        t.replace(QStringLiteral("User "), QStringLiteral("U"));
    return t;
}

qreal X32BankKey::fontSize() const
{
    return bank_.hasNumber() ? 12 : 12.5;
}

bool X32BankKey::lit()
{
    return model_ && !model_->workspaceBank() && model_->bank() == bank_;
}

void X32BankKey::press()
{
    if (!model_)
        return;
    model_->setWorkspaceBank(false);
    model_->setBank(bank_);
    // The setters reset only on a change; the key always starts the row over.
    BankScroll::shared().reset();
}

QSize X32BankKey::sizeHint() const
{
    const QFont font = FaceText::font(fontSize(), QFont::Bold);
    qreal w = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        w = std::max(w, FaceText::width(font, line));
    return QSize(int(std::ceil(w)) + 8, 28);
}

QSize X32BankKey::minimumSizeHint() const
{
    return QSize(20, 18);
}

void X32BankKey::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const bool on = lit();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(pressedOpacity);
    const QRectF r = QRectF(rect());
    FaceText::frame(p, r, radius, on ? Theme::accent : Theme::raised, on ? QColor(Qt::transparent) : Theme::edge);
    FaceText::drawFittedLines(p, r.adjusted(3, 1, -3, -1), text(), FaceText::font(fontSize(), QFont::Bold),
                              on ? litInk : Theme::text, minTextScale, 2, linePitch * fontSize());
    if (hasFocus())
        FaceText::focusRing(p, r, radius);
}

