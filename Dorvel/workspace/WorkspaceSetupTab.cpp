/*
 * Builds a two-column panel that keeps named arrangements on the left and edits an own channel
 * order on the right, and carries out what its buttons ask. build() makes the lasting widgets
 * once; refresh() then fills in texts, enabled states and both row lists from the store, the model
 * and the current pick. The actions change that state and leave the drawing to refresh(), so none
 * of them touches a row itself. Saving and opening hand the same window, controller and
 * preferences to DorWorkspace, which reads or sets the arrangement. The store has to be chosen
 * before the first refresh(), which reads it at once.
 */
#include "workspace/WorkspaceSetupTab.h"

#include "controls/ColumnClip.h"
#include "controls/ControlDefaults.h"
#include "controls/ControlFonts.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/BankScroll.h"
#include "console/Human.h"
#include "model/MixerModel.h"
#include "surface/XTouchController.h"
#include "workspace/DorWorkspace.h"
#include "workspace/WorkspaceStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// HexArgb writes the alpha as well, so a translucent theme colour stays translucent in the style
// sheet; plain name() would drop it.
QString colourCss(const QColor& colour)
{
    return QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb));
}

QLabel* workspaceTabLabel(double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Strip names typed by users are shown through these labels. Left to detect the format, a
    // QLabel would render a name that looks like markup instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ControlFonts::font(size, weight));
    label->setStyleSheet(colourCss(colour));
    return label;
}

QScrollArea* workspaceTabScroller(QWidget* content, QWidget* parent)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown even when everything fits, so the content keeps its width when a list grows past the
    // visible height.
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller->setWidget(content);
    scroller->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the automatic background of the content on.
    content->setAutoFillBackground(false);
    // Scrolled a step, no line shows in part at an edge.
    ColumnClip::watchPieces(scroller);
    return scroller;
}

// One saved workspace in the list: its name over its console model, a
// checkmark when picked, on a rounded card a shade lighter when picked.
class WorkspaceListRow : public QAbstractButton {
public:
    // Name and model are kept as copies, so painting a row does not depend on the store's entry
    // still being there.
    WorkspaceListRow(const DorWorkspace& workspace, bool picked, QWidget* parent)
        : QAbstractButton(parent), name_(workspace.name), model_(workspace.model), picked_(picked)
    {
        setObjectName(QStringLiteral("workspace-row"));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setToolTip(QString());
    }

    QSize sizeHint() const override
    {
        const QFontMetrics top(nameFont());
        const QFontMetrics bottom(modelFont());
        // The same sum paintEvent() lays out: margin, name, gap, model, margin. With line heights
        // of 16 and 14 that is 10 + 16 + 4 + 14 + 10 = 54. Change the spacing in both places, as
        // the vertical policy is fixed to this height. The 200 is only a starting width, since the
        // row expands sideways.
        return QSize(200, 10 + top.height() + 4 + bottom.height() + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(card, picked_ ? Theme::raised : Theme::panel);
        // Room for the 14 pixel mark and a 10 pixel gap. In a picked row 300 wide the text gets
        // 300 - 20 - 24 = 256 and ends at 266, and the mark starts at 276.
        const int markSpace = picked_ ? 24 : 0;
        const QRect inner = rect().adjusted(10, 10, -10 - markSpace, -10);
        const QFontMetrics top(nameFont());
        p.setFont(nameFont());
        p.setPen(Theme::text);
        p.drawText(QRect(inner.left(), inner.top(), inner.width(), top.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   top.elidedText(name_, Qt::ElideRight, inner.width()));
        const QFontMetrics bottom(modelFont());
        p.setFont(modelFont());
        p.setPen(Theme::dim);
        p.drawText(QRect(inner.left(), inner.top() + top.height() + 4, inner.width(), bottom.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, bottom.elidedText(model_, Qt::ElideRight, inner.width()));
        if (picked_) {
            const QPixmap mark = Icons::pixmap(QStringLiteral("checkmark"), 14, Theme::accent, devicePixelRatioF());
            p.drawPixmap(QPoint(width() - 10 - 14, (height() - 14) / 2), mark);
        }
    }

private:
    // sizeHint() and paintEvent() both take their fonts from these two, so the measured height and
    // the drawn lines agree.
    static QFont nameFont() { return ControlFonts::font(13, QFont::DemiBold); }
    static QFont modelFont() { return ControlFonts::font(11); }

    QString name_;
    QString model_;
    // Fixed for the life of the row; a new pick shows because refresh() builds the rows again.
    bool picked_;
};

// The key shows only an icon, so its meaning in words is left to the tip.
QToolButton* channelRowKey(const QString& symbol, const QString& tip, QWidget* parent)
{
    auto* key = new QToolButton(parent);
    key->setAutoRaise(true);
    key->setIcon(Icons::icon(symbol, Theme::text));
    key->setIconSize(QSize(12, 12));
    key->setToolTip(tip);
    key->setFixedSize(22, 20);
    key->setCursor(Qt::PointingHandCursor);
    return key;
}

// A strip labelled "Ch 1" and named "Kick" reads "Ch 1 · Kick"; without a name the label stands
// alone, with no trailing dot.
QString stripLine(MixerModel& model, const Strip& strip)
{
    const QString label = model.profile().label(strip);
    const QString name = model.displayName(strip);
    return name.isEmpty() ? label : label + QStringLiteral(" · ") + name;
}

} // namespace

WorkspaceSetupTab::WorkspaceSetupTab(MixerModel& model, QWidget* parent)
    : WorkspaceSetupTab(model, Options {}, parent)
{
}

WorkspaceSetupTab::WorkspaceSetupTab(MixerModel& model, Options options, QWidget* parent)
    : QWidget(parent), model_(model), options_(std::move(options))
{
    setObjectName(QStringLiteral("WorkspaceSetupTab"));
    // A store passed in is used but not owned. Otherwise ownStore_ holds the tab's own and store_
    // points into it, so the other methods need only store_.
    if (options_.store) {
        store_ = options_.store;
    } else {
        ownStore_ = std::make_unique<WorkspaceStore>(model_.settings());
        store_ = ownStore_.get();
    }
    // refresh() uses the widgets without null checks, so build() has to come first.
    build();
    refresh();
}

WorkspaceSetupTab::~WorkspaceSetupTab()
{
    if (question_)
        question_->deleteLater();
}

// Runs once, from the constructor, and sets almost no wording: refresh() supplies the texts, so
// they can be set again later without building the widgets anew.
void WorkspaceSetupTab::build()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    // Left: the saved workspaces.
    left_ = new QWidget(this);
    auto* lc = new QVBoxLayout(left_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(12);
    title_ = workspaceTabLabel(17, QFont::Bold, Theme::text, left_);
    lead_ = workspaceTabLabel(12, QFont::Normal, Theme::dim, left_);
    lc->addWidget(title_);
    lc->addWidget(lead_);
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 6, 0);
    rows_->setSpacing(6);
    // Pushes the rows to the top. rebuildRows() counts on this stretch being the last item and the
    // only one that is not a row.
    rows_->addStretch(1);
    lc->addWidget(workspaceTabScroller(list, left_), 1);

    nameField_ = new QLineEdit(left_);
    nameField_->setObjectName(QStringLiteral("workspace-name"));
    nameField_->setFont(ControlFonts::font(13));
    connect(nameField_, &QLineEdit::textChanged, this, &WorkspaceSetupTab::nameEdited);
    lc->addWidget(nameField_);

    // Takes the member pointers by reference and fills them in, so both calls have to come before
    // the connections below, which would otherwise get null buttons.
    auto pair = [&](QPushButton*& a, QPushButton*& b) {
        auto* keys = new QHBoxLayout;
        keys->setSpacing(8);
        a = new QPushButton(left_);
        b = new QPushButton(left_);
        keys->addWidget(a);
        keys->addWidget(b);
        keys->addStretch(1);
        lc->addLayout(keys);
    };
    pair(saveNew_, update_);
    pair(open_, delete_);
    DorButtonStyle::setDestructive(delete_);
    connect(saveNew_, &QPushButton::clicked, this, [this] { save(false); });
    connect(update_, &QPushButton::clicked, this, [this] { save(true); });
    connect(open_, &QPushButton::clicked, this, &WorkspaceSetupTab::open);
    connect(delete_, &QPushButton::clicked, this, &WorkspaceSetupTab::askDelete);

    status_ = workspaceTabLabel(12, QFont::Normal, Theme::accent, left_);
    // Keeps a line's height while there is no message, so a short message does not push the rows
    // around it.
    status_->setMinimumHeight(18);
    lc->addWidget(status_);
    note_ = workspaceTabLabel(11.5, QFont::Normal, Theme::dim, left_);
    lc->addWidget(note_);

    // Right: the user's own channel order.
    right_ = new QWidget(this);
    auto* rc = new QVBoxLayout(right_);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->setSpacing(10);
    auto* head = new QHBoxLayout;
    orderTitle_ = workspaceTabLabel(15, QFont::DemiBold, Theme::text, right_);
    orderTitle_->setWordWrap(false);
    order_ = new QPushButton(right_);
    order_->setObjectName(QStringLiteral("own-order"));
    connect(order_, &QPushButton::clicked, this, &WorkspaceSetupTab::toggleOwnOrder);
    head->addWidget(orderTitle_);
    head->addStretch(1);
    head->addWidget(order_);
    rc->addLayout(head);
    orderLead_ = workspaceTabLabel(11.5, QFont::Normal, Theme::dim, right_);
    rc->addWidget(orderLead_);
    auto* channels = new QWidget;
    auto* cc = new QVBoxLayout(channels);
    cc->setContentsMargins(0, 0, 6, 0);
    cc->setSpacing(4);
    channelRows_ = new QVBoxLayout;
    channelRows_->setSpacing(4);
    cc->addLayout(channelRows_);
    // The getter always answers with no strip, so this select works as a menu: a choice goes
    // straight to addChannel() and is not held as a value. The setter ignores the first entry,
    // which carries no strip and only prompts.
    add_ = new DorTypedSelect(QString(), std::function<std::optional<Strip>()>([] { return std::optional<Strip>(); }),
                              std::function<void(const std::optional<Strip>&)>([this](const std::optional<Strip>& strip) {
                                  if (strip)
                                      addChannel(*strip);
                              }),
                              QList<std::pair<std::optional<Strip>, QString>> {}, channels);
    add_->setObjectName(QStringLiteral("add-channel"));
    add_->setFaceHeight(28);
    add_->setFontSize(12);
    cc->addWidget(add_, 0, Qt::AlignLeft);
    cc->addStretch(1);
    rc->addWidget(workspaceTabScroller(channels, right_), 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::edge.name(QColor::HexArgb)));

    row->addWidget(left_, 1);
    row->addWidget(divider);
    row->addWidget(right_, 1);
}

QString WorkspaceSetupTab::name() const
{
    return nameField_->text();
}

void WorkspaceSetupTab::setName(const QString& name)
{
    // A text that differs from the present one sends textChanged, so this also runs nameEdited()
    // and through it refresh().
    nameField_->setText(name);
}

QString WorkspaceSetupTab::status() const
{
    return status_->text();
}

void WorkspaceSetupTab::nameEdited(const QString& text)
{
    // A pasted name longer than a workspace may be is cut where the user
    // sees it, not only when saved.
    if (Human::graphemeCount(text) > DorWorkspace::nameLimit) {
        // Setting the cut text sends textChanged again, and that nested call does the refresh;
        // hence the plain return. It ends there because the cut text is no longer over the limit.
        nameField_->setText(Human::leftGraphemes(text, DorWorkspace::nameLimit));
        return;
    }
    refresh();
}

XTouchController* WorkspaceSetupTab::controller() const
{
    // Set to null is an answer too: it means no surface at all, and the shared controller is not
    // asked.
    if (options_.controller)
        return *options_.controller;
    // Only the presence of the variable counts, not its value.
    if (qEnvironmentVariableIsSet("DORVEL_SNAPSHOT"))
        return nullptr;
    return &XTouchController::shared();
}

ControlDefaults& WorkspaceSetupTab::preferences() const
{
    return options_.preferences ? *options_.preferences : ControlDefaults::shared();
}

// Without a controller nothing can be held, so the tab then stays usable.
bool WorkspaceSetupTab::held() const
{
    const XTouchController* surface = controller();
    return surface && surface->touching();
}

// Hides QWidget::window(), so a plain window() in this class comes here and not to the window the
// tab sits in. The result may be null, and then capture() and apply() leave the size out.
QWidget* WorkspaceSetupTab::window() const
{
    if (options_.window)
        return options_.window();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        // Dialogs are passed over here and below, so the settings dialog itself is not taken for
        // the window to measure and resize.
        if (w->isWindow() && w->objectName() == QLatin1String("main") && !qobject_cast<QDialog*>(w))
            return w;
    }
    // Otherwise the window a sheet is attached to.
    for (QWidget* w : windows) {
        if (!w->isWindow() || qobject_cast<QDialog*>(w))
            continue;
        // Direct children only, so a dialog opened from another dialog does not count for the
        // window beneath both.
        const auto dialogs = w->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QDialog* d : dialogs) {
            if (d->isVisible())
                return w;
        }
    }
    return nullptr;
}

// Runs from a row's click, with an id stored in that row's connection. The refresh discards the
// row, but only through deleteLater(), so the id stays readable to the end.
void WorkspaceSetupTab::pick(const QUuid& id)
{
    // Set before setName(), which may refresh at once and should already mark the new row.
    picked_ = id;
    for (const DorWorkspace& w : store_->entries()) {
        if (w.id == id) {
            setName(w.name);
            break;
        }
    }
    message_.clear();
    refresh();
}

void WorkspaceSetupTab::save(bool replace)
{
    DorWorkspace captured = DorWorkspace::capture(name(), model_, window(), controller(), preferences());
    // capture() made a fresh id; putting the picked one on it makes this the same workspace with
    // new contents. Without a pick, a call to replace saves a new workspace.
    if (replace && picked_)
        captured.id = *picked_;
    if (store_->save(captured)) {
        picked_ = captured.id;
        message_ = QStringLiteral("현재 배치를 저장했습니다.");
    } else if (store_->writeFailed()) {
        // The pick moves to the new workspace here as well, since it can be used for the rest of
        // this run and only the write to disk failed.
        picked_ = captured.id;
        message_ = QStringLiteral("설정 파일에 쓰지 못해 이 작업 공간은 다음 실행 때 남지 않습니다. 설정 파일이 읽기 전용인지 확인해 주세요.");
    } else {
        // The pick stays as it was, and so does the text in the name field, ready to be corrected.
        message_ = QStringLiteral("이름과 저장 자료를 확인해 주세요.");
    }
    refresh();
}

void WorkspaceSetupTab::open()
{
    if (!picked_)
        return;
    const auto& entries = store_->entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const DorWorkspace& w) { return w.id == *picked_; });
    if (found == entries.end())
        return;
    // A copy, so nothing that applying sets off can change or remove the entry while it is being
    // read.
    const DorWorkspace workspace = *found;
    const bool applied = workspace.apply(model_, window(), controller(), preferences(), options_.available);
    message_ = applied ? QStringLiteral("작업 공간을 열었습니다.")
                       : QStringLiteral("같은 구성의 믹서에서, 페이더에서 손을 뗀 뒤 열어 주세요.");
    refresh();
}

void WorkspaceSetupTab::askDelete()
{
    // One question at a time: question_ stays set until the answer has been dealt with.
    if (!picked_ || question_)
        return;
    // Remembered apart from the pick, so the answer goes to the workspace that was asked about
    // even if the pick changes meanwhile.
    deleteID_ = picked_;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("delete-question"));
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(L10n::text(QStringLiteral("선택한 작업 공간을 삭제할까요?")));
    QPushButton* yes = box->addButton(L10n::text(QStringLiteral("삭제")), QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("delete"));
    DorButtonStyle::setDestructive(yes);
    QPushButton* no = box->addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("cancel"));
    // Enter and Escape both land on cancel, so deleting takes a deliberate press.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    connect(box, &QMessageBox::finished, this, [this, box, yes] {
        // Any way out but the delete key keeps everything.
        if (box->clickedButton() == yes && deleteID_) {
            store_->remove(*deleteID_);
            picked_.reset();
        }
        deleteID_.reset();
        // Cleared before the refresh, so a new question can be asked from then on. The box is
        // still sending its signal, which is why it goes by deleteLater() and not delete.
        question_ = nullptr;
        box->deleteLater();
        refresh();
    });
    question_ = box;
    // Returns at once; the answer arrives through finished above.
    box->open();
}

void WorkspaceSetupTab::toggleOwnOrder()
{
    // An empty own order can't be switched on, the same rule apply() and removeChannel() keep.
    if (model_.workspaceChannels().empty())
        return;
    model_.setWorkspaceBank(!model_.workspaceBank());
    // The scroll position belonged to the list shown before, which may have had a different
    // length.
    BankScroll::shared().reset();
    refresh();
}

void WorkspaceSetupTab::moveChannel(const Strip& strip, int by)
{
    std::vector<Strip> order = model_.workspaceChannels();
    const auto at = std::find(order.begin(), order.end(), strip);
    if (at == order.end())
        return;
    // Signed, so a step up from the first place gives -1 and is caught below. In A, B, C, moving C
    // by -1 goes from 2 to 1 and gives A, C, B.
    const long from = long(at - order.begin());
    const long to = from + by;
    if (to < 0 || to >= long(order.size()))
        return;
    // The two strips trade places and those between stay put, so this amounts to a move only for
    // steps of one, which is what the row keys send.
    std::swap(order[size_t(from)], order[size_t(to)]);
    model_.setWorkspaceChannels(std::move(order));
    refresh();
}

void WorkspaceSetupTab::removeChannel(const Strip& strip)
{
    std::vector<Strip> order = model_.workspaceChannels();
    order.erase(std::remove(order.begin(), order.end(), strip), order.end());
    // Asked before the move below, which leaves order without a dependable content.
    const bool empty = order.empty();
    model_.setWorkspaceChannels(std::move(order));
    if (empty)
        model_.setWorkspaceBank(false);
    refresh();
}

// Looks for no duplicate: the select offers what addable() returns, and that leaves out strips
// already in the order.
void WorkspaceSetupTab::addChannel(const Strip& strip)
{
    std::vector<Strip> order = model_.workspaceChannels();
    order.push_back(strip);
    model_.setWorkspaceChannels(std::move(order));
    refresh();
}

// Follows the order of the profile's strips, not that of the user's list.
std::vector<Strip> WorkspaceSetupTab::addable() const
{
    const std::vector<Strip>& order = model_.workspaceChannels();
    std::vector<Strip> out;
    for (const Strip& strip : model_.profile().allStrips()) {
        // The main strips are not offered; apply() likewise takes the profile's main strips out of
        // a stored order.
        if (strip.is(Strip::Kind::lr) || strip.is(Strip::Kind::mono))
            continue;
        if (std::find(order.begin(), order.end(), strip) != order.end())
            continue;
        out.push_back(strip);
    }
    return out;
}

void WorkspaceSetupTab::rebuildRows()
{
    // Stops at one item, the stretch, so new rows can be inserted above it.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Hidden at once because deleteLater() acts only back in the event loop, and the old
            // row would show until then. Deleting directly is no option, as the click of one of
            // these rows may be what led here.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& entries = store_->entries();
    if (entries.empty()) {
        auto* empty = workspaceTabLabel(12, QFont::Normal, Theme::dim, nullptr);
        empty->setObjectName(QStringLiteral("workspace-empty"));
        empty->setText(L10n::text(QStringLiteral("현재 배치를 이름 붙여 저장해 보세요.")));
        empty->setContentsMargins(0, 20, 0, 20);
        rows_->insertWidget(0, empty);
        return;
    }
    int at = 0;
    for (const DorWorkspace& w : entries) {
        // Without a pick the comparison is false for every entry, so no row is marked.
        auto* row = new WorkspaceListRow(w, picked_ == w.id, nullptr);
        // The id is captured by value; w is only a reference into the store's list.
        connect(row, &QAbstractButton::clicked, this, [this, id = w.id] { pick(id); });
        rows_->insertWidget(at++, row);
    }
}

void WorkspaceSetupTab::rebuildChannelRows()
{
    // Unlike rows_, this layout holds nothing but rows, so it is emptied completely; the stretch
    // sits in the layout around it.
    while (QLayoutItem* item = channelRows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const std::vector<Strip> order = model_.workspaceChannels();
    for (size_t k = 0; k < order.size(); ++k) {
        const Strip strip = order[k];
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("channel-row"));
        // The selector limits the background to the frame itself, so the labels and keys inside do
        // not inherit it.
        row->setStyleSheet(QStringLiteral("QFrame#channel-row { background: %1; }").arg(Theme::panel.name()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 6, 6, 6);
        line->setSpacing(2);
        auto* text = workspaceTabLabel(12, QFont::Normal, Theme::text, row);
        text->setWordWrap(false);
        text->setText(stripLine(model_, strip));
        line->addWidget(text, 1);
        QToolButton* up = channelRowKey(QStringLiteral("chevron.up"), L10n::text(QStringLiteral("위로")), row);
        up->setEnabled(k > 0);
        // The strip is captured and not its index, so a key still means the same channel whatever
        // place it has when clicked.
        connect(up, &QToolButton::clicked, this, [this, strip] { moveChannel(strip, -1); });
        QToolButton* down = channelRowKey(QStringLiteral("chevron.down"), L10n::text(QStringLiteral("아래로")), row);
        // Of three rows the last has k = 2, and 3 < 3 is false, so its key is off. A single row
        // has both keys off.
        down->setEnabled(k + 1 < order.size());
        connect(down, &QToolButton::clicked, this, [this, strip] { moveChannel(strip, 1); });
        QToolButton* minus = channelRowKey(QStringLiteral("minus"), L10n::text(QStringLiteral("목록에서 빼기")), row);
        connect(minus, &QToolButton::clicked, this, [this, strip] { removeChannel(strip); });
        line->addWidget(up);
        line->addWidget(down);
        line->addWidget(minus);
        channelRows_->addWidget(row);
    }
    QList<std::pair<std::optional<Strip>, QString>> options;
    options.append({ std::nullopt, L10n::text(QStringLiteral("추가할 채널 선택")) });
    // Filled again on each rebuild, so an added channel leaves the menu and a removed one returns.
    for (const Strip& strip : addable())
        options.append({ strip, stripLine(model_, strip) });
    add_->setOptions<std::optional<Strip>>(std::move(options));
}

void WorkspaceSetupTab::refresh()
{
    // Opened before the first read of the store, the surface or the model, since tracker_ has
    // refresh() as its callback.
    ObservationScope scope(tracker_);
    const bool damaged = store_->damaged();
    const bool hands = held();

    title_->setText(L10n::text(QStringLiteral("행사별 작업 공간")));
    lead_->setText(L10n::text(QStringLiteral("채널 순서와 화면·X-Touch 배치를 함께 기억합니다.")));
    nameField_->setPlaceholderText(L10n::text(QStringLiteral("예: 기업행사 · 공연 · 리허설")));
    saveNew_->setText(L10n::text(QStringLiteral("새 작업 공간 저장")));
    update_->setText(L10n::text(QStringLiteral("현재 배치로 수정")));
    open_->setText(L10n::text(QStringLiteral("선택한 작업 공간 열기")));
    delete_->setText(L10n::text(QStringLiteral("삭제")));
    note_->setText(L10n::text(QStringLiteral("음량·EQ·라우팅 등 믹서 음향값은 바꾸지 않습니다.")));
    // Unreadable stored data takes precedence over the message of the last action. message_ holds
    // the untranslated text and is looked up only here.
    status_->setText(damaged ? L10n::text(QStringLiteral("저장 자료를 읽지 못했습니다. 기존 자료는 보존했습니다."))
                             : (message_.isEmpty() ? QString() : L10n::text(message_)));

    // A pick whose workspace is gone (deleted elsewhere) counts as none.
    if (picked_) {
        // Done before the button states and the rows below, which all go by picked_.
        const auto& entries = store_->entries();
        if (std::none_of(entries.begin(), entries.end(), [&](const DorWorkspace& w) { return w.id == *picked_; }))
            picked_.reset();
    }
    const QString text = name();
    saveNew_->setEnabled(!text.trimmed().isEmpty() && !damaged);
    // Both ways of saving are off while the stored data can't be read, so that data is not
    // overwritten from here.
    update_->setEnabled(picked_ && !text.isEmpty() && !damaged);
    open_->setEnabled(picked_ && !hands);
    delete_->setEnabled(bool(picked_));
    rebuildRows();

    orderTitle_->setText(L10n::text(QStringLiteral("내 채널 순서")));
    orderLead_->setText(L10n::text(QStringLiteral("추가한 순서로 표시합니다. 위아래 버튼으로 순서를 바꿀 수 있습니다.")));
    // The key names the view it switches to, not the one showing now.
    order_->setText(model_.workspaceBank() ? L10n::text(QStringLiteral("전체 채널 보기"))
                                           : L10n::text(QStringLiteral("내 채널 보기")));
    order_->setEnabled(!model_.workspaceChannels().empty());
    add_->setTitle(L10n::text(QStringLiteral("채널 추가")));
    rebuildChannelRows();

    // A disabled column disables all its children whatever their own setting. Once it is enabled
    // again, each button falls back to the state set above.
    left_->setEnabled(!hands);
    right_->setEnabled(!hands);
}
