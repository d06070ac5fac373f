// The frame of the X32 configuration page: the choice of body by strip
// kind, the full input layout with its side keys, and the insert column
// with the insert-only body of buses, matrices and the mains.
#include "pages/input/X32ConfigPage.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/NotHere.h"
#include "controls/StripTitle.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/input/BigMenu.h"
#include "pages/input/IconKey.h"
#include "pages/input/InFollow.h"
#include "pages/input/InKey.h"
#include "pages/input/InLamp.h"
#include "pages/input/InPanel.h"
#include "pages/input/InToggleKey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Kind = Strip::Kind;

QColor cfgAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// A letter drawn as a key's icon ("L", "R", "48V", "FX").
IconKey::Icon cfgLetterIcon(const QString& text, double size)
{
    return [text, size](QPainter& p, const QRectF& r, const QColor& ink) {
        p.setFont(ControlFonts::font(size, QFont::Black));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, text);
    };
}

IconKey::Icon cfgSymbolIcon(const QString& symbol, int size)
{
    return [symbol, size](QPainter& p, const QRectF& r, const QColor& ink) {
        const QPixmap pm = Icons::pixmap(symbol, size, ink, p.device() ? p.device()->devicePixelRatioF() : 1.0);
        const QSizeF s(size, size);
        // The source is the pixmap's full pixel rectangle, so the whole symbol fills size by size
        // points whatever its pixel density.
        p.drawPixmap(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), pm, QRectF(pm.rect()));
    };
}

// "FX" over the exchange arrows, the face of an insert on key.
void cfgInsertFace(QPainter& p, const QRectF& r, const QColor& ink)
{
    const QFont fx = ControlFonts::font(14, QFont::Black);
    const double textH = QFontMetricsF(fx).height();
    const double iconH = 12;
    // Text and arrows are centred as one block. With 20 points of text in a 32-point key the block
    // starts at 0 and the arrows take 20 to 32.
    const double top = r.center().y() - (textH + iconH) / 2;
    p.setFont(fx);
    p.setPen(ink);
    p.drawText(QRectF(r.left(), top, r.width(), textH), Qt::AlignCenter, QStringLiteral("FX"));
    const QPixmap pm = Icons::pixmap(QStringLiteral("arrow.left.arrow.right"), int(iconH), ink,
                                     p.device() ? p.device()->devicePixelRatioF() : 1.0);
    p.drawPixmap(QRectF(r.center().x() - iconH / 2, top + textH, iconH, iconH), pm, QRectF(pm.rect()));
}

// PRE or POST: lit while the insert position holds its index.
class X32PosKey : public InKey {
public:
    X32PosKey(MixerModel& m, QString address, int index, QString title)
        : InKey(Theme::accent, QSize(70, 32), nullptr), m_(&m), address_(std::move(address)), index_(index),
          title_(std::move(title))
    {
        connect(this, &QAbstractButton::clicked, this, [this] {
            // Writes this key's own index, so pressing the lit key writes the same value again. A
            // refused write is explained at the key.
            if (m_ && !m_->programmaticWrite(address_, OSC::Arg::i(index_)))
                EditRefusalTip::tell(this, *m_);
        });
        refreshNow();
    }

protected:
    void refresh() override
    {
        // m_ is a guarded pointer and turns null when the model is destroyed before the key.
        if (!m_)
            return;
        const bool known = m_->known(address_);
        int value = 0;
        if (const ParamBox::Value& v = m_->box(address_).v())
            value = int(v->asInt().value_or(0));
        // A value not yet reported falls back to 0 above, which is the index of PRE. Without the
        // known check PRE would light up before the console has answered.
        const bool lit = known && value == index_;
        // The key takes no clicks until the position is known, and is dimmed to match.
        setEnabled(known);
        lamp()->setLit(lit);
        lamp()->setOpacity(known ? 1.0 : 0.45);
        const QColor ink = InLamp::ink(lit, Theme::accent);
        lamp()->setInk([ink, title = title_](QPainter& p, const QRectF& r) {
            p.setFont(ControlFonts::font(13, QFont::Black));
            p.setPen(ink);
            p.drawText(r, Qt::AlignCenter, title);
        });
    }

private:
    QPointer<MixerModel> m_;
    QString address_;
    int index_;
    QString title_;
};

// The rounded panel every body of the page sits on.
class X32Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintInputPanel(p, QRectF(rect()));
    }
};

// A vertical 1-point rule in white at 8 %, centred in its width, `top` and
// `bottom` points short of the widget's edges.
class X32Rule : public QWidget {
public:
    X32Rule(double top, double bottom) : top_(top), bottom_(bottom) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Rounded down to a whole point to keep the line sharp. In a width of 23 it is drawn at
        // 11, with 11 points free on either side.
        const double x = std::floor(width() / 2.0);
        const double h = height() - top_ - bottom_;
        // Nothing is drawn once the widget is no taller than both margins together.
        if (h > 0)
            p.fillRect(QRectF(x, top_, 1, h), cfgAlpha(QColor(255, 255, 255), 0.08));
    }

private:
    double top_;
    double bottom_;
};

// The full input layout: the columns are built for the widths the panel
// gives and built again when a resize changes them.
class X32InputBody : public X32Panel {
public:
    // Keeps its own copy of the page, since the column builders are called again on later resizes,
    // when the page object that made this body may be gone. The row is placed by hand rather than
    // by a layout, so its fixed column widths impose no minimum size on the panel.
    explicit X32InputBody(const X32ConfigPage& page) : page_(page)
    {
        setObjectName(QStringLiteral("inputBody"));
        setMinimumSize(0, 0);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // 28 is the 14-point margin on both sides. The floor of 0 covers a panel smaller than its
        // margins.
        const X32ConfigPage::InputWidths widths
            = page_.inputWidths(std::max(0, width() - 28), std::max(0, height() - 28));
        // The widths include the bar height, so a change in either direction can cause a rebuild.
        // Where the limits in inputWidths() hold every value steady, the existing row is kept and
        // only gets its new geometry.
        if (!row_ || !built_ || !(*built_ == widths))
            build(widths);
        row_->setGeometry(rect().adjusted(14, 14, -14, -14));
    }
    void showEvent(QShowEvent*) override
    {
        // Covers a body that is shown before any resize has built the row.
        if (!row_)
            build(page_.inputWidths(std::max(0, width() - 28), std::max(0, height() - 28)));
    }

private:
    void build(const X32ConfigPage::InputWidths& w)
    {
        built_ = w;
        if (row_) {
            // The old row leaves the body at once, so it can't be seen or found by object name
            // beside the new one. It is deleted only back in the event loop, which lets code still
            // running in one of its children finish.
            row_->hide();
            row_->setParent(nullptr);
            row_->deleteLater();
        }
        row_ = new QWidget(this);
        auto* line = new QHBoxLayout(row_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        auto framed = [&](QWidget* column, double width) {
            // Fractions are cut off, so the columns together never exceed the widths computed for
            // them.
            column->setFixedWidth(int(width));
            line->addWidget(column, 0, Qt::AlignTop);
        };
        framed(page_.sideKeys(), w.keysW);
        // The content is asked to be 10 points narrower than its frame, which leaves a gap before
        // the next column.
        framed(page_.sourceColumn(w.barH, w.colW - 10), w.colW);
        // An aux input ends after the source column. Its widths are still computed as for a
        // channel, so that column is equally wide on both.
        if (page_.strip.is(Kind::ch)) {
            framed(page_.lowCutColumn(w.barH, w.colW - 10), w.colW);
            framed(page_.delayColumn(w.barH, w.colW - 10), w.colW);
            // A 1-point rule with 30 points free above and below and 11 beside it.
            auto* divider = new X32Rule(30, 30);
            divider->setObjectName(QStringLiteral("divider"));
            divider->setFixedWidth(23);
            line->addWidget(divider);
            framed(page_.insertColumn(), w.insertW);
        }
        // Takes up the width left over once the columns have reached their upper limits.
        line->addStretch(1);
        // Needed here as well as in resizeEvent(), because showEvent() relies on build() to place
        // the row.
        row_->setGeometry(rect().adjusted(14, 14, -14, -14));
        // A child added to a widget that is already visible stays hidden until it is shown
        // explicitly.
        row_->show();
    }

    X32ConfigPage page_;
    QPointer<QWidget> row_;
    std::optional<X32ConfigPage::InputWidths> built_;
};

QLabel* cfgCaption(const QString& text)
{
    auto* label = new QLabel(text);
    // Plain text keeps markup characters in a translation from being read as formatting.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ControlFonts::font(12, QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, cfgAlpha(QColor(255, 255, 255), 0.55));
    label->setPalette(palette);
    return label;
}

} // namespace

X32ConfigPage::BodyKind X32ConfigPage::bodyKind(const Strip& strip)
{
    // Lists the kinds without a default, so a compiler can warn when a new kind is added. The
    // return after the switch covers a value outside the list.
    switch (strip.kind()) {
    case Kind::ch:
    case Kind::auxin:
        return BodyKind::input;
    case Kind::bus:
    case Kind::mtx:
    case Kind::lr:
    case Kind::mono:
        return BodyKind::insertOnly;
    case Kind::fxrtn:
    case Kind::fxsend:
    case Kind::dca:
    case Kind::aux:
        return BodyKind::none;
    }
    return BodyKind::none;
}

// Returns a new widget without a parent, which the caller has to place or delete.
QWidget* X32ConfigPage::body() const
{
    switch (bodyKind(strip)) {
    case BodyKind::input:
        return inputBody();
    case BodyKind::insertOnly:
        return insertOnlyBody();
    case BodyKind::none:
        break;
    }
    return new NotHere(
        L10n::text(QStringLiteral("{0} 엔 입력 설정이 없습니다 (FX 리턴 = FX 탭)"), m.profile().label(strip)));
}

X32ConfigPage::InputWidths X32ConfigPage::inputWidths(double W, double H) const
{
    // Keys and insert take a share of the width within limits, and the three middle columns divide
    // the rest. For W = 1000 the keys get 150, the insert 260 and each column (1000 - 150 - 260 -
    // 24) / 3, about 188.7. The 24 makes room for the 23-point divider. For W = 1600 all three
    // reach their upper limits: 220, 360 and 230.
    InputWidths w {};
    w.keysW = std::min(std::max(0.15 * W, 150.0), 220.0);
    w.insertW = std::min(std::max(0.26 * W, 250.0), 360.0);
    w.colW = std::max(std::min((W - w.keysW - w.insertW - 24) / 3, 230.0), 130.0);
    // The bar gets the height left after the title, two key rows, 44 points and five gaps, but at
    // least 80 even when the panel is too low for that.
    w.barH = std::max(H - (titleH + 2 * keyH + 24 + 20) - 5 * gap, 80.0);
    return w;
}

QString X32ConfigPage::sideLetter(const Strip& strip)
{
    // Only these kinds are numbered in pairs here: channel 3 gives L and channel 4 gives R. Any
    // other kind gives L whatever its number.
    const bool pairs = strip.is(Kind::ch) || strip.is(Kind::bus) || strip.is(Kind::auxin) || strip.is(Kind::mtx);
    return pairs && strip.number() % 2 == 0 ? QStringLiteral("R") : QStringLiteral("L");
}

QWidget* X32ConfigPage::inputBody() const
{
    return new X32InputBody(*this);
}

QWidget* X32ConfigPage::sideKeys() const
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("sideKeys"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(14, 0, 0, 0);
    stack->setSpacing(18);
    stack->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An empty box of title height, so the first key starts below the line where insertColumn()
    // has its title.
    auto* top = new QWidget;
    top->setFixedHeight(int(titleH));
    stack->addWidget(top);
    // A strip without a link address gets no link key, and the keys below move up.
    if (const std::optional<QString> link = linkAddress()) {
        auto* key = new IconKey(m, QStringLiteral("Stereo Link"), *link, Theme::accent,
                                L10n::text(QStringLiteral("{0} — 짝 스트립 스테레오 링크"), *link),
                                cfgLetterIcon(sideLetter(strip), 15));
        // The text is looked up inside the function so that each run uses the current language.
        // The address is copied because the optional ends with this block.
        L10n::follow(key, [key, link = *link] {
            key->setToolTip(L10n::text(QStringLiteral("{0} — 짝 스트립 스테레오 링크"), link));
        });
        key->setObjectName(QStringLiteral("stereoLink"));
        stack->addWidget(key, 0, Qt::AlignLeft);
    }
    // The functions below outlive this call, so they hold the model's address and a copy of the
    // strip instead of the page itself.
    MixerModel* model = &m;
    const Strip s = strip;
    auto* phantom = new InFollow(
        [model, s] {
            const std::optional<int> ha = model->headamp(s);
            // Sums up in one string what the key below is built from. A headamp 5 with an address
            // gives "5|" and that address; with neither it is "0|".
            return QString::number(ha.value_or(0)) + QLatin1Char('|') + model->phantomAddress(s).value_or(QString());
        },
        [model, s] {
            const std::optional<QString> address = model->phantomAddress(s);
            const std::optional<int> ha = model->headamp(s);
            const auto help = [has = address.has_value(), ha] {
                return has ? L10n::text(QStringLiteral("48V 팬텀 전원 (HA {0})"),
                                        ha ? QStringLiteral("%1").arg(*ha - 1, 3, 10, QLatin1Char('0')) : QString())
                           : L10n::text(QStringLiteral("이 입력은 헤드앰프(HA)가 아님(카드 · Aux · OFF) — 48V 없음"));
            };
            // The key is created even without an address; its help then says why there is no 48 V.
            auto* key = new IconKey(*model, QStringLiteral("Phantom"), address, Theme::mute, help(),
                                    cfgLetterIcon(QStringLiteral("48V"), 13));
            L10n::follow(key, [key, help] { key->setToolTip(help()); });
            key->setObjectName(QStringLiteral("phantom"));
            return key;
        },
        Qt::AlignLeft);
    stack->addWidget(phantom, 0, Qt::AlignLeft);
    auto* polarity = new IconKey(m, QStringLiteral("Polarity"), strip.base() + QStringLiteral("/preamp/invert"),
                                 Theme::solo, L10n::text(QStringLiteral("극성 뒤집기")),
                                 cfgSymbolIcon(QStringLiteral("circle.slash"), 18));
    L10n::follow(polarity, [polarity] { polarity->setToolTip(L10n::text(QStringLiteral("극성 뒤집기"))); });
    polarity->setObjectName(QStringLiteral("polarity"));
    stack->addWidget(polarity, 0, Qt::AlignLeft);
    stack->addStretch(1);
    return column;
}

// Builds the insert controls from three addresses under the strip's base: on, position and
// selection. Both the full input layout and insertOnlyBody() use it, so a change here shows on
// channels, buses, matrices and mains alike.
QWidget* X32ConfigPage::insertColumn() const
{
    const QString base = strip.base();
    const QString on = base + QStringLiteral("/insert/on");
    const QString pos = base + QStringLiteral("/insert/pos");
    const QString sel = base + QStringLiteral("/insert/sel");
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("insertColumn"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(gap + 6));
    stack->setAlignment(Qt::AlignTop);
    stack->addWidget(title(QStringLiteral("Insert Position")));

    auto* posRow = new QWidget;
    posRow->setObjectName(QStringLiteral("insertPosition"));
    L10n::follow(posRow, [posRow] { posRow->setToolTip(L10n::text(QStringLiteral("인서트 위치: PRE = EQ · 다이내믹 앞, POST = 뒤 (/insert/pos)"))); });
    auto* posLine = new QHBoxLayout(posRow);
    posLine->setContentsMargins(0, 0, 0, 0);
    posLine->setSpacing(8);
    // Both keys watch the same address with different indices, so at most one of them is lit.
    posLine->addWidget(new X32PosKey(m, pos, 0, QStringLiteral("PRE")), 0, Qt::AlignVCenter);
    posLine->addWidget(new X32PosKey(m, pos, 1, QStringLiteral("POST")), 0, Qt::AlignVCenter);
    posLine->addStretch(1);
    stack->addWidget(posRow);

    auto* insRow = new QWidget;
    auto* insLine = new QHBoxLayout(insRow);
    insLine->setContentsMargins(0, 0, 0, 0);
    insLine->setSpacing(10);
    auto* onKey = new InToggleKey(m, on, cfgInsertFace, QSize(52, int(keyH)), Theme::accent);
    onKey->setObjectName(QStringLiteral("insertOn"));
    L10n::follow(onKey, [onKey] { onKey->setToolTip(L10n::text(QStringLiteral("인서트 켜기 · 끄기"))); });
    insLine->addWidget(onKey, 0, Qt::AlignVCenter);
    // The choices come from the profile for this strip, so they can differ between strips.
    auto* menu = new BigMenu(m, sel, m.profile().insertNames(strip), {}, 180);
    menu->setObjectName(QStringLiteral("insertSel"));
    insLine->addWidget(menu, 0, Qt::AlignVCenter);
    insLine->addStretch(1);
    stack->addWidget(insRow);

    // The label starts with its text, and the function below sets the same string again. Keep the
    // two in step.
    QLabel* insertNote = cfgCaption(L10n::text(QStringLiteral("FX 5~8 = 인서트용 (종류는 FX 탭)")));
    L10n::follow(insertNote,
                 [insertNote] { insertNote->setText(L10n::text(QStringLiteral("FX 5~8 = 인서트용 (종류는 FX 탭)"))); });
    stack->addWidget(insertNote);
    stack->addStretch(1);
    return column;
}

QWidget* X32ConfigPage::insertOnlyBody() const
{
    auto* panel = new X32Panel;
    panel->setObjectName(QStringLiteral("insertOnlyBody"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(24);

    auto* left = new QWidget;
    // The widths here are fixed, so unlike the full input layout this body needs no rebuild on a
    // resize.
    left->setFixedWidth(220);
    auto* leftStack = new QVBoxLayout(left);
    leftStack->setContentsMargins(0, 0, 0, 0);
    leftStack->setSpacing(14);
    leftStack->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    leftStack->addWidget(new StripTitle(m, strip), 0, Qt::AlignLeft);
    if (const std::optional<QString> link = linkAddress()) {
        // The help is the bare address, with nothing to translate, so it needs no follow function.
        auto* key = new IconKey(m, QStringLiteral("Stereo Link"), *link, Theme::accent, *link,
                                cfgLetterIcon(sideLetter(strip), 15));
        key->setObjectName(QStringLiteral("stereoLink"));
        leftStack->addWidget(key, 0, Qt::AlignLeft);
    }
    leftStack->addStretch(1);
    row->addWidget(left, 0, Qt::AlignTop);

    auto* frame = new QWidget;
    // Equals the upper limit inputWidths() sets for the insert column, so it is never wider on a
    // channel than here.
    frame->setFixedWidth(360);
    auto* frameLine = new QHBoxLayout(frame);
    frameLine->setContentsMargins(0, 0, 0, 0);
    QWidget* insert = insertColumn();
    frameLine->addWidget(insert);
    row->addWidget(frame, 0, Qt::AlignTop);
    // Keeps both blocks at the left and gives the remaining width to empty space.
    row->addStretch(1);
    return panel;
}
