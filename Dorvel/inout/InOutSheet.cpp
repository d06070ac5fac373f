/*
 * Runs the routing sheet: a fixed-size dialog with a tab bar above one page at a time. The model's
 * profile decides the tabs, their titles, the width and the page class that makePage picks. Button
 * clicks, profile changes and language changes all end in rebuildPage, which keeps the present
 * page while pageTab_ matches the tab to show; a caller that needs the same tab built afresh
 * resets pageTab_ first. Buttons are rebuilt only for a new profile, after the sheet has its new
 * width, because their scale is computed from it.
 */
#include "inout/InOutSheet.h"

#include "controls/ControlFonts.h"
#include "controls/RoundedPlate.h"
#include "inout/InOutParts.h"
#include "inout/InputPatchGrid.h"
#include "inout/RoutingList.h"
#include "inout/USBReturnsView.h"
#include "inout/X32BlockRouting.h"
#include "inout/X32ChannelSources.h"
#include "inout/X32IQSetup.h"
#include "inout/X32InputRouting.h"
#include "inout/X32OutputDelay.h"
#include "inout/X32OutputList.h"
#include "inout/X32UserPatch.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "x32/X32Routing.h"
#include "xair/IORouting.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

struct InOutTabInfo {
    InOutSheet::Tab tab;
    const char16_t* raw;
    const char* symbol;
};

// Rows must stand in the order of InOutSheet::Tab, because inOutTabInfo uses the enum value as the
// index: aes50 is value 7 and sits in row 7. A new tab needs its enum value and its row at the
// same position. The raw text is also what fromRaw matches and what the test marks contain, so
// changing it affects more than the button title.
const InOutTabInfo kInOutTabs[] = {
    { InOutSheet::Tab::input, u"Input", "arrow.down.to.line" },
    { InOutSheet::Tab::usbReturns, u"USB Returns", "arrow.uturn.down" },
    { InOutSheet::Tab::usbSends, u"USB Sends", "cable.connector" },
    { InOutSheet::Tab::ultranet, u"Ultranet", "point.3.connected.trianglepath.dotted" },
    { InOutSheet::Tab::auxOut, u"Aux Out", "arrow.up.right" },
    { InOutSheet::Tab::mainOut, u"Main Out", "speaker.wave.2" },
    { InOutSheet::Tab::chSource, u"Ch Source", "list.number" },
    { InOutSheet::Tab::aes50, u"AES50", "network" },
    { InOutSheet::Tab::card, u"Card", "rectangle.stack" },
    { InOutSheet::Tab::xlrOut, u"XLR Out", "circle.circle" },
    { InOutSheet::Tab::out16, u"Out 1-16", "arrow.up.to.line" },
    { InOutSheet::Tab::aesRec, u"AES \u00B7 Rec", "record.circle" },
    { InOutSheet::Tab::outDelay, u"Out Delay", "timer" },
    { InOutSheet::Tab::iq, u"iQ Setup", "hifispeaker" },
    { InOutSheet::Tab::userIn, u"User In", "square.and.arrow.down" },
    { InOutSheet::Tab::userOut, u"User Out", "square.and.arrow.up" },
};

const InOutTabInfo& inOutTabInfo(InOutSheet::Tab tab)
{
    return kInOutTabs[int(tab)];
}

// One button of the tab bar: the symbol and the title side by side; the
// selected one in the accent colour on a raised, bordered plate.
class InOutTabButton final : public QAbstractButton {
public:
    InOutTabButton(QString symbol, const QString& title, bool compact, QWidget* parent)
        : QAbstractButton(parent)
        , symbol_(std::move(symbol))
        , compact_(compact)
    {
        setText(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // The keyboard can reach the button, while a click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    // Adds up the same parts paintEvent lays out, at the current scale, and rounds up so that the
    // title is not cut. A compact button at scale 1 needs 7 + 7 + 12 + 5 = 31 plus its title. The
    // height stays 32 at every scale.
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(titleFont());
        const qreal w = inset() * 2 + symbolSize() + gap() + std::ceil(fm.horizontalAdvance(text()));
        return QSize(int(std::ceil(w)), 32);
    }
    // Equal to the size hint, so the layout does not squeeze a button below its title; narrowing
    // goes through setScale instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Shrinks the whole label (never below 0.75) so that a row of tabs fits
    // a sheet whose font runs wider than the one it was drawn for, rather
    // than cutting titles short.
    void setScale(qreal scale)
    {
        scale_ = std::clamp(scale, 0.75, 1.0);
        // The size hint depends on the scale, so the layout has to be told to ask for it again;
        // update alone would only repaint.
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = Qt::white;
        ink.setAlphaF(0.75);
        if (isChecked()) {
            // Moved in by half the pen width, so the one-pixel outline is not clipped at the
            // widget's edge.
            const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath plate;
            plate.addRoundedRect(r, 7, 7);
            p.fillPath(plate, Theme::raised);
            p.setPen(QPen(Theme::edge, 1));
            p.drawPath(plate);
            ink = Theme::accent;
        }
        const int s = int(symbolSize());
        // The icon takes the same ink as the title, so it is requested after the checked state has
        // settled the colour.
        const QPixmap icon = Icons::pixmap(symbol_, s, ink, devicePixelRatioF());
        const qreal x = inset();
        p.drawPixmap(QPointF(x, (height() - s) / 2.0), icon);
        p.setFont(titleFont());
        p.setPen(ink);
        p.drawText(QRectF(x + s + gap(), 0, width() - x - s - gap(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
    }

private:
    qreal inset() const { return (compact_ ? 7 : 12) * scale_; }
    qreal gap() const { return (compact_ ? 5 : 7) * scale_; }
    // Rounded to a whole number because paintEvent hands it on as an int; the size hint then
    // counts the size that is really drawn.
    qreal symbolSize() const { return std::round((compact_ ? 12 : 13) * scale_); }
    QFont titleFont() const { return ControlFonts::font((compact_ ? 12.5 : 13) * scale_, QFont::DemiBold); }

    QString symbol_;
    bool compact_;
    qreal scale_ = 1;
};

} // namespace

const QList<InOutSheet::Tab>& InOutSheet::allCases()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<Tab> all = [] {
        QList<Tab> out;
        for (const InOutTabInfo& info : kInOutTabs)
            out << info.tab;
        return out;
    }();
    return all;
}

QString InOutSheet::rawValue(Tab tab)
{
    return QString::fromUtf16(inOutTabInfo(tab).raw);
}

QString InOutSheet::symbol(Tab tab)
{
    return QString::fromLatin1(inOutTabInfo(tab).symbol);
}

std::optional<InOutSheet::Tab> InOutSheet::fromRaw(const QString& raw)
{
    for (const InOutTabInfo& info : kInOutTabs) {
        if (raw == QString::fromUtf16(info.raw))
            return info.tab;
    }
    return std::nullopt;
}

QList<InOutSheet::Tab> InOutSheet::tabs(const MixerProfile& profile)
{
    if (profile.isX32()) {
        // Written out because this order differs from the enum's: chSource comes second here, but
        // seventh in the declaration. The X Air list below filters allCases instead and so keeps
        // the declared order.
        return { Tab::input, Tab::chSource, Tab::aes50, Tab::card, Tab::xlrOut, Tab::out16, Tab::outDelay,
                 Tab::auxOut, Tab::ultranet, Tab::iq, Tab::aesRec, Tab::userIn, Tab::userOut };
    }
    QList<Tab> out;
    for (Tab tab : allCases()) {
        switch (tab) {
        case Tab::input:
        case Tab::auxOut:
        case Tab::mainOut:
            out << tab;
            break;
        case Tab::usbReturns:
        case Tab::usbSends:
            // With usbAudio at 0 and no ultranet, the list shrinks to input, auxOut and mainOut.
            if (profile.usbAudio >= 1)
                out << tab;
            break;
        case Tab::ultranet:
            if (profile.ultranet)
                out << tab;
            break;
        default:
            break;
        }
    }
    return out;
}

InOutSheet::Tab InOutSheet::shown(Tab tab, const MixerProfile& profile)
{
    // Resolves a tab the console lacks when a page is built: aes50 on an X Air profile shows the
    // input page.
    return tabs(profile).contains(tab) ? tab : Tab::input;
}

QString InOutSheet::title(Tab tab, const MixerProfile& profile)
{
    if (tab == Tab::input && profile.isX32())
        return QStringLiteral("Inputs");
    if (tab == Tab::mainOut)
        return QStringLiteral("Main/Phones");
    return rawValue(tab);
}

InOutSheet::Tab InOutSheet::firstTab()
{
    if (captureTab)
        return *captureTab;
    // A variable that is unset or holds no exact raw value falls through to input. The result is
    // not checked against the profile here; rebuildPage does that through shown.
    if (const std::optional<Tab> named = fromRaw(qEnvironmentVariable("DORVEL_INOUT_TAB")))
        return *named;
    return Tab::input;
}

InOutSheet::InOutSheet(MixerModel& model, QWidget* parent)
    : QDialog(parent)
    , model_(&model)
    , tab_(firstTab())
{
    setObjectName(QStringLiteral("InOutSheet"));
    setWindowModality(Qt::WindowModal);
    // Remembers the family the width was set for, so profileChanged resizes only when the family
    // changes.
    x32_ = model.profile().isX32();
    setFixedSize(x32_ ? x32Width : xairWidth, sheetHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    title_ = InOutParts::label(QStringLiteral("In/Out"), 17, QFont::Bold, Theme::text);
    subtitle_ = InOutParts::label(QString(), 12, QFont::Normal, Theme::dim);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("close"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then close
    // the sheet.
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addWidget(subtitle_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    tabBar_ = new RoundedPlate(9, Theme::panel, this); // the tab bar's plate
    TestMark::set(tabBar_, { QStringLiteral("inout-tabs") });
    tabRow_ = new QHBoxLayout(tabBar_);
    tabRow_->setContentsMargins(3, 3, 3, 3);
    tabRow_->setSpacing(2);
    column->addWidget(tabBar_, 0, Qt::AlignLeft);

    pageArea_ = new QVBoxLayout;
    pageArea_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(pageArea_, 1);

    connect(&model, &MixerModel::profileChanged, this, &InOutSheet::profileChanged);
    // These calls need the widgets and layouts made above: retitle writes to subtitle_ and close_,
    // rebuildTabs fills tabRow_, and rebuildPage adds to pageArea_.
    retitle();
    rebuildTabs();
    rebuildPage();
}

void InOutSheet::setTab(Tab tab)
{
    tab_ = tab;
    // The buttons are checkable but belong to no exclusive group, so this loop keeps the selection
    // single. It also restores the check on the selected button, which a click on it has just
    // toggled off. The buttons must not be rebuilt here, because one of them may still be emitting
    // the clicked signal that led to this call.
    for (QAbstractButton* b : buttons_)
        b->setChecked(b->property("inoutTab").toInt() == int(tab_));
    rebuildPage();
}

void InOutSheet::profileChanged()
{
    if (!model_)
        return;
    const MixerProfile& profile = model_->profile();
    // Done before rebuildTabs, which checks the button matching tab_.
    if (!tabs(profile).contains(tab_))
        tab_ = Tab::input;
    const bool x32 = profile.isX32();
    if (x32 != x32_) {
        x32_ = x32;
        // Must come before rebuildTabs, which measures the room for the buttons from width().
        setFixedSize(x32_ ? x32Width : xairWidth, sheetHeight);
    }
    rebuildTabs();
    // Every page follows the profile's strips and sources: build it anew.
    pageTab_.reset();
    rebuildPage();
}

void InOutSheet::rebuildTabs()
{
    // Deleting a button also removes it from tabRow_, so the new ones fill an empty row.
    for (QAbstractButton* b : buttons_)
        delete b;
    buttons_.clear();
    if (!model_)
        return;
    const MixerProfile& profile = model_->profile();
    const bool compact = profile.isX32();
    for (Tab tab : tabs(profile)) {
        auto* button = new InOutTabButton(symbol(tab), title(tab, profile), compact, tabBar_);
        // setTab reads this property back to find the button of a tab.
        button->setProperty("inoutTab", int(tab));
        button->setChecked(tab == tab_);
        TestMark::set(button, { QStringLiteral("inout-tab:") + rawValue(tab) });
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
        tabRow_->addWidget(button);
        buttons_ << button;
    }
    // The row fits the sheet's width less its insets and the bar's own.
    const int room = width() - 2 * 18 - 2 * 3;
    // Starts with the gaps of 2 between the buttons, the row's spacing: 24 for 13 buttons.
    int natural = 2 * int(qMax<qsizetype>(buttons_.size() - 1, 0));
    for (QAbstractButton* b : buttons_)
        natural += b->sizeHint().width();
    if (natural > room) {
        // Gaps do not shrink, so they are taken off both sides of the ratio. With 13 buttons, a
        // natural width of 1224 and room for 1138, the scale is 1114 / 1200, about 0.928. The
        // factor 0.99 below brings it to about 0.919, which leaves some slack for widths being
        // rounded up button by button.
        const qreal scale = qreal(room - 2 * (buttons_.size() - 1)) / (natural - 2 * (buttons_.size() - 1));
        // The cast holds because buttons_ is filled only in the loop above, with InOutTabButton
        // objects.
        for (QAbstractButton* b : buttons_)
            static_cast<InOutTabButton*>(b)->setScale(scale * 0.99);
    }
}

void InOutSheet::rebuildPage()
{
    if (!model_)
        return;
    const Tab want = shown(tab_, model_->profile());
    // Choosing the tab already shown keeps its page and whatever state that page holds. A reset
    // pageTab_ never equals a tab, which is how profile and language changes get past this test.
    if (page_ && pageTab_ == want)
        return;
    if (page_) {
        // deleteLater leaves the old page alive until control returns to the event loop, so it is
        // hidden now to keep it from sharing the space with its successor.
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    {
        // Only the language is watched here; the page watches its own cells.
        ObservationScope scope(language_);
        (void)L10n::language();
    }
    // Called after the scope has closed, so that values read while building the page are not tied
    // to language_, where a change in one would replace the whole page.
    page_ = makePage(want);
    pageTab_ = want;
    TestMark::set(page_, { QStringLiteral("inout-page:") + rawValue(want) });
    // makePage gives the page no parent; adding it to the layout makes it a child of the sheet,
    // which then owns it.
    pageArea_->addWidget(page_);
}

QWidget* InOutSheet::makePage(Tab tab)
{
    MixerModel& m = *model_;
    const MixerProfile& profile = m.profile();
    const QColor line = InOutParts::gridLine();
    if (profile.isX32()) {
        // The cases below pick groups by position: 0 for out16, 1 for auxOut, 2 for ultranet, and
        // 3 and 4 together for aesRec. Reordering the groups would put the wrong outputs on these
        // tabs.
        const auto& outputs = X32::outputGroups();
        switch (tab) {
        case Tab::chSource:
            return new X32ChannelSources(m);
        case Tab::aes50:
            return new X32BlockRouting(m, { QStringLiteral("AES50A"), QStringLiteral("AES50B") });
        case Tab::card:
            return new X32BlockRouting(m, { QStringLiteral("CARD") });
        case Tab::xlrOut:
            return new X32BlockRouting(m, { QStringLiteral("OUT") });
        case Tab::out16:
            return new X32OutputList(m, outputs[0]);
        case Tab::auxOut:
            return new X32OutputList(m, outputs[1]);
        case Tab::ultranet:
            return new X32OutputList(m, outputs[2]);
        case Tab::aesRec:
            return new X32OutputList(m, outputs[3], outputs[4]);
        case Tab::outDelay:
            return new X32OutputDelay(m);
        case Tab::iq:
            return new X32IQSetup(m);
        case Tab::userIn:
            return new X32UserPatch(m, false);
        case Tab::userOut:
            return new X32UserPatch(m, true);
        // Takes input and any tab this family has no page for, so a widget is returned for every
        // value.
        default:
            return new X32InputRouting(m, 42, 32, 120, line);
        }
    }
    // Finds a routing group by its id and returns a copy, which outlives the list it came from. An
    // id the profile does not have gives a default-constructed group.
    const auto group = [&profile](const QString& id) {
        for (const IORouting::Group& g : IORouting::groups(profile)) {
            if (g.id == id)
                return g;
        }
        return IORouting::Group {};
    };
    switch (tab) {
    case Tab::usbReturns:
        return new USBReturnsView(m);
    case Tab::usbSends:
        return new RoutingList(m, group(QStringLiteral("usb")));
    case Tab::ultranet:
        return new RoutingList(m, group(QStringLiteral("p16")));
    case Tab::auxOut:
        return new RoutingList(m, group(QStringLiteral("aux")));
    case Tab::mainOut:
        return new RoutingList(m, group(QStringLiteral("main")));
    default:
        return new InputPatchGrid(m, 40, 30, 116, line);
    }
}

void InOutSheet::retitle()
{
    // texts_ runs this method again when something read in the scope changes, so it may only set
    // texts and must not add widgets.
    ObservationScope scope(texts_);
    subtitle_->setText(L10n::text(QStringLiteral("입력 · 출력 연결")));
    close_->setText(L10n::text(QStringLiteral("닫기")));
    setWindowTitle(QStringLiteral("In/Out"));
}

void InOutSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Covers the whole sheet, margins and gaps between the parts included.
    p.fillRect(rect(), Theme::bg);
}
