/*
 * Builds the input page of one strip in the form its console calls for: an X32 body, an X Air body
 * or a note that the strip has no input section. rebuild() picks the form and swaps the body when
 * the strip or the observed profile changes. For X Air, geometry() turns the available size into a
 * scale and a virtual size, the stage applies them, and XAirInputContent lays out the columns that
 * the page's const builder methods return. The builders share heights_, which is what makes their
 * rows line up across columns, and their controls read and write the model directly.
 */
#include "pages/input/InputPage.h"

#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/NotHere.h"
#include "controls/graph/LowCutGlyph.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/input/BigMenu.h"
#include "pages/input/IconKey.h"
#include "pages/input/InFollow.h"
#include "pages/input/InLamp.h"
#include "pages/input/InPanel.h"
#include "pages/input/InToggleKey.h"
#include "pages/input/InputStage.h"
#include "pages/input/InputVBar.h"
#include "pages/input/SourceKey.h"
#include "pages/input/X32ConfigPage.h"
#include "xair/XR18Choices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

double xairClamp(double x)
{
    // std::clamp would hand a NaN straight back, so non-finite input is caught first and becomes
    // 0.
    return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
}

QColor xairAlpha(QColor c, double a)
{
    // Scales the alpha the colour already has instead of replacing it, so 0.5 on a
    // half-transparent colour gives 0.25.
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QLabel* xairText(const QString& text, double size, QFont::Weight weight, double opacity)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ControlFonts::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, xairAlpha(Theme::text, opacity));
    label->setPalette(palette);
    return label;
}

IconKey::Icon xairLetter(const QString& text, double size)
{
    return [text, size](QPainter& p, const QRectF& r, const QColor& ink) {
        p.setFont(ControlFonts::font(size, QFont::Black));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, text);
    };
}

IconKey::Icon xairSymbol(const QString& symbol, int size)
{
    return [symbol, size](QPainter& p, const QRectF& r, const QColor& ink) {
        // The pixmap is requested for the device's pixel ratio and then drawn into a rectangle of
        // size by size points, so it keeps its place and extent on a high-density screen.
        const QPixmap pm = Icons::pixmap(symbol, size, ink, p.device() ? p.device()->devicePixelRatioF() : 1.0);
        p.drawPixmap(QRectF(r.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)), pm, QRectF(pm.rect()));
    };
}

void xairInsertFace(QPainter& p, const QRectF& r, const QColor& ink)
{
    const QFont fx = ControlFonts::font(14, QFont::Black);
    const double textH = QFontMetricsF(fx).height();
    const double iconH = 12;
    // Treats text and arrow as one block centred in the key: with a text height of 18 the block is
    // 30 high, starts 15 above the centre, and the arrow begins 3 below it.
    const double top = r.center().y() - (textH + iconH) / 2;
    p.setFont(fx);
    p.setPen(ink);
    p.drawText(QRectF(r.left(), top, r.width(), textH), Qt::AlignCenter, QStringLiteral("FX"));
    const QPixmap pm = Icons::pixmap(QStringLiteral("arrow.left.arrow.right"), int(iconH), ink,
                                     p.device() ? p.device()->devicePixelRatioF() : 1.0);
    p.drawPixmap(QRectF(r.center().x() - iconH / 2, top + textH, iconH, iconH), pm, QRectF(pm.rect()));
}

QWidget* xairSpace(double h)
{
    auto* w = new QWidget;
    w->setFixedHeight(int(std::round(h)));
    return w;
}

// A row of fixed height holding one control centred in it.
QWidget* xairRow(QWidget* control, double h, Qt::Alignment alignment = Qt::AlignCenter)
{
    // The control may be smaller than the row; the fixed row height is what keeps the rows below
    // it level with those of the neighbouring columns.
    auto* row = new QWidget;
    row->setFixedHeight(int(std::round(h)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(control, 0, alignment);
    return row;
}

QVBoxLayout* xairStack(QWidget* column, double spacing, Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop)
{
    // Clears the layout's default margins and spacing, which would otherwise add to the heights
    // that the columns are computed from. A fractional spacing is cut to whole points.
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(spacing));
    stack->setAlignment(alignment);
    return stack;
}

// Gives no value both when the address holds nothing and when it holds something other than an
// integer. Callers choose their own default with value_or.
std::optional<int> xairInt(MixerModel& m, const QString& address)
{
    if (const ParamBox::Value& v = m.box(address).v()) {
        if (const std::optional<int64_t> n = v->asInt())
            return int(*n);
    }
    return std::nullopt;
}

// The vertical rule between the source group and the insert column.
class XAirRule : public QWidget {
public:
    XAirRule(double top, double bottom) : top_(top), bottom_(bottom) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The line runs from top_ to bottom_ short of the lower edge: a height of 600 with 80 and
        // 26 leaves 494. In a widget too low for both insets nothing is drawn.
        const double h = height() - top_ - bottom_;
        if (h > 0)
            p.fillRect(QRectF(std::floor(width() / 2.0), top_, 1, h), xairAlpha(QColor(255, 255, 255), 0.08));
    }

private:
    double top_;
    double bottom_;
};

// The X Air page at its virtual size: the columns are built for the widths
// and bar height that size gives, and again when a resize changes them.
class XAirInputContent : public QWidget {
public:
    // Keeps a reference to the page, not a copy: build() calls the page's column builders and
    // reads its heights and strip, so the page has to exist whenever a resize arrives.
    explicit XAirInputContent(const InputPage& page) : page_(page)
    {
        setObjectName(QStringLiteral("xairInput"));
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The widget's own size is the virtual size, so the layout is computed without the scale.
        // The column widths follow from W for given heights, which is why comparing W and barH is
        // enough to skip a needless rebuild.
        const InputPage::Geometry g = InputPage::layoutAt(QSizeF(size()), page_.heights());
        if (!built_ || built_->barH != g.barH || built_->W != g.W)
            build(g);
    }

private:
    void build(const InputPage::Geometry& g)
    {
        built_ = g;
        // Direct children are enough, since deeper widgets go with their parents. The titles and
        // the lifted source keys are direct children too and are cleared in the same sweep. They
        // are hidden at once because deletion waits for the event loop.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->hide();
            child->setParent(nullptr);
            child->deleteLater();
        }
        const InputPage::Heights& h = page_.heights();
        const int n = int(page_.strip().number());
        const double top = 0;
        const double fullH = height();
        // The left margin that layoutAt() has already taken off the width to get W.
        double x = 6;
        // Puts a column at the running x and moves x on by the unrounded width, so rounding errors
        // do not add up from column to column. The call order below is therefore the order on
        // screen. show() is needed because a widget is hidden when it gets a new parent.
        auto place = [&](QWidget* column, double width) {
            column->setParent(this);
            column->setGeometry(QRect(int(std::round(x)), int(top), int(std::round(width)), int(fullH)));
            column->show();
            x += width;
        };
        // Taken before place() moves x: this is the left edge of the source column, used further
        // down for the key row and the title.
        const double sourceX = x + g.sideW();
        place(page_.sideKeys(n), g.sideW());
        QWidget* source = page_.sourceColumn(n, g.barH, g.w);
        place(source, g.colW());
        place(page_.usbColumn(g.barH, g.w), g.colW());
        place(page_.lowCutColumn(g.barH, g.w), g.colW());
        // The rule before the insert column goes with it: a drawer that
        // hides the column leaves no rule standing alone.
        auto* insertGroup = new QWidget;
        insertGroup->setObjectName(QStringLiteral("insertGroup"));
        // Rounded once and used for both the rule's width and the insert column's offset, so the
        // two meet without a gap or an overlap.
        const int ruleW = int(std::round(h.groupGap));
        QWidget* rule = page_.divider();
        rule->setParent(insertGroup);
        rule->setGeometry(0, 0, ruleW, int(fullH));
        QWidget* insert = page_.insertColumn();
        insert->setParent(insertGroup);
        insert->setGeometry(ruleW, 0, int(std::round(g.insertW())), int(fullH));
        const double insertX = x + ruleW;
        place(insertGroup, ruleW + g.insertW());

        // Lifts the key row out of the source column so that the column's edge does not clip it.
        // Its centre lies 30 left of the column's centre: with sourceX 156, colW 200 and a row 110
        // wide, x is 156 + 100 - 30 - 55 = 171. It is done after the columns are placed, which
        // also puts the row in front of them.
        if (auto* keys = source->findChild<QWidget*>(QStringLiteral("sourceKeys"))) {
            const QSize size = keys->size();
            keys->setParent(this);
            keys->setGeometry(QRect(int(std::round(sourceX + g.colW() / 2 - 30 - size.width() / 2.0)),
                                    int(h.titleH + h.gap), size.width(), size.height()));
            keys->show();
        }
        auto title = [&](const QString& text, double left, double width) {
            QLabel* label = xairText(text, 16, QFont::Bold, 0.9);
            label->setParent(this);
            label->setGeometry(QRect(int(std::round(left)), 0, int(std::round(width)), int(h.titleH)));
            label->show();
        };
        // Spans two columns, since the analogue and the USB source share this heading.
        title(QStringLiteral("Channel Source"), sourceX, 2 * g.colW());
        title(QStringLiteral("Channel Insert"), insertX, g.insertW());
    }

    const InputPage& page_;
    std::optional<InputPage::Geometry> built_;
};

} // namespace

// The first rebuild() finds no body and so builds one whatever the key says.
InputPage::InputPage(MixerModel& model, const Strip& strip, const Heights& heights, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), heights_(heights), tracker_(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("InputPage"));
    rebuild();
}

InputPage::~InputPage() = default;

void InputPage::setStrip(const Strip& strip)
{
    if (strip == strip_)
        return;
    strip_ = strip;
    // The key that rebuild() compares does not contain the strip. Without clearing it, a new strip
    // of the same form would keep the old body with the old addresses.
    builtFor_.clear();
    rebuild();
}

// The family is tested first: an X32 gets its own page for whatever strip is given, while the
// strip kind decides only on the other consoles.
InputPage::Form InputPage::formFor(const MixerProfile& profile, const Strip& strip)
{
    if (profile.isX32())
        return Form::x32;
    if (strip.is(Strip::Kind::ch))
        return Form::xair;
    return Form::notHere;
}

QString InputPage::notHereText(const MixerProfile& profile)
{
    return L10n::text(QStringLiteral("입력(게인 · 48V · 로우컷)은 채널 1~{0} 에만 있습니다"),
                      QString::number(profile.channels));
}

// The part of a column's height that does not stretch: six row heights and six gaps. layoutAt()
// subtracts it to find the bar height, and geometry() adds 100 to it for the lowest stage that
// needs no scaling down, so a new row has to be counted here.
double InputPage::fixedHeight(const Heights& h)
{
    return h.titleH + h.sourceH + h.capH + h.selH + h.valH + h.footH + 6 * h.gap;
}

InputPage::Geometry InputPage::layoutAt(const QSizeF& virtualSize, const Heights& h)
{
    Geometry g;
    g.virtualSize = virtualSize;
    // The bars take what the fixed rows leave, but never less than 100.
    g.barH = std::max(virtualSize.height() - fixedHeight(h), 100.0);
    g.W = virtualSize.width() - 6;
    g.side = std::clamp(0.16 * g.W, 150.0, 240.0);
    g.insert = std::clamp(0.24 * g.W, 220.0, 340.0);
    // The three equal columns share what the side keys, the insert column and the group gap leave.
    // With W 1000 and a gap of 20, side is 160, insert 240 and col (1000 - 160 - 240 - 20) / 3 =
    // 193.3.
    g.col = std::clamp((g.W - g.side - g.insert - h.groupGap) / 3, 150.0, 250.0);
    // When the lower limits above add up to more than W, fit shrinks the columns together. With W
    // 600 and a gap of 20 they want 150 + 220 + 450 = 820 but have 580, so fit is about 0.71. When
    // there is room it stays at 1.
    g.fit = std::min(1.0, (g.W - h.groupGap) / (g.side + g.insert + 3 * g.col));
    g.fit = std::max(g.fit, 0.0);
    // The bar keeps 4 clear of its column's width and grows to 190 at most; a very narrow column
    // gives 0 and not a negative width.
    g.w = std::max(0.0, std::min(g.col * g.fit - 4, 190.0));
    return g;
}

InputPage::Geometry InputPage::geometry(const QSizeF& inner, const Heights& h)
{
    const double gw = std::max(inner.width(), 1.0);
    const double gh = std::max(inner.height(), 1.0);
    // Scales down only, by whichever direction is tighter. An inner width of 694 gives (694 - 6) /
    // 860 = 0.8 if the height allows it.
    double s = std::min({ 1.0, (gw - 6) / 860, gh / (fixedHeight(h) + 100) });
    // A stage too small to show anything still gets a usable scale.
    s = std::max(s, 0.05);
    // Dividing by s makes the virtual size larger than the real one, so that the scaled content
    // fills the stage again: 694 / 0.8 = 867.5 wide.
    Geometry g = layoutAt(QSizeF(gw / s, gh / s), h);
    g.s = s;
    return g;
}

QString InputPage::linkAddress(int n)
{
    // Both channels of a pair lead to the same address, named from the odd one: 5 and 6 both give
    // /config/chlink/5-6.
    const int a = n % 2 == 1 ? n : n - 1;
    return QStringLiteral("/config/chlink/") + QString::number(a) + QLatin1Char('-') + QString::number(a + 1);
}

QString InputPage::phantomHelp(std::optional<int> headamp, bool hasPhantom)
{
    // Order matters: without a headamp there is no analogue input to speak of, so the line-input
    // text is kept for a headamp that has no phantom switch.
    if (!headamp)
        return L10n::text(QStringLiteral("아날로그 입력이 아니라 48V 없음"));
    if (hasPhantom)
        return L10n::text(QStringLiteral("48V 팬텀 전원"));
    return L10n::text(QStringLiteral("라인 입력이라 48V 없음"));
}

QStringList InputPage::usbItems(int usbAudio)
{
    QStringList items;
    // Channel k is item k - 1, so the first menu index, 0, reads as USB channel 1.
    for (int k = 1; k <= usbAudio; ++k)
        items << QStringLiteral("USB ") + XR18::two(k);
    return items;
}

QString InputPage::trimText(double x)
{
    // Maps 0 to 1 onto -18 to +18 dB: 0.75 gives 36 * 0.75 - 18 = 9, shown as +9.0 dB. Values
    // above 1 count as 1; zero, negative and non-finite values show -18.0 dB.
    const double db = !std::isfinite(x) || x <= 0 ? -18.0 : 36 * std::min(x, 1.0) - 18;
    const QString digits = QString::number(db, 'f', 1);
    return (digits.startsWith(QLatin1Char('-')) ? digits : QStringLiteral("+") + digits) + QStringLiteral(" dB");
}

void InputPage::rebuild()
{
    Form form;
    QString key;
    {
        // The profile is read inside the scope so that a change of console calls rebuild() again.
        // Building the body happens after the scope has closed.
        ObservationScope scope(tracker_);
        const MixerProfile& profile = model_.profile();
        form = formFor(profile, strip_);
        // What the body depends on besides the strip: the family, the
        // channel count of the note and the USB channels of the return menu.
        key = QString::number(int(form)) + QLatin1Char('|') + profile.model + QLatin1Char('|')
            + QString::number(profile.channels) + QLatin1Char('|') + QString::number(profile.usbAudio);
    }
    // The tracker may fire for a profile change that does not touch the body; an equal key then
    // keeps the existing controls.
    if (body_ && key == builtFor_)
        return;
    builtFor_ = key;
    // Must be set before placeBody() below, which chooses the margins by form_.
    form_ = form;
    if (body_) {
        // Not deleted at once: the change may come from inside the old body.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    // The stage, if there was one, was the body just given up, so the pointer is dropped with it;
    // only the X Air case sets it again.
    stage_ = nullptr;
    switch (form) {
    case Form::x32:
        body_ = X32ConfigPage { model_, strip_, 26, 36, 8 }.body();
        break;
    case Form::xair: {
        // The fit function works on its own copy of the heights, so it does not reach back into
        // the page when the stage calls it.
        const Heights h = heights_;
        stage_ = new InputStage(new XAirInputContent(*this), [h](const QSizeF& inner) {
            const Geometry g = geometry(inner, h);
            return InputStage::Fit { g.s, g.virtualSize };
        });
        body_ = stage_;
        break;
    }
    case Form::notHere:
        body_ = new NotHere(notHereText(model_.profile()));
        break;
    }
    // Taking a parent hides the widget, so it is placed first and shown last.
    body_->setParent(this);
    placeBody();
    body_->show();
    update();
}

void InputPage::placeBody()
{
    if (!body_)
        return;
    // The X Air body stands 14 inside the panel that paintEvent() draws; the other forms get the
    // full area and no panel.
    if (form_ == Form::xair)
        body_->setGeometry(rect().adjusted(14, 14, -14, -14));
    else
        body_->setGeometry(rect());
}

void InputPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBody();
}

void InputPage::paintEvent(QPaintEvent*)
{
    if (form_ != Form::xair)
        return;
    QPainter p(this);
    paintInputPanel(p, QRectF(rect()));
}

// ---- the X Air page's building blocks --------------------------------------

QWidget* InputPage::caption(const QString& text) const
{
    QLabel* label = xairText(text, 15, QFont::Medium, 0.75);
    label->setFixedHeight(int(heights_.capH));
    return label;
}

QWidget* InputPage::sideKeys(int n) const
{
    const Heights& h = heights_;
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("sideKeys"));
    QVBoxLayout* stack = xairStack(column, 0, Qt::AlignLeft);
    stack->setContentsMargins(18, 0, 0, 0);
    // The keys are 36 points high: the first one's centre sits on the
    // centre of the select row.
    const double keyH = 36;
    // The select row of the source column starts at titleH + sourceH + capH + 3 * gap. Going up by
    // half the height difference centres the taller key on it: with selH 30 the key starts 3
    // higher.
    stack->addWidget(xairSpace(h.titleH + h.sourceH + h.capH + 3 * h.gap - (keyH - h.selH) / 2));
    // The callbacks below capture the model pointer and a copy of the strip, not the page. The
    // model must therefore outlive the controls.
    MixerModel* model = &model_;
    const Strip s = strip_;
    // The key text joins headamp number and phantom address, so rerouting the channel to another
    // headamp builds a fresh key bound to the new address. With no headamp and no address the text
    // is 0 and a bar, and the key is built without an address.
    auto* phantom = new InFollow(
        [model, s] {
            return QString::number(model->headamp(s).value_or(0)) + QLatin1Char('|')
                + model->phantomAddress(s).value_or(QString());
        },
        [model, s] {
            const std::optional<QString> address = model->phantomAddress(s);
            auto* key = new IconKey(*model, QStringLiteral("Phantom"), address, Theme::mute,
                                    phantomHelp(model->headamp(s), address.has_value()),
                                    xairLetter(QStringLiteral("48V"), 13));
            // Headamp and address state are captured as they were when this key was built; a
            // different pairing brings a new key and not a new tip on this one.
            L10n::follow(key, [key, headamp = model->headamp(s), has = address.has_value()] {
                key->setToolTip(phantomHelp(headamp, has));
            });
            key->setObjectName(QStringLiteral("phantom"));
            return key;
        },
        Qt::AlignLeft);
    stack->addWidget(phantom, 0, Qt::AlignLeft);
    stack->addStretch(1);
    auto* polarity = new IconKey(model_, QStringLiteral("Polarity"), strip_.base() + QStringLiteral("/preamp/invert"),
                                 Theme::solo, L10n::text(QStringLiteral("극성 뒤집기")),
                                 xairSymbol(QStringLiteral("circle.slash"), 18));
    L10n::follow(polarity, [polarity] { polarity->setToolTip(L10n::text(QStringLiteral("극성 뒤집기"))); });
    polarity->setObjectName(QStringLiteral("polarity"));
    stack->addWidget(polarity, 0, Qt::AlignLeft);
    stack->addStretch(1);
    // The same pairing as in linkAddress(), repeated here for the tip. Channel 6 gives a = 5, so
    // the tip names 5-6 and the key shows R.
    const int a = n % 2 == 1 ? n : n - 1;
    auto* link = new IconKey(model_, QStringLiteral("Stereo Link"), linkAddress(n), Theme::accent,
                             L10n::text(QStringLiteral("채널 {0}-{1} 스테레오 링크"), a, a + 1),
                             xairLetter(n % 2 == 1 ? QStringLiteral("L") : QStringLiteral("R"), 15));
    L10n::follow(link, [link, a] { link->setToolTip(L10n::text(QStringLiteral("채널 {0}-{1} 스테레오 링크"), a, a + 1)); });
    link->setObjectName(QStringLiteral("stereoLink"));
    stack->addWidget(link, 0, Qt::AlignLeft);
    stack->addStretch(1);
    stack->addWidget(xairSpace(h.footH));
    return column;
}

QWidget* InputPage::sourceColumn(int n, double barH, double w) const
{
    Q_UNUSED(n);
    const Heights& h = heights_;
    const QString rtnsw = strip_.base() + QStringLiteral("/preamp/rtnsw");
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("sourceColumn"));
    QVBoxLayout* stack = xairStack(column, h.gap);
    stack->addWidget(xairSpace(h.titleH));

    MixerModel* model = &model_;
    // The source keys stand 30 points left of the column's centre and may
    // reach past its left edge: the row is not in the column's stack, and
    // the page lifts it onto its own surface (see XAirInputContent).
    stack->addWidget(xairSpace(h.sourceH));
    auto* keyRow = new QWidget(column);
    // XAirInputContent::build() finds the row by this name; the two strings have to stay the same
    // or the row remains inside the column.
    keyRow->setObjectName(QStringLiteral("sourceKeys"));
    auto* line = new QHBoxLayout(keyRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(xairText(QStringLiteral("Mic/Line"), 15, QFont::Medium, 0.75), 0, Qt::AlignVCenter);
    // A/D and USB are two views of one switch: this key writes 0 and lights on 0, the USB key
    // writes 1 and lights on anything else. The test for known is needed here because a missing
    // value reads as 0 and would light the key too early.
    auto* ad = new SourceKey(
        QStringLiteral("A/D"),
        [model, rtnsw] { return model->known(rtnsw) && xairInt(*model, rtnsw).value_or(0) == 0; }, Theme::on,
        [model, rtnsw](QWidget* key) {
            if (!model->programmaticWrite(rtnsw, OSC::Arg::i(0)))
                EditRefusalTip::tell(key, *model);
        });
    ad->setObjectName(QStringLiteral("adKey"));
    ad->setEnabledWhen([model, rtnsw] { return model->known(rtnsw); });
    line->addWidget(ad, 0, Qt::AlignVCenter);
    // No layout manages this row from outside, so it is sized by hand, after its label and key are
    // in place; the page later centres it by this width.
    keyRow->resize(keyRow->sizeHint().width(), int(h.sourceH));
    stack->addWidget(caption(QStringLiteral("Analog Input")));

    // The names are read once, when the column is built, while the filter asks the current profile
    // each time it is called.
    auto* menu = new BigMenu(model_, strip_.base() + QStringLiteral("/config/insrc"), model_.profile().insrcNames(),
                             [model](int i) { return model->profile().insrcUsable(i); }, 150);
    menu->setObjectName(QStringLiteral("insrc"));
    stack->addWidget(xairRow(menu, h.selH));

    const Strip s = strip_;
    // The bar's marks, title and scale are fixed at construction, so the key text includes both
    // ends of the gain range as well as the headamp: a new range builds a new bar.
    auto* gain = new InFollow(
        [model, s] {
            const std::optional<int> ha = model->headamp(s);
            const std::pair<double, double> range = model->gainRange(s);
            return QString::number(ha.value_or(0)) + QLatin1Char('|') + QString::number(range.first) + QLatin1Char('|')
                + QString::number(range.second);
        },
        [model, s, barH, w] {
            const std::optional<int> ha = model->headamp(s);
            const auto [lo, hi] = model->gainRange(s);
            InputVBar::Options o;
            // The upper end of the range tells line from mic: up to 20 dB it is a line input, with
            // marks to match.
            o.title = hi <= 20 ? QStringLiteral("Line Gain") : QStringLiteral("Mic Gain");
            o.width = w;
            o.height = barH;
            o.labelsLeft = true;
            if (hi <= 20)
                o.marks = { { 20, QStringLiteral("20") }, { 12, QStringLiteral("12") }, { 6, QStringLiteral("6") },
                            { 0, {} }, { -6, QStringLiteral("-6") }, { -12, QStringLiteral("-12") } };
            else
                o.marks = { { 60, QStringLiteral("60") }, { 48, QStringLiteral("48") }, { 36, QStringLiteral("36") },
                            { 24, QStringLiteral("24") }, { 12, QStringLiteral("12") }, { 0, {} },
                            { -12, QStringLiteral("-12") } };
            const double l = lo;
            const double r = hi;
            // Turns dB into a bar position from 0 to 1. For a range of -12 to 60, 24 dB gives 36 /
            // 72 = 0.5. An empty range gives 0 and avoids dividing by zero.
            o.pos = [l, r](double v) { return r > l ? xairClamp((v - l) / (r - l)) : 0.0; };
            o.color = Theme::accent;
            // With a headamp the bar is bound to its gain and resets to 0 dB, which is 12 / 72 =
            // 0.167 on a range of -12 to 60. Without one it gets no address, and a note stands in
            // for the value.
            if (ha) {
                o.address = XR18::headampGain(*ha);
                o.text = [l, r](double x) { return X32ConfigPage::gainText(l, r, x); };
                o.resetTo = r > l ? xairClamp(-l / (r - l)) : 0.0;
            } else {
                o.text = [](double) { return QString(); };
                o.emptyText = L10n::text(QStringLiteral("아날로그 입력 아님"));
            }
            auto* bar = new InputVBar(*model, std::move(o));
            bar->setObjectName(QStringLiteral("gainBar"));
            return bar;
        },
        Qt::AlignHCenter);
    stack->addWidget(gain, 0, Qt::AlignHCenter);
    return column;
}

QWidget* InputPage::usbColumn(double barH, double w) const
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("usbColumn"));
    const int usb = model_.profile().usbAudio;
    if (usb < 1)
        return column; // an empty column keeps the low-cut column in its place
    const Heights& h = heights_;
    const QString base = strip_.base();
    const QString rtnsw = base + QStringLiteral("/preamp/rtnsw");
    QVBoxLayout* stack = xairStack(column, h.gap);
    stack->addWidget(xairSpace(h.titleH));
    MixerModel* model = &model_;
    auto* key = new SourceKey(
        QStringLiteral("USB"), [model, rtnsw] { return xairInt(*model, rtnsw).value_or(0) != 0; }, Theme::on,
        [model, rtnsw](QWidget* key) {
            if (!model->programmaticWrite(rtnsw, OSC::Arg::i(1)))
                EditRefusalTip::tell(key, *model);
        });
    key->setObjectName(QStringLiteral("usbKey"));
    key->setEnabledWhen([model, rtnsw] { return model->known(rtnsw); });
    stack->addWidget(xairRow(key, h.sourceH));
    stack->addWidget(caption(QStringLiteral("USB Return")));
    auto* menu = new BigMenu(model_, base + QStringLiteral("/config/rtnsrc"), usbItems(usb), {}, 150);
    menu->setObjectName(QStringLiteral("rtnsrc"));
    stack->addWidget(xairRow(menu, h.selH));

    InputVBar::Options o;
    o.address = base + QStringLiteral("/preamp/rtntrim");
    o.title = QStringLiteral("USB Trim");
    o.width = w;
    o.height = barH;
    o.labelsLeft = false;
    o.marks = { { 18, QStringLiteral("18") }, { 12, QStringLiteral("12") }, { 6, QStringLiteral("+6") }, { 0, {} },
                { -6, QStringLiteral("-6") }, { -12, QStringLiteral("-12") }, { -18, QStringLiteral("-18") } };
    // The inverse of trimText(): +6 dB gives 24 / 36 = 0.667, and 0 dB gives 0.5, the reset
    // position below. Changing the range means changing all three.
    o.pos = [](double v) { return xairClamp((v + 18) / 36); };
    o.text = [](double x) { return trimText(x); };
    o.resetTo = 0.5;
    o.color = Theme::accent;
    auto* bar = new InputVBar(model_, std::move(o));
    bar->setObjectName(QStringLiteral("trimBar"));
    stack->addWidget(bar, 0, Qt::AlignHCenter);
    return column;
}

QWidget* InputPage::lowCutColumn(double barH, double w) const
{
    const Heights& h = heights_;
    const QString base = strip_.base();
    const QString on = base + QStringLiteral("/preamp/hpon");
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("lowCutColumn"));
    // The key is two points taller than the select row: the gaps around it
    // give up a point each so that the bar starts level with the others.
    QVBoxLayout* stack = xairStack(column, 0);
    stack->addWidget(xairSpace(h.titleH + h.sourceH + h.gap));
    stack->addSpacing(int(h.gap));
    stack->addWidget(caption(QStringLiteral("Low Cut")));
    stack->addSpacing(int(h.gap) - 1);
    auto* key = new InToggleKey(
        model_, on, [](QPainter& p, const QRectF& r, const QColor& ink) { LowCutGlyph::paintCentred(p, r, ink, 24); },
        QSize(52, int(h.selH + 2)), Theme::accent);
    key->setObjectName(QStringLiteral("lowCutKey"));
    L10n::follow(key, [key] { key->setToolTip(L10n::text(QStringLiteral("로우컷 켜기 · 끄기"))); });
    stack->addWidget(xairRow(key, h.selH + 2));
    // Both gaps lose one point and the key gains two, so caption to bar still measures selH + 2 *
    // gap, as in the columns with a plain select row.
    stack->addSpacing(int(h.gap) - 1);

    MixerModel* model = &model_;
    InputVBar::Options o;
    o.address = base + QStringLiteral("/preamp/hpf");
    o.title = QStringLiteral("Frequency");
    o.width = w;
    o.height = barH;
    o.labelsLeft = false;
    o.marks = { { 400, {} },
                { 230, QStringLiteral("230 Hz") },
                { 140, QStringLiteral("140 Hz") },
                { 90, QStringLiteral("90 Hz") },
                { 60, QStringLiteral("60 Hz") },
                { 40, QStringLiteral("40 Hz") },
                { 20, QStringLiteral("20 Hz") } };
    // A logarithmic scale: the divisor is ln(400 / 20), so 20 Hz is 0, 400 Hz is 1 and 90 Hz comes
    // to about 0.5. The test for f > 0 keeps the logarithm defined.
    o.pos = [](double f) { return f > 0 ? xairClamp(std::log(f / 20) / 2.995732273553991) : 0.0; };
    o.text = [](double x) { return X32ConfigPage::lowCutText(x); };
    // The position of 80 Hz on this scale, ln(80 / 20) / ln(20); it has to be worked out anew if
    // the frequency range changes.
    o.resetTo = 0.46275642631951835;
    // Ties the fill to the low-cut switch and not to the frequency; a switch not yet reported
    // counts as off.
    o.fillActive = [model, on] { return xairInt(*model, on).value_or(0) != 0; };
    o.color = Theme::accent;
    auto* bar = new InputVBar(model_, std::move(o));
    bar->setObjectName(QStringLiteral("frequencyBar"));
    stack->addWidget(bar, 0, Qt::AlignHCenter);
    return column;
}

QWidget* InputPage::divider() const
{
    // Starts below the title and source rows, so the rule stands beside the lower controls only,
    // and ends 26 above the bottom.
    auto* rule = new XAirRule(heights_.titleH + heights_.sourceH, 26);
    rule->setObjectName(QStringLiteral("divider"));
    return rule;
}

QWidget* InputPage::insertColumn() const
{
    const Heights& h = heights_;
    const QString base = strip_.base();
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("insertColumn"));
    QVBoxLayout* stack = xairStack(column, 0);
    // One point less than the top of the select row, because the row below is two points taller:
    // the centres then agree with the menus of the other columns.
    stack->addWidget(xairSpace(h.titleH + h.sourceH + h.capH + 3 * h.gap - 1));
    auto* row = new QWidget;
    row->setFixedHeight(int(h.selH + 2));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // Equal stretches at both ends centre key and menu as one group.
    line->addStretch(1);
    auto* key = new InToggleKey(model_, base + QStringLiteral("/insert/on"), xairInsertFace,
                                QSize(52, int(h.selH + 2)), Theme::accent);
    key->setObjectName(QStringLiteral("insertKey"));
    L10n::follow(key, [key] { key->setToolTip(L10n::text(QStringLiteral("인서트 켜기 · 끄기"))); });
    line->addWidget(key, 0, Qt::AlignVCenter);
    // The insert names depend on the strip and are read once here; setStrip() forces a rebuild,
    // which brings the names of the new strip.
    auto* menu = new BigMenu(model_, base + QStringLiteral("/insert/sel"), model_.profile().insertNames(strip_), {},
                             150);
    menu->setObjectName(QStringLiteral("insertSel"));
    line->addWidget(menu, 0, Qt::AlignVCenter);
    line->addStretch(1);
    stack->addWidget(row);
    stack->addStretch(1);
    return column;
}
