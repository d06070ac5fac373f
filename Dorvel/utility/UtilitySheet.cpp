/*
 * Builds the Utility dialog: a header, a tab switch and a scroll area that holds the widget of the
 * chosen tab. relayout() sizes the dialog from the screen and the console family and calls
 * showTab() when the family changes; setTab() calls it for another tab, and the old tab's widget
 * is deleted each time. Apart from the views, the sheet asks the console for tool values that are
 * still empty, once when it is shown and again after each full read completed while it is shown.
 * The static functions at the end turn values into the texts the tabs display.
 */
#include "utility/UtilitySheet.h"

#include "controls/ColumnClip.h"
#include "console/Law.h"
#include "console/ToolAddresses.h"
#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/Knob.h"
#include "controls/SectionTitle.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/MixerLinkPort.h"
#include "model/MixerModel.h"
#include "tools/EnumMenu.h"
#include "tools/LitPair.h"
#include "tools/LitToggle.h"
#include "tools/LiveText.h"
#include "tools/ToolLayout.h"
#include "tools/UnknownNote.h"
#include "utility/TapeRecorderPanel.h"
#include "utility/X32MonitorPanel.h"
#include "xair/SoloConfig.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The console line of the header, cut in the middle when it does not fit.
class UtilityInfoLine : public QWidget {
public:
    explicit UtilityInfoLine(MixerModel& m) : model_(&m), watch_(this, [this] { update(); })
    {
        setObjectName(QStringLiteral("UtilityInfo"));
        // Without a width demand of its own the line takes what the title and the close button
        // leave, and paintEvent() cuts the text to that.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(18);
    }
    // Empty while there is no model or the console has not identified itself. It is called under
    // paintEvent()'s scope, so new console info repaints the line.
    QString line()
    {
        if (!model_ || !model_->info())
            return QString();
        const MixerInfo& i = *model_->info();
        return L10n::text(QStringLiteral("{0} · {1} · 펌웨어 {2} · {3}"), i.name, i.model, i.version, i.ip);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ObservationScope scope(watch_);
        QPainter p(this);
        const QFont f = ControlFonts::font(12);
        p.setFont(f);
        p.setPen(Theme::dim);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(line(), Qt::ElideMiddle, width()));
    }

private:
    QPointer<MixerModel> model_;
    ObservationTracker watch_;
};

// A recessed, rounded plate under a list.
class UtilityWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::well);
        p.drawPath(Card::plate(QRectF(rect()), 6));
    }
};

// The unanswered addresses in three columns, or a line saying why there
// are none.
class UtilityMissingList : public QWidget {
public:
    explicit UtilityMissingList(MixerModel& m) : model_(&m), watch_(this, [this] { rebuild(); })
    {
        setObjectName(QStringLiteral("UtilityMissing"));
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setHorizontalSpacing(6);
        grid_->setVerticalSpacing(2);
        // Three equal columns across the well; the note takes the whole width.
        grid_->setAlignment(Qt::AlignTop);
        rebuild();
    }

private:
    // Replaces the whole content whenever the missing list or the link status changes. Both are
    // read before the branch, so either one is observed whichever content is shown.
    void rebuild()
    {
        if (!model_)
            return;
        ObservationScope scope(watch_);
        const QStringList missing = model_->missing();
        const bool connected = model_->status() == XAirLink::Status::connected;
        // The grid gives up the item but not its widget, so the label has to be deleted separately
        // or it would stay visible under the new ones.
        while (QLayoutItem* item = grid_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (missing.isEmpty()) {
            QLabel* l = ToolLayout::label(
                connected ? L10n::text(QStringLiteral("처음 읽기에서 답이 없던 주소가 없습니다."))
                          : L10n::text(QStringLiteral("연결해 전체 읽기가 끝나면 답 없는 주소가 여기 나옵니다.")),
                11, QFont::Normal, Theme::faint);
            l->setObjectName(QStringLiteral("UtilityMissingNote"));
            l->setWordWrap(true);
            grid_->addWidget(l, 0, 0, 1, 3);
            return;
        }
        for (int k = 0; k < missing.size(); ++k) {
            QLabel* l = ToolLayout::label(missing[k], 10.5, QFont::Medium, Theme::dim);
            l->setFont(ControlFonts::font(10.5, QFont::Medium, true));
            // Filled row by row: index 4 goes to row 1, column 1.
            grid_->addWidget(l, k / 3, k % 3, Qt::AlignLeft);
        }
        // Set for all three columns even when fewer addresses exist, so one or two labels keep
        // their third of the width instead of spreading out.
        for (int c = 0; c < 3; ++c) {
            grid_->setColumnStretch(c, 1);
            grid_->setColumnMinimumWidth(c, 10);
        }
    }

    QPointer<MixerModel> model_;
    QGridLayout* grid_;
    ObservationTracker watch_;
};

QLabel* utilityCaption(const QString& text)
{
    return ToolLayout::label(text, 12, QFont::DemiBold, Theme::detail::white(0.75));
}

} // namespace

// A given screen size replaces the real one in relayout(), and the timer is passed on to the
// recorder panel for its poll.
UtilitySheet::UtilitySheet(MixerModel& model, std::optional<QSize> screenSize, QWidget* parent, TaskTimer* timer)
    : QDialog(parent)
    , m_(&model)
    , screenSize_(screenSize)
    , timer_(timer)
    , watch_(this, [this] { relayout(); })
{
    setObjectName(QStringLiteral("UtilitySheet"));
    setWindowTitle(QStringLiteral("Utility"));
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, Theme::bg);
    setPalette(bg);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto* header = new QWidget;
    TestMark::set(header, { QStringLiteral("utility-header") });
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(ToolLayout::label(QStringLiteral("Utility"), 17, QFont::Bold, Theme::text));
    headerRow->addWidget(new UtilityInfoLine(model), 1);
    auto* close = new QPushButton(L10n::text(QStringLiteral("닫기")));
    close->setObjectName(QStringLiteral("UtilityClose"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter would press this one
    // and close the sheet.
    close->setAutoDefault(false);
    // Escape rejects the dialog, which closes it like this button.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    column->addWidget(header);

    QList<std::pair<UtilityTab, QString>> options;
    for (UtilityTab t : UtilityTabs::allCases())
        options.append({ t, UtilityTabs::title(t) });
    // The switch keeps no tab of its own: it reads tab_ and reports a choice to setTab(), which is
    // where tab_ changes.
    auto* tabs = new DorSegment(QStringLiteral("Utility"), std::function<UtilityTab()>([this] { return tab_; }),
                                std::function<void(const UtilityTab&)>([this](const UtilityTab& t) { setTab(t); }),
                                options);
    tabs->setObjectName(QStringLiteral("UtilityTabs"));
    column->addWidget(tabs);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("UtilityScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A tab taller than the sheet shows that there is more below.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // showTab() gives each tab its width and height itself; a resizable widget would be stretched
    // to the viewport instead.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // Scrolled a step, no line of a tab shows in part at an edge.
    ColumnClip::watchPieces(scroll_);
    column->addWidget(scroll_, 1);

    // A full read that completes while the sheet is shown asks again for
    // what is still missing.
    connect(&model, &MixerModel::syncGenChanged, this, [this] {
        if (shown_)
            refreshMissingValues();
    });
    // Has to follow the creation of scroll_, since relayout() can go straight on to showTab(),
    // which puts the tab into it.
    relayout();
}

// Leaves 48 of the screen's width and 96 of its height free, within fixed limits. A 1280 × 800
// screen gives 1120 × 660 for the x32 family and 960 × 660 otherwise. The lower limits win on
// small screens: 600 × 400 gives 640 × 360, wider than the screen.
QSize UtilitySheet::sheetSize(QSize screen, MixerFamily family)
{
    const int cap = family == MixerFamily::x32 ? 1120 : 960;
    const int w = std::min(std::max(screen.width() - 48, 640), cap);
    const int h = std::min(std::max(screen.height() - 96, 360), 660);
    return QSize(w, h);
}

// Runs from the constructor and again when the observed profile changes. The size is set each
// time, but the tab is rebuilt only for another family, so what the user has open otherwise stays.
void UtilitySheet::relayout()
{
    if (!m_)
        return;
    ObservationScope scope(watch_);
    const MixerFamily family = m_->profile().family;
    // Used when no size was given and there is no primary screen.
    QSize screen(1280, 800);
    if (screenSize_)
        screen = *screenSize_;
    else if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry().size();
    // Comes before showTab(), which derives the tab's width from the dialog's width().
    setFixedSize(sheetSize(screen, family));
    // A change of console family gives the other monitor card and figure.
    if (builtFamily_ != family) {
        builtFamily_ = family;
        showTab();
    }
}

void UtilitySheet::setTab(UtilityTab tab)
{
    // Choosing the tab that is already shown keeps its widget and therefore its state, such as a
    // running recorder poll. Without content the tab is built even if it is the same.
    if (tab == tab_ && content_)
        return;
    tab_ = tab;
    showTab();
}

// Builds the current tab in a new holder, measures it, and only then swaps it for the old one in
// the scroll area.
void UtilitySheet::showTab()
{
    if (!m_)
        return;
    // The dialog's width less the 18 margin on both sides: a sheet 960 wide gives 924.
    const int inner = width() - 36;
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    TestMark::set(holder, { QStringLiteral("utility-content:") + UtilityTabs::rawValue(tab_) });
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (tab_) {
    case UtilityTab::monitor:
        layout->addWidget(solo());
        break;
    case UtilityTab::recorder: {
        auto* panel = new TapeRecorderPanel(*m_, timer_);
        panel->setFixedSize(std::min(520, inner), 500);
        layout->addWidget(panel, 0, Qt::AlignHCenter | Qt::AlignTop);
        break;
    }
    case UtilityTab::diagnostics: {
        QWidget* d = diagnostics();
        // The list of missing addresses scrolls inside the card, so a fixed height keeps a long
        // list from stretching the tab.
        d->setFixedHeight(420);
        layout->addWidget(d, 0, Qt::AlignTop);
        break;
    }
    }
    holder->setFixedWidth(inner);
    holder->adjustSize();
    holder->setFixedHeight(std::max(holder->sizeHint().height(), 0));
    // Taller than the sheet: the scroll bar takes its width from the tab.
    if (holder->height() > scroll_->viewport()->height() && scroll_->viewport()->height() > 0) {
        holder->setFixedWidth(inner - scroll_->verticalScrollBar()->sizeHint().width());
        // Measured again because wrapped text may need more lines at the smaller width.
        // heightForWidth() is -1 for a layout whose height does not depend on its width, and the
        // size hint then wins.
        holder->setFixedHeight(std::max(holder->heightForWidth(holder->width()), holder->sizeHint().height()));
    }
    // The other tabs' views are not kept. Deleted at once: nothing of the
    // old tab is on the stack here, and a late deletion could outlive the model.
    delete scroll_->takeWidget();
    // The scroll area owns the holder from here on and would delete it on the next setWidget();
    // content_ points to the same widget and tells setTab() that a tab is built.
    scroll_->setWidget(holder);
    content_ = holder;
}

// The monitor tab depends on the console family, which is why relayout() rebuilds the tab when the
// family changes.
QWidget* UtilitySheet::solo()
{
    if (m_->profile().family == MixerFamily::x32) {
        auto* card = new Card(12);
        card->column()->addWidget(new X32MonitorPanel(*m_));
        return card;
    }
    return xairSolo();
}

QWidget* UtilitySheet::xairSolo()
{
    MixerModel& m = *m_;
    auto* card = new Card(12);
    card->setObjectName(QStringLiteral("UtilityXAirSolo"));
    card->column()->setSpacing(18);
    card->column()->addWidget(new SectionTitle(L10n::text(QStringLiteral("솔로 · 모니터"))));

    // Makes a knob bound to one address. An empty reset means no reset value is passed on, and the
    // format turns the knob's raw value into its text.
    const auto knob = [&m](const char* address, const char* title, std::optional<double> reset,
                           std::function<QString(double)> format) {
        return new Knob(m, QString::fromLatin1(address),
                        Knob::Options { QString::fromLatin1(title), Theme::accent, 62, reset, std::move(format) });
    };
    QWidget* source = ToolLayout::column(
        { utilityCaption(QStringLiteral("Source")),
          new EnumMenu(m, QStringLiteral("/config/solo/source"), SoloConfig::sources(), 140) },
        6);
    // Source Trim resets to 0.6 because that is its 0 dB point: 0.6 × 30 - 18 = 0. Level takes its
    // reset from the fader law at 0 dB and passes no format, and Dim Att has no reset.
    card->column()->addWidget(ToolLayout::row({ knob("/config/solo/level", "Level", Law::faderValue(0), {}),
                                                knob("/config/solo/sourcetrim", "Source Trim", 0.6, &soloTrimText),
                                                knob("/config/solo/dimatt", "Dim Att", std::nullopt, &dimAttText), source },
                                              26, true, true));

    // The labels stand in the order of the values the note below names, PFL for 0 and AFL for 1;
    // swapping them would reverse what the keys say.
    const auto pair = [&m](const char* label, const char* address) {
        auto* keys = new LitPair(m, QString::fromLatin1(address), { QStringLiteral("PFL"), QStringLiteral("AFL") });
        return ToolLayout::column({ utilityCaption(QString::fromLatin1(label)), ToolLayout::fixedWidth(keys, 170) }, 4);
    };
    card->column()->addWidget(
        ToolLayout::row({ pair("Channel Solo", "/config/solo/chmode"), pair("Bus Solo", "/config/solo/busmode") }, 14,
                        false, true));
    card->column()->addWidget(ToolLayout::row(
        { new LitToggle(m, QStringLiteral("Dim PFL"), QStringLiteral("/config/solo/dimpfl"), LitKey::amber, 36),
          new LitToggle(m, QStringLiteral("Dim"), QStringLiteral("/config/solo/dim"), LitKey::amber, 36),
          new LitToggle(m, QStringLiteral("Mono"), QStringLiteral("/config/solo/mono"), LitKey::amber, 36),
          new LitToggle(m, QStringLiteral("Mute"), QStringLiteral("/config/solo/mute"), LitKey::red, 36) },
        6, false, true));

    auto* note = new UnknownNote(QString(), L10n::text(QStringLiteral(
                                                "솔로 노드 /config/solo/…: Level = 페이더 값, Source Trim −18 … +12 dB, "
                                                "Dim Att −40 … 0 dB, Source 0 … 14, PFL 0 · AFL 1")));
    note->setObjectName(QStringLiteral("UtilitySoloNote"));
    // The lambda keeps a QPointer rather than the local reference, so it can tell when the model
    // is gone and leave the text as it is.
    ToolLayout::follow(note, [mm = QPointer<MixerModel>(&m), label = note->label()] {
        if (!mm)
            return;
        // Read as soon as any one of the ten has arrived.
        bool read = false;
        // Until a value has arrived the loop passes through every address, so the arrival of any
        // one of them can change the text; after that the first known one is enough.
        for (const QString& a : SoloConfig::addresses()) {
            if (mm->known(a)) {
                read = true;
                break;
            }
        }
        label->setText(read ? L10n::text(QStringLiteral("헤드폰 · 모니터 출력의 솔로 설정"))
                            : L10n::text(QStringLiteral("아직 믹서에서 읽지 않은 값(–)은 바꿀 수 없습니다.")));
    });
    card->column()->addWidget(note);
    card->column()->addStretch(1);
    return card;
}

// Takes a function instead of a finished text, so the figure is worked out from the model again
// rather than fixed when the tab is built.
QWidget* UtilitySheet::stat(const QString& title, std::function<QString()> value)
{
    auto* v = new LiveText(std::move(value));
    v->setFont(ControlFonts::font(14, QFont::Bold, true));
    QPalette p = v->palette();
    p.setColor(QPalette::WindowText, Theme::text);
    v->setPalette(p);
    v->setObjectName(QStringLiteral("UtilityStat ") + title);
    return ToolLayout::column({ ToolLayout::label(title, 12, QFont::DemiBold, Theme::detail::white(0.7)), v }, 2);
}

// The card shows the model's own list of unanswered addresses, from missing(). The last figure
// covers a different set, the tool addresses that ToolAddresses::unsynced() names for the profile.
QWidget* UtilitySheet::diagnostics()
{
    MixerModel* m = m_;
    auto* card = new Card(12);
    card->setObjectName(QStringLiteral("UtilityDiagnostics"));
    card->column()->setSpacing(8);
    auto* copy = new QPushButton(L10n::text(QStringLiteral("목록 복사")));
    copy->setObjectName(QStringLiteral("UtilityCopy"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, [m] {
        if (!m)
            return;
        QClipboard* clip = QGuiApplication::clipboard();
        clip->clear();
        clip->setText(copyText(m->missing()));
    });
    // An empty list leaves nothing to copy, so the button follows the same missing() list that its
    // click puts on the clipboard.
    ToolLayout::follow(copy, [m, copy] { copy->setEnabled(m && !m->missing().isEmpty()); });
    card->column()->addWidget(new SectionTitle(L10n::text(QStringLiteral("진단")), copy));

    // Read once for the title of the last figure; a change of family rebuilds the whole tab, so
    // the title cannot fall behind.
    const MixerFamily family = m->profile().family;
    card->column()->addWidget(ToolLayout::row(
        { stat(L10n::text(QStringLiteral("상태")), [m] { return statusText(m->status()); }),
          stat(L10n::text(QStringLiteral("전체 읽기")), [m] { return progressText(m->syncProgress()); }),
          stat(L10n::text(QStringLiteral("답 없는 주소")),
               [m] { return L10n::text(QStringLiteral("{0}개"), int(m->missing().size())); }),
          stat(receivedTitle(family),
               [m] {
                   // The address list is fetched at each evaluation, so the total follows the
                   // profile. Each known address adds one: 12 known out of 40 gives "12 / 40".
                   const QStringList all = ToolAddresses::unsynced(m->profile());
                   int received = 0;
                   for (const QString& a : all)
                       received += m->known(a);
                   return QString::number(received) + QStringLiteral(" / ") + QString::number(all.size());
               }) },
        18, false, true));

    auto* well = new UtilityWell;
    auto* wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(8, 8, 8, 8);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new UtilityMissingList(*m);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    ColumnClip::watchPieces(scroll);
    wellLayout->addWidget(scroll);
    // The stretch gives the well all the height that the title and the figures leave of the card.
    card->column()->addWidget(well, 1);
    return card;
}

// Collects the profile's tool addresses whose cell holds no value yet, in the order of the address
// list. This is not the model's missing() list that the diagnostics tab shows.
QStringList UtilitySheet::missingValues(MixerModel& model)
{
    QStringList out;
    for (const QString& a : ToolAddresses::unsynced(model.profile())) {
        if (!model.box(a).v())
            out << a;
    }
    return out;
}

// Asks for the empty cells alone, so values already present are not requested again. With no link,
// or with nothing empty, it does nothing, and the next showing or completed full read tries again.
void UtilitySheet::refreshMissingValues()
{
    if (!m_)
        return;
    const QStringList missing = missingValues(*m_);
    if (MixerLinkPort* link = m_->link(); link && !missing.isEmpty())
        link->ask(missing);
}

void UtilitySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A further show event without a hide in between must not send the same questions again.
    if (shown_)
        return;
    shown_ = true;
    refreshMissingValues();
}

void UtilitySheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Lets the next showing ask again and keeps full reads that complete in the meantime from
    // asking.
    shown_ = false;
}

QString UtilitySheet::statusText(XAirLink::Status status)
{
    switch (status) {
    case XAirLink::Status::off:
        return L10n::text(QStringLiteral("연결 안 됨"));
    case XAirLink::Status::connecting:
        return L10n::text(QStringLiteral("연결 중"));
    case XAirLink::Status::syncing:
        return L10n::text(QStringLiteral("읽는 중"));
    case XAirLink::Status::connected:
        return L10n::text(QStringLiteral("연결됨"));
    case XAirLink::Status::lost:
        return L10n::text(QStringLiteral("끊김"));
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a status is added without a text.
    return QString();
}

QString UtilitySheet::progressText(double fraction)
{
    // A fraction that is not finite counts as 0, because converting NaN to int is undefined. The
    // rest is limited to 0 … 1 and rounded: 0.456 gives "46%" and 1.2 gives "100%".
    const double v = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return QString::number(int(std::round(v * 100))) + QStringLiteral("%");
}

QString UtilitySheet::receivedTitle(MixerFamily family)
{
    return family == MixerFamily::x32 ? L10n::text(QStringLiteral("라우팅 · 솔로 · 설정 값 받음"))
                                      : L10n::text(QStringLiteral("In/Out · 솔로 값 받음"));
}

// The first line starts with # and carries the count, followed by one address per line; an empty
// list gives that line alone, with 0.
QString UtilitySheet::copyText(const QStringList& missing)
{
    QStringList lines { L10n::text(QStringLiteral("# 답 없는 주소 ({0})"), int(missing.size())) };
    lines << missing;
    return lines.join(QLatin1Char('\n'));
}

// Maps the raw 0 … 1 onto -18 … +12 dB with one decimal: 0.5 gives 15 - 18, shown as "-3.0 dB".
// The range is not enforced here.
QString UtilitySheet::soloTrimText(double v)
{
    return QString::number(v * 30 - 18, 'f', 1) + QStringLiteral(" dB");
}

// Maps the raw 0 … 1 onto -40 … 0 dB in whole decibels: 0.25 gives 10 - 40, shown as "-30 dB".
QString UtilitySheet::dimAttText(double v)
{
    return QString::number(v * 40 - 40, 'f', 0) + QStringLiteral(" dB");
}
