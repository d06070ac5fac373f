/*
 * Runs the settings dialog, which holds one tab's page at a time, chosen by the tab and the
 * mixer's family. setTab() and setConnectionTab() store the choice and call refresh(), which
 * updates texts in place and calls rebuild() when the tab, sub-tab or family differs from what
 * built_ records. rebuild() puts a new page in the well and leaves the old one to be deleted
 * later. refresh() reads under an observation scope whose tracker calls it again. Page contents
 * come from the factories in tabs_, apart from the connection tab's, which are made here.
 */
#include "setup/SetupSheet.h"

#include "controls/ColumnClip.h"
#include "console/MixerProfile.h"
#include "controls/ControlFonts.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/DorSegment.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "setup/AudioMidiTab.h"
#include "setup/GUIPrefsTab.h"
#include "setup/MonitorTab.h"
#include "setup/NetTab.h"
#include "setup/SetupConnectionTab.h"
#include "setup/X32MixerTab.h"
#include "x32/X32Tools.h"
#include "xair/SoloConfig.h"
#include "xair/XR18Prefs.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One button of the tab bar: the symbol and the title on a rounded face,
// accent and raised while its tab is shown.
class SetupTabButton : public QPushButton {
public:
    SetupTabButton(SetupTab tab, QWidget* parent)
        : QPushButton(parent)
        , tab_(tab)
    {
        setFlat(true);
        setAutoDefault(false);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(34);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        TestMark::set(this, { QStringLiteral("setup-tab:") + SetupTabs::rawValue(tab) });
    }

    // A plain field that does not repaint by itself: refresh() sets it and then calls update().
    bool selected = false;

    QSize minimumSizeHint() const override { return QSize(40, 34); }
    QSize sizeHint() const override { return QSize(120, 34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the 1 pixel outline falls whole inside the widget and
        // on the pixel grid.
        const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor edge = selected ? Theme::accent : Theme::line;
        if (selected)
            edge.setAlphaF(0.45);
        p.setPen(QPen(edge, 1));
        p.setBrush(selected ? Theme::raised : Theme::panel);
        p.drawRoundedRect(face, 8, 8);

        const QColor ink = selected ? Theme::accent : Theme::dim;
        const QString title = text();
        // Leaves 12 pixels free at each side of the symbol and title.
        const qreal room = width() - 24;
        QFont font = ControlFonts::font(13, QFont::Bold);
        // The symbol is as tall as the 13 point title: at 96 dots per inch a point is 4/3 pixel,
        // which gives about 17.3 pixels.
        const qreal icon = 13 * 4.0 / 3.0;
        qreal scale = 1;
        const qreal natural = icon + 7 + QFontMetricsF(font).horizontalAdvance(title);
        // Symbol, gap and title shrink together until they fit, but not below three quarters. On a
        // button 124 wide the room is 100: a natural width of 125 gives 0.8, while 200 would give
        // 0.5 and stops at 0.75, after which the title is cut with "…".
        if (natural > room)
            scale = std::max(0.75, room / natural);
        font.setPointSizeF(font.pointSizeF() * scale);
        const qreal iconSide = icon * scale;
        // Measured again with the scaled font, since the width of text does not shrink exactly in
        // step with its point size.
        const qreal textW = QFontMetricsF(font).horizontalAdvance(title);
        const qreal total = iconSide + 7 * scale + textW;
        // Centred while there is room; a row that is still too wide starts at the left margin of
        // 12.
        qreal x = std::max<qreal>(12, (width() - total) / 2);
        // The pixmap is asked for at the next whole size up (17.3 becomes 18) and drawn into the
        // exact square. The empty source rectangle means the whole pixmap.
        p.drawPixmap(QRectF(x, (height() - iconSide) / 2, iconSide, iconSide),
                     Icons::pixmap(SetupTabs::symbol(tab_), int(std::ceil(iconSide)), ink, devicePixelRatioF()),
                     QRectF());
        x += iconSide + 7 * scale;
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRectF(x, 0, std::max<qreal>(0, width() - 12 - x), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(title, Qt::ElideRight, std::max<qreal>(0, width() - 12 - x)));
    }

private:
    SetupTab tab_;
};

// The rounded well the content sits on.
class SetupSheetWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        QColor fill = Theme::well;
        fill.setAlphaF(0.6);
        p.fillPath(path, fill);
    }
};

// Stands in for a tab another part of the program has not provided.
QWidget* setupStandIn(const char* name, QWidget* parent)
{
    auto* l = new QLabel(QString::fromLatin1(name), parent);
    l->setObjectName(QStringLiteral("SetupStandIn"));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ControlFonts::font(13, QFont::DemiBold));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Theme::faint);
    l->setPalette(pal);
    l->setMinimumHeight(200);
    return l;
}

// A vertically scrolling region with its bar shown, content at the top left
// and at least as tall as the region.
QScrollArea* setupScroller(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The well shows through: nothing of the region paints a ground.
    QPalette clear = scroll->palette();
    // Children without colours of their own inherit this palette, so the content turns clear along
    // with the region.
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area takes ownership here, which is why the callers can build the content without
    // a parent.
    scroll->setWidget(content);
    // Scrolled a step, no line shows in part at an edge.
    ColumnClip::watchPieces(scroll);
    return scroll;
}

// A dim plain-text label whose weight follows its size: 13 points and up is semi-bold, as for the
// page title, and anything smaller is regular, as for the 12 point note beside it.
QLabel* setupHeading(QWidget* parent, qreal size)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(ControlFonts::font(size, size >= 13 ? QFont::DemiBold : QFont::Normal));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Theme::dim);
    l->setPalette(pal);
    return l;
}

} // namespace

SetupSheet::Tabs SetupSheet::standardTabs()
{
    Tabs tabs;
    tabs.audioMidi = [](MixerModel& model, QWidget* parent) -> QWidget* { return new AudioMidiTab(model, {}, parent); };
    tabs.x32Mixer = [](MixerModel& model, QWidget* parent) -> QWidget* { return new X32MixerTab(model, {}, parent); };
    tabs.monitor = [](MixerModel& model, QWidget* parent) -> QWidget* { return new MonitorTab(model, parent); };
    tabs.gui = [](MixerModel&, QWidget* parent) -> QWidget* { return new GUIPrefsTab(parent); };
    return tabs;
}

// One value for the whole process, handed out by reference so that callers can set and clear it.
// It is read when a sheet is constructed, so changing it does not move a sheet already open.
std::optional<SetupTab>& SetupSheet::captureTab()
{
    static std::optional<SetupTab> tab;
    return tab;
}

// A value in captureTab() wins over the environment, and text that names no tab counts as none,
// which opens the connection tab. Values without a button of their own are mapped to the tab that
// holds them: "WLAN" gives the connection tab with its wlan sub-tab, and "Audio/Midi" gives the
// mixer tab.
std::pair<SetupTab, SetupTab> SetupSheet::firstTab()
{
    std::optional<SetupTab> found = captureTab();
    if (!found)
        found = SetupTabs::fromRaw(qEnvironmentVariable("DORVEL_SETUP_TAB"));
    const SetupTab tab = found.value_or(SetupTab::connection);
    switch (tab) {
    case SetupTab::ap:
    case SetupTab::wlan:
    case SetupTab::lan: return { SetupTab::connection, tab };
    case SetupTab::audio: return { SetupTab::mixer, SetupTab::connection };
    default: return { tab, SetupTab::connection };
    }
}

SetupSheet::SetupSheet(MixerModel& model, Tabs tabs, QWidget* parent)
    : QDialog(parent)
    , m_(model)
    , tabs_(std::move(tabs))
{
    setObjectName(QStringLiteral("SetupSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    // QWidget::setStyle() does not take ownership, so the style is made a child of the sheet and
    // lives on while pages come and go.
    buttonLook_ = new DorButtonStyle;
    buttonLook_->setParent(this);
    // Must come before refresh() at the end, which builds the first page from these two.
    std::tie(tab_, connectionTab_) = firstTab();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 16, 18, 12);
    header->setSpacing(10);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ControlFonts::font(17, QFont::Bold));
    QPalette ink = title_->palette();
    ink.setColor(QPalette::WindowText, Theme::text);
    title_->setPalette(ink);
    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("setup-identity"));
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(ControlFonts::font(12));
    QPalette dim = subtitle_->palette();
    dim.setColor(QPalette::WindowText, Theme::dim);
    subtitle_->setPalette(dim);
    // Keeps a long identity from claiming width in the header; refresh() cuts the text to fit
    // instead.
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("close"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // this one and close the sheet.
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addWidget(subtitle_, 1, Qt::AlignVCenter);
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(14, 0, 14, 10);
    bar->setSpacing(4);
    // buttons_ is filled in the order of tabBar(). refresh() and tabButton() pair the two by
    // index, so nothing else may be added to this list.
    for (SetupTab tab : SetupTabs::tabBar()) {
        auto* button = new SetupTabButton(tab, this);
        connect(button, &QPushButton::clicked, this, [this, tab] { setTab(tab); });
        bar->addWidget(button, 1);
        buttons_ << button;
    }
    column->addLayout(bar);

    well_ = new SetupSheetWell(this);
    wellLayout_ = new QVBoxLayout(well_);
    wellLayout_->setContentsMargins(16, 16, 16, 16);
    wellLayout_->setSpacing(0);
    auto* around = new QHBoxLayout;
    around->setContentsMargins(14, 0, 14, 0);
    around->addWidget(well_);
    column->addLayout(around, 1);
    // built_ is still empty, so this call also builds the first page. It needs the labels, the
    // buttons and the well made above.
    refresh();
    // rebuild() has already styled the page; this pass reaches the close button, which lies
    // outside it.
    lookButtons(this);
}

// Goes through the push buttons at any depth under root. Flat ones, such as the tab bar's, are
// passed over because they paint themselves, and a button that already has the shared style is not
// set again. Buttons created later need another call, which is why rebuild() makes one for each
// new page.
void SetupSheet::lookButtons(QWidget* root)
{
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (!b->isFlat() && b->style() != buttonLook_)
            b->setStyle(buttonLook_);
    }
}

// Gives null for a tab with no button in the bar: ap, wlan, lan and audio.
QPushButton* SetupSheet::tabButton(SetupTab tab) const
{
    const qsizetype at = SetupTabs::tabBar().indexOf(tab);
    return at >= 0 ? buttons_[at] : nullptr;
}

// Takes just the tabs of the bar and ignores others, so setTab(SetupTab::wlan) does nothing; a
// sub-tab is reached through setConnectionTab().
void SetupSheet::setTab(SetupTab tab)
{
    if (!SetupTabs::tabBar().contains(tab) || tab == tab_)
        return;
    tab_ = tab;
    refresh();
}

// Stores the sub-tab even while another tab is shown or the console is an X32. The page then stays
// as it is, because refresh() leaves the sub-tab out of its comparison, and the choice takes
// effect once the X Air connection tab is shown.
void SetupSheet::setConnectionTab(SetupTab tab)
{
    if (tab == connectionTab_)
        return;
    connectionTab_ = tab;
    refresh();
}

void SetupSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; they do not ask for the values again.
    if (event->spontaneous())
        return;
    MixerLinkPort* link = m_.link();
    // Without a link the sheet still opens, but nothing is asked for.
    if (!link)
        return;
    if (m_.profile().family == MixerFamily::x32)
        link->ask(X32::toolAddresses());
    else
        link->ask(XR18Prefs::setupAddresses() + SoloConfig::addresses());
}

void SetupSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::bg);
}

QWidget* SetupSheet::make(const Tabs::Make& slot, const char* standIn, QWidget* parent)
{
    QWidget* w = slot ? slot(m_, parent) : nullptr;
    return w ? w : setupStandIn(standIn, parent);
}

// Brings the sheet in line with the model, the language and the chosen tab, and is cheap to
// repeat: texts and button states are set in place, and the page is replaced only if its key
// changed. The scope has to open before the first read, since the tracker's callback is what leads
// back here.
void SetupSheet::refresh()
{
    ObservationScope scope(tracker_);
    title_->setText(L10n::text(QStringLiteral("설정")));
    setWindowTitle(title_->text());
    close_->setText(L10n::text(QStringLiteral("닫기")));
    if (const std::optional<MixerInfo>& info = m_.info()) {
        const QString line = L10n::text(QStringLiteral("{0} · {1} · 펌웨어 {2} · {3}"), info->name, info->model,
                                        info->version, info->ip);
        // The identity gives way in its middle when the header is short of room.
        const int room = sheetWidth - 36 - title_->sizeHint().width() - close_->sizeHint().width() - 2 * 10;
        // The label ignores its text's width, so the cut is worked out from the fixed sheet: 1180
        // less 36 for the side margins, the title, the button and two gaps of 10. With a title of
        // 60 and a button of 80 that leaves 984.
        subtitle_->setText(QFontMetrics(subtitle_->font()).elidedText(line, Qt::ElideMiddle, std::max(0, room)));
        subtitle_->setVisible(true);
    } else {
        subtitle_->clear();
        subtitle_->setVisible(false);
    }
    for (int k = 0; k < buttons_.size(); ++k) {
        // The cast holds because the constructor puts nothing but SetupTabButton objects into
        // buttons_.
        auto* button = static_cast<SetupTabButton*>(buttons_[k]);
        const SetupTab tab = SetupTabs::tabBar()[k];
        button->setText(SetupTabs::title(tab));
        button->selected = tab == tab_;
        button->update();
    }
    const bool x32 = m_.profile().family == MixerFamily::x32;
    // Null before the first page and on tabs without a heading row. Setting the text here lets a
    // heading change without a rebuild, which would lose the state of the page's content.
    if (pageTitle_)
        pageTitle_->setText(tab_ == SetupTab::connection ? L10n::text(QStringLiteral("믹서 연결"))
                                                         : L10n::text(QStringLiteral("믹서 설정")));
    if (pageNote_)
        pageNote_->setText(L10n::text(QStringLiteral("오디오·MIDI")));
    // The sub-tab counts only on the X Air connection tab and is otherwise put down as connection.
    // With the mixer tab shown and wlan remembered, the key is mixer, connection, false. rebuild()
    // must record the same form, or each refresh would build the page again.
    const std::tuple<SetupTab, SetupTab, bool> want { tab_, x32 || tab_ != SetupTab::connection
                                                                ? SetupTab::connection
                                                                : connectionTab_,
                                                      x32 };
    // An empty built_ differs from any key, so the first refresh always builds.
    if (built_ != want)
        rebuild();
}

// Replaces the page in the well with one for the current tab, sub-tab and family. refresh() is its
// one caller and decides whether it is needed.
void SetupSheet::rebuild()
{
    const bool x32 = m_.profile().family == MixerFamily::x32;
    // The old page may be the sender of the click that led here: it goes
    // once the event is done.
    if (page_) {
        // Until it is deleted the old page still sits in the well's layout; hidden, it takes no
        // room from the new one.
        page_->hide();
        page_->deleteLater();
    }
    // The guarded pointers clear themselves only when the old widgets are destroyed, which is
    // later. Reset now, they cannot lead refresh() or the accessors to the page on its way out.
    segment_ = nullptr;
    pageTitle_ = nullptr;
    pageNote_ = nullptr;
    inner_ = nullptr;

    auto* page = new QWidget(well_);
    page->setAutoFillBackground(false);
    TestMark::set(page, { QStringLiteral("setup-page:") + SetupTabs::rawValue(tab_) });
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The connection and mixer tabs: a heading row, then the content in a
    // scrolling region.
    auto headed = [&](const QString& heading) {
        auto* row = new QWidget(page);
        row->setFixedHeight(32);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        pageTitle_ = setupHeading(row, 13);
        pageTitle_->setText(heading);
        line->addWidget(pageTitle_);
        // What a caller adds to the returned line comes after this stretch and so sits at the
        // right end of the row.
        line->addStretch(1);
        column->addWidget(row);
        return line;
    };
    // The sub-tab actually built, which goes into built_ at the end. It stays connection except on
    // the X Air connection tab.
    SetupTab shownSub = SetupTab::connection;
    switch (tab_) {
    case SetupTab::connection: {
        QHBoxLayout* line = headed(L10n::text(QStringLiteral("믹서 연결")));
        if (!x32) {
            shownSub = connectionTab_;
            QList<std::pair<SetupTab, QString>> options;
            for (SetupTab sub : SetupTabs::connectionTabs(m_.profile()))
                options.append({ sub, sub == SetupTab::connection ? L10n::text(QStringLiteral("믹서 찾기"))
                                                                  : SetupTabs::title(sub) });
            // The segment reads its choice from connectionTab_ and holds none here. Picking
            // another option runs setConnectionTab(), which rebuilds the page this very segment
            // sits on; that is the case the deferred deletion above is for.
            segment_ = new DorSegment(L10n::text(QStringLiteral("연결 설정 종류")),
                                      std::function<SetupTab()>([this] { return connectionTab_; }),
                                      std::function<void(const SetupTab&)>([this](const SetupTab& t) {
                                          setConnectionTab(t);
                                      }),
                                      options, page);
            segment_->setObjectName(QStringLiteral("setup-connection-kind"));
            segment_->setFixedWidth(540);
            segment_->setReduceMotion(true);
            line->addWidget(segment_);
        }
        // Built without a parent, as setupScroller() hands them to the scroll area. A sub-tab with
        // no network block of its own falls back to the connection content.
        switch (shownSub) {
        case SetupTab::ap: inner_ = new NetTab(m_, XR18Prefs::Net::ap); break;
        case SetupTab::wlan: inner_ = new NetTab(m_, XR18Prefs::Net::wlan); break;
        case SetupTab::lan: inner_ = new NetTab(m_, XR18Prefs::Net::lan); break;
        default: inner_ = new SetupConnectionTab(m_); break;
        }
        QScrollArea* scroll = setupScroller(inner_, page);
        TestMark::set(scroll, { QStringLiteral("setup-connection:") + SetupTabs::rawValue(shownSub) });
        column->addWidget(scroll, 1);
        break;
    }
    case SetupTab::mixer: {
        QHBoxLayout* line = headed(L10n::text(QStringLiteral("믹서 설정")));
        if (!x32) {
            pageNote_ = setupHeading(page, 12);
            pageNote_->setText(L10n::text(QStringLiteral("오디오·MIDI")));
            line->addWidget(pageNote_);
        }
        // One tab of the bar, two contents: the family picks the slot, and the test mark below
        // tells them apart.
        inner_ = x32 ? make(tabs_.x32Mixer, "X32MixerTab", nullptr) : make(tabs_.audioMidi, "AudioMidiTab", nullptr);
        QScrollArea* scroll = setupScroller(inner_, page);
        TestMark::set(scroll, { QStringLiteral("setup-device:") + (x32 ? QStringLiteral("X32")
                                                                       : SetupTabs::rawValue(SetupTab::audio)) });
        column->addWidget(scroll, 1);
        break;
    }
    case SetupTab::monitor:
        // The X32 panel is put in a scrolling region, while the X Air tab is a direct child of the
        // page and fills it.
        if (x32) {
            inner_ = make(tabs_.x32Monitor, "X32MonitorPanel", nullptr);
            QScrollArea* scroll = setupScroller(inner_, page);
            TestMark::set(scroll, { QStringLiteral("setup-monitor-x32-content") });
            column->addWidget(scroll, 1);
        } else {
            inner_ = make(tabs_.monitor, "MonitorTab", page);
            column->addWidget(inner_, 1);
        }
        break;
    case SetupTab::gui:
        inner_ = make(tabs_.gui, "GUIPrefsTab", page);
        column->addWidget(inner_, 1);
        break;
    case SetupTab::xtouch:
        inner_ = make(tabs_.xtouch, "XTouchSetupTab", page);
        column->addWidget(inner_, 1);
        break;
    case SetupTab::workspace:
        inner_ = make(tabs_.workspace, "WorkspaceSetupTab", page);
        column->addWidget(inner_, 1);
        break;
    // Not reached by the sheet's own paths, since firstTab() and setTab() both keep tab_ to the
    // tabs of the bar.
    default: break;
    }
    page_ = page;
    wellLayout_->addWidget(page);
    // Has to follow the content, since it styles the buttons that exist at this moment.
    lookButtons(page);
    // Written last and from shownSub, so that it equals the key refresh() compares with.
    built_ = std::tuple<SetupTab, SetupTab, bool> { tab_, shownSub, x32 };
}
