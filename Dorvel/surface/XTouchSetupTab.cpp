// The X-Touch tab's page: status, layouts, the picture with the editor of
// the picked control beside it, and the connection details.
#include "surface/XTouchSetupTab.h"

#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/shared/DorButtonStyle.h"
#include "controls/shared/DorMenuFace.h"
#include "controls/shared/DorSegment.h"
#include "controls/shared/DorToggleFace.h"
#include "controls/shared/DorTypedSelect.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "surface/XTouchController.h"
#include "surface/XTouchDeviceView.h"
#include "surface/XTouchLayoutTitle.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Builds a label of the page. Plain text format matters because some labels show names from
// outside, such as the device's, and markup in them must appear literally. The colour goes in as
// the palette's WindowText role, which is what QLabel draws its text with.
QLabel* xtSetupText(double size, QFont::Weight weight, const QColor& colour, QWidget* parent, bool wrap = true)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(ControlFonts::font(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Layer 0 is A; any other index reads as B, so this fits a two-layer layout and does no range
// check.
QString xtLayerLetter(int layer)
{
    return layer == 0 ? QStringLiteral("A") : QStringLiteral("B");
}

// The closed face of the layout menu: a drop-down face that pops a menu of
// actions rather than choices.
class XTouchMenuKey : public QAbstractButton {
public:
    // Keeps a plain pointer to the menu and does not own it, so the menu has to live as long as
    // the key. buildLayoutRow gives both the same parent. popup() returns at once, and the menu
    // opens 4 pixels below the key's lower left corner.
    XTouchMenuKey(QMenu* menu, QWidget* parent) : QAbstractButton(parent), menu_(menu)
    {
        setCursor(Qt::PointingHandCursor);
        // The same 140 by 28 is handed to the face in paintEvent, so the two places must change
        // together.
        setFixedSize(140, 28);
        connect(this, &QAbstractButton::clicked, this,
                [this] { menu_->popup(mapToGlobal(QPoint(0, height() + 4))); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.75);
        DorMenuFace face{text(), 140, 28, false, 12};
        // The half-pixel inset turns the 140 by 28 rectangle into one of 139 by 27 that starts at
        // (0.5, 0.5), which leaves room for an antialiased edge inside the widget.
        face.paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QMenu* menu_;
};

// The label of a disclosure group: a chevron pointing right while closed
// and down while open, then the title.
class XTouchDisclosureKey : public QAbstractButton {
public:
    explicit XTouchDisclosureKey(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The first 18 pixels are the chevron's column, the same offset at which paintEvent starts the
    // text, and 4 more stay free at the end. A title 100 pixels wide therefore asks for 122. The
    // height never drops below 22.
    QSize sizeHint() const override
    {
        const QFontMetrics fm(ControlFonts::font(12));
        return {18 + fm.horizontalAdvance(text()) + 4, std::max(22, fm.height() + 6)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString symbol = isChecked() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
        // The pixmap is requested for the screen's pixel ratio, so the chevron stays sharp on
        // dense displays while its place is still computed in logical pixels.
        const QPixmap mark = Icons::pixmap(symbol, 10, Theme::dim, devicePixelRatioF());
        p.drawPixmap(QPointF(2, (height() - 10) / 2.0), mark);
        p.setFont(ControlFonts::font(12));
        p.setPen(Theme::text);
        p.drawText(QRectF(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// Hands options to the select when they differ from those given last time, which the caller keeps
// in shown. refresh() runs often, and this spares the select a rebuild on each pass. A changed
// title counts as a difference, so renaming a layout or switching language gets through.
template<class T>
void xtSetOptionsIfNew(DorTypedSelect* select, QList<std::pair<T, QString>>& shown, QList<std::pair<T, QString>> options)
{
    if (options == shown)
        return;
    // The copy has to come before the move on the next line, or the remembered list would be empty
    // and the next comparison would fail.
    shown = options;
    select->setOptions<T>(std::move(options));
}

} // namespace

XTouchSetupTab::XTouchSetupTab(MixerModel& model, QWidget* parent)
    : XTouchSetupTab(model, XTouchController::shared(), parent)
{
}

XTouchSetupTab::XTouchSetupTab(MixerModel& model, XTouchController& controller, QWidget* parent)
    : QWidget(parent), m_(model), x_(controller)
{
    setObjectName(QStringLiteral("XTouchSetupTab"));
    // QWidget::setStyle does not take ownership, so the tab parents the style itself. The push
    // buttons here and those in the questions share this one object.
    look_ = new DorButtonStyle;
    look_->setParent(this);
    // build() creates the widgets mostly without text, and refresh() then fills in the words and
    // the current state. The order is fixed because refresh() uses the pointers that build() sets.
    build();
    refresh();
}

XTouchSetupTab::~XTouchSetupTab()
{
    // The question pointers are QPointers, so one that was never asked or is already gone reads as
    // null and is skipped.
    if (resetQuestion_)
        resetQuestion_->deleteLater();
    if (deleteQuestion_)
        deleteQuestion_->deleteLater();
}

// ---- building ----------------------------------------------------------------------

void XTouchSetupTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("xtouch-scroller"));
    // The page follows the viewport's width, so long labels wrap instead of running out sideways,
    // where there is no scroll bar. Keeping the vertical bar on means that the width does not jump
    // when the details group opens and makes the page taller.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroller);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(12);
    column->addWidget(buildStatusRow());
    column->addWidget(buildLayoutRow());
    column->addWidget(Card::divider(page));
    column->addWidget(buildPictureArea());
    column->addWidget(buildDetails());
    column->addStretch(1);
    // The scroll area takes ownership of the page here. The page's layout must already be set,
    // since Qt may not show a page that gets its layout afterwards.
    scroller->setWidget(page);
    // The scroll area makes its page opaque; the page shows what it sits on.
    page->setAutoFillBackground(false);
}

// Returns a row without a parent; the column layout in build() adopts it. The other row and area
// builders work the same way.
QWidget* XTouchSetupTab::buildStatusRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // The toggle holds no state of its own: it reads the controller through the callback, and a
    // click asks the controller for the opposite of its present value.
    enabled_ = new DorToggleFace(QString(), [this] { return x_.enabled(); }, 24, 11.5, false, row);
    enabled_->setObjectName(QStringLiteral("xtouch-enabled"));
    connect(enabled_, &QAbstractButton::clicked, this, [this] { x_.setEnabled(!x_.enabled()); });
    device_ = xtSetupText(11.5, QFont::Normal, Theme::dim, row, false);
    device_->setObjectName(QStringLiteral("xtouch-device"));
    using Mode = XTouchProtocol::Value;
    // The option list starts empty because its titles are translated; refresh() supplies them.
    // Reading and writing go straight to the controller, so no copy of the mode is kept here.
    mode_ = new DorTypedSelect(QString(), std::function<Mode()>([this] { return Mode(x_.protocolMode()); }),
                               std::function<void(const Mode&)>([this](const Mode& v) { x_.setProtocolMode(v); }),
                               QList<std::pair<Mode, QString>>{}, row);
    mode_->setObjectName(QStringLiteral("xtouch-mode"));
    mode_->setFaceWidth(160);
    mode_->setFaceHeight(28);
    mode_->setFontSize(12);
    line->addWidget(enabled_, 0, Qt::AlignVCenter);
    line->addWidget(device_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(mode_, 0, Qt::AlignVCenter);
    return row;
}

QWidget* XTouchSetupTab::buildLayoutRow()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    layout_ = new DorTypedSelect(QString(), std::function<QUuid()>([this] { return x_.library().selected; }),
                                 std::function<void(const QUuid&)>([this](const QUuid& id) {
                                     // The selection is part of the library, so choosing a layout
                                     // means copying the whole library, changing the one field and
                                     // handing it back.
                                     XTouchLibrary next = x_.library();
                                     next.selected = id;
                                     x_.setLibrary(next);
                                 }),
                                 QList<std::pair<QUuid, QString>>{}, row);
    layout_->setObjectName(QStringLiteral("xtouch-layout"));
    layout_->setFaceWidth(180);
    layout_->setFaceHeight(28);
    layout_->setFontSize(12);

    auto* menu = new QMenu(row);
    menu->setObjectName(QStringLiteral("xtouch-layout-menu"));
    duplicate_ = menu->addAction(QString());
    reset_ = menu->addAction(QString());
    delete_ = menu->addAction(QString());
    // Duplicating acts at once, since it loses nothing. Reset and delete go through a question
    // first.
    connect(duplicate_, &QAction::triggered, this, [this] { x_.duplicateLayout(); });
    connect(reset_, &QAction::triggered, this, &XTouchSetupTab::askReset);
    connect(delete_, &QAction::triggered, this, &XTouchSetupTab::askDelete);
    manage_ = new XTouchMenuKey(menu, row);
    manage_->setObjectName(QStringLiteral("xtouch-layout-manage"));

    // This picks the layer being edited on the page and leaves the device alone. The apply button
    // beside it is what asks the controller to activate that layer.
    layer_ = new DorSegment(QString(), std::function<int()>([this] { return editLayer_; }),
                            std::function<void(const int&)>([this](const int& layer) { setEditLayer(layer); }),
                            QList<std::pair<int, QString>>{{0, QStringLiteral("A")}, {1, QStringLiteral("B")}}, row);
    layer_->setObjectName(QStringLiteral("xtouch-edit-layer"));
    layer_->setFixedWidth(130);
    apply_ = new QPushButton(row);
    apply_->setObjectName(QStringLiteral("xtouch-apply-layer"));
    apply_->setStyle(look_);
    // Push buttons inside a dialog are auto-default in Qt, so Enter could press this one.
    // Switching that off keeps Enter from applying a layer by accident.
    apply_->setAutoDefault(false);
    connect(apply_, &QPushButton::clicked, this, [this] { x_.activateLayer(editLayer_); });

    line->addWidget(layout_, 0, Qt::AlignVCenter);
    line->addWidget(manage_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(layer_, 0, Qt::AlignVCenter);
    line->addWidget(apply_, 0, Qt::AlignVCenter);
    return row;
}

QWidget* XTouchSetupTab::buildPictureArea()
{
    auto* area = new QWidget;
    auto* line = new QHBoxLayout(area);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(18);

    auto* left = new QWidget(area);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(8);
    pictureLead_ = xtSetupText(12, QFont::Normal, Theme::dim, left);
    picture_ = new XTouchDeviceView(left);
    picture_->setMaximumWidth(500);
    TestMark::set(picture_, {QStringLiteral("setup-xtouch-photo")});
    // The picture asks back for each label through this callback, so labels reflect the layout and
    // layer at the time of the call. A pick comes back through select().
    picture_->setLabel([this](const XTouchPicturePart& part) { return controlLabel(part); });
    picture_->setSelect([this](const XTouchPicturePart& part) { select(part); });
    pictureNote_ = xtSetupText(11, QFont::Normal, Theme::dim, left);
    leftColumn->addWidget(pictureLead_);
    leftColumn->addWidget(picture_);
    leftColumn->addWidget(pictureNote_);
    leftColumn->addStretch(1);

    auto* rule = new QWidget(area);
    rule->setFixedWidth(1);
    // A plain QWidget paints its palette's Window colour only when it fills its own background, so
    // the line would be invisible without this.
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Theme::line);
    rule->setPalette(palette);

    auto* right = new QWidget(area);
    // The fixed width keeps the picture column steady whatever the editor shows; the left side
    // takes the remaining space, with the picture itself capped at 500.
    right->setFixedWidth(290);
    TestMark::set(right, {QStringLiteral("setup-xtouch-inspector")});
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(12);
    partTitle_ = xtSetupText(17, QFont::Bold, Theme::accent, right);
    partTitle_->setObjectName(QStringLiteral("xtouch-part-title"));
    layerLine_ = xtSetupText(11.5, QFont::Normal, Theme::dim, right);
    // An empty slot between the heading and the stretch, kept as a member so that its content can
    // change with the picked control while the heading stays.
    inspectorPlace_ = new QVBoxLayout;
    inspectorPlace_->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(partTitle_);
    rightColumn->addWidget(layerLine_);
    rightColumn->addLayout(inspectorPlace_);
    rightColumn->addStretch(1);

    line->addWidget(left, 1, Qt::AlignTop);
    // Added without an alignment, so the line spans the full height of the row, while its
    // neighbours sit at the top.
    line->addWidget(rule);
    line->addWidget(right, 0, Qt::AlignTop);
    return area;
}

QWidget* XTouchSetupTab::buildDetails()
{
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* key = new XTouchDisclosureKey(group);
    key->setObjectName(QStringLiteral("xtouch-details-toggle"));
    detailsToggle_ = key;
    details_ = new QWidget(group);
    details_->setObjectName(QStringLiteral("xtouch-details"));
    // The key starts unchecked, so the group must start hidden to agree with its chevron. From
    // then on the toggled signal passes its checked state directly to setVisible.
    details_->setVisible(false);
    connect(key, &QAbstractButton::toggled, details_, &QWidget::setVisible);
    column->addWidget(key, 0, Qt::AlignLeft);
    column->addWidget(details_);

    auto* inside = new QVBoxLayout(details_);
    inside->setContentsMargins(0, 8, 0, 0);
    inside->setSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    deviceSelect_ = new DorTypedSelect(QString(), std::function<QString()>([this] { return x_.preferred(); }),
                                       std::function<void(const QString&)>(
                                           [this](const QString& name) { x_.setPreferred(name); }),
                                       QList<std::pair<QString, QString>>{}, details_);
    deviceSelect_->setObjectName(QStringLiteral("xtouch-device-select"));
    deviceSelect_->setFaceHeight(28);
    deviceSelect_->setFontSize(12);
    QList<std::pair<int, QString>> channels;
    // Channels are stored from 0 to 15 and shown from 1 to 16, so the entry that reads 10 carries
    // the value 9.
    for (int k = 0; k < 16; ++k)
        channels.append({k, QString::number(k + 1)});
    channel_ = new DorTypedSelect(QString(), std::function<int()>([this] { return x_.channel(); }),
                                  std::function<void(const int&)>([this](const int& k) { x_.setChannel(k); }),
                                  channels, details_);
    channel_->setObjectName(QStringLiteral("xtouch-channel"));
    channel_->setFaceWidth(60);
    channel_->setFaceHeight(28);
    channel_->setFontSize(12);
    rescan_ = new QPushButton(details_);
    rescan_->setObjectName(QStringLiteral("xtouch-rescan"));
    rescan_->setStyle(look_);
    rescan_->setAutoDefault(false);
    connect(rescan_, &QPushButton::clicked, this, [this] { x_.rescan(); });
    row->addWidget(deviceSelect_, 0, Qt::AlignVCenter);
    row->addWidget(channel_, 0, Qt::AlignVCenter);
    row->addWidget(rescan_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    inside->addLayout(row);

    name_ = new QLineEdit(details_);
    name_->setObjectName(QStringLiteral("xtouch-layout-name"));
    name_->setFont(ControlFonts::font(12));
    name_->setMaximumWidth(360);
    // textEdited fires for typing but not for setText(), so when refresh() fills the field nothing
    // is written back. Each edit goes into the layout's name immediately; there is no separate
    // save step.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit<QString>([](XTouchLayout& layout) { return &layout.name; }).set(text);
    });
    inside->addWidget(name_);

    encodingReset_ = new QPushButton(details_);
    encodingReset_->setObjectName(QStringLiteral("xtouch-knob-encoding-reset"));
    encodingReset_->setStyle(look_);
    encodingReset_->setAutoDefault(false);
    connect(encodingReset_, &QPushButton::clicked, this, &XTouchSetupTab::resetKnobEncoding);
    encodingNote_ = xtSetupText(11.5, QFont::Normal, Theme::dim, details_);
    inside->addWidget(encodingReset_, 0, Qt::AlignLeft);
    inside->addWidget(encodingNote_);

    usage_ = xtSetupText(11.5, QFont::Normal, Theme::dim, details_);
    inside->addWidget(usage_);
    unknown_ = xtSetupText(11, QFont::Normal, Theme::dim, details_);
    unknown_->setObjectName(QStringLiteral("xtouch-unknown"));
    // Replaces the font that xtSetupText set. The label lists raw input, which is easier to
    // compare in fixed-width type.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    unknown_->setFont(mono);
    inside->addWidget(unknown_);
    return group;
}

// ---- following the controller ---------------------------------------------------------

void XTouchSetupTab::refresh()
{
    // The scope opens before the first read of the controller, so the reads below happen inside
    // it. A new read that the page should follow belongs after this line. The pass sets everything
    // from current state and can be repeated at any time.
    ObservationScope scope(tracker_);
    const std::optional<QString>& device = x_.device();
    const XTouchProtocol mode = x_.protocolMode();
    const XTouchLibrary& library = x_.library();

    enabled_->setText(L10n::text(QStringLiteral("X-Touch 사용")));
    enabled_->updateGeometry();
    device_->setText(device ? *device : L10n::text(QStringLiteral("기기 연결 전")));
    mode_->setTitle(L10n::text(QStringLiteral("방식")));
    using Mode = XTouchProtocol::Value;
    const QList<std::pair<Mode, QString>> modes{{XTouchProtocol::mc, L10n::text(QStringLiteral("기존 배치"))},
                                                {XTouchProtocol::standard, L10n::text(QStringLiteral("사용자 지정"))}};
    // The two values never change, so comparing the titles is enough to notice a new language.
    if (mode_->labels() != QStringList{modes[0].second, modes[1].second})
        mode_->setOptions<Mode>(modes);

    layout_->setTitle(L10n::text(QStringLiteral("배치")));
    QList<std::pair<QUuid, QString>> layouts;
    for (const XTouchLayout& l : library.layouts)
        layouts.append({l.id, XTouchLayoutTitle::shown(l.name)});
    xtSetOptionsIfNew(layout_, layoutEntries_, layouts);
    manage_->setText(L10n::text(QStringLiteral("배치 관리")));
    duplicate_->setText(L10n::text(QStringLiteral("복제")));
    reset_->setText(L10n::text(QStringLiteral("기본 배치로 초기화…")));
    delete_->setText(L10n::text(QStringLiteral("배치 삭제…")));
    // The last remaining layout cannot be deleted from the menu: the action needs at least two.
    delete_->setEnabled(library.layouts.size() >= 2);

    apply_->setText(L10n::text(QStringLiteral("장비에 {0} 적용"), xtLayerLetter(editLayer_)));
    // Applying a layer needs both a connected device and the standard mode; in mc mode the button
    // stays grey even with a device present.
    apply_->setEnabled(mode == XTouchProtocol::standard && device.has_value());
    layer_->update();

    pictureLead_->setText(L10n::text(QStringLiteral("사진에서 바꿀 노브나 버튼을 누르세요.")));
    pictureNote_->setText(
        L10n::text(QStringLiteral("불이 켜진 곳이 편집할 위치입니다. A/B는 현재 편집 중인 배치를 표시합니다.")));
    picture_->setSelected(selected_);
    picture_->setActiveLayer(editLayer_);
    partTitle_->setText(selected_.title());
    layerLine_->setText(L10n::text(QStringLiteral("레이어 {0} · 변경 시 자동 저장"), xtLayerLetter(editLayer_)));
    showInspector();

    detailsToggle_->setText(L10n::text(QStringLiteral("연결 설정 · 배치 이름 · 사용 안내")));
    detailsToggle_->updateGeometry();
    deviceSelect_->setTitle(L10n::text(QStringLiteral("기기")));
    xtSetOptionsIfNew(deviceSelect_, deviceEntries_, deviceOptions());
    channel_->setTitle(L10n::text(QStringLiteral("MIDI 채널")));
    rescan_->setText(L10n::text(QStringLiteral("다시 찾기")));
    name_->setPlaceholderText(L10n::text(QStringLiteral("배치 이름")));
    const QString name = XTouchLayoutTitle::shown(library.active().name);
    // setText() moves the cursor to the end, so writing an unchanged name would disturb someone
    // typing in the middle of it. The comparison uses the shown title, the same form that goes
    // into the field.
    if (name_->text() != name)
        name_->setText(name);

    // The comparison binds tighter than the &&, so this reads as: a knob is picked and its
    // encoding is not absolute. A knob that the layout lacks counts as absolute, which hides the
    // reset button and its note.
    const bool customKnob =
        selected_.is(XTouchPicturePart::Kind::knob) && knobEncoding(selected_.n).value_or(XTouchEncoding::absolute)
                                                            != XTouchEncoding::absolute;
    encodingReset_->setText(L10n::text(QStringLiteral("현재 노브를 장비 기본값으로 되돌리기")));
    encodingNote_->setText(L10n::text(QStringLiteral("이 노브에는 이전에 저장한 별도 장비 설정이 남아 있습니다.")));
    encodingReset_->setVisible(customKnob);
    encodingNote_->setVisible(customKnob);
    usage_->setText(L10n::text(QStringLiteral(
        "사진의 배치는 ‘사용자 지정’ 방식에서 적용됩니다. 보통은 장비 기본값 그대로 사용하세요. 노브를 돌릴 때는 "
        "화면의 현재 위치를 한 번 지나면 조절이 시작됩니다. 채널을 바꿀 때 값이 갑자기 튀는 것을 막기 위한 동작입니다.")));

    const QStringList& unknown = x_.unknown();
    unknown_->setVisible(!unknown.isEmpty());
    // Shows at most the last three entries. With five, mid(2) gives the third to fifth; with two,
    // the start would be -1 and is raised to 0, so both appear.
    if (!unknown.isEmpty())
        unknown_->setText(L10n::text(QStringLiteral("미해석 입력: ")) + unknown.mid(std::max<qsizetype>(0, unknown.size() - 3)).join(QStringLiteral(" · ")));
}

// The empty string stands for automatic choice, which is why empty device names are skipped: they
// would be a second entry with the same value. A preferred device that is not available is still
// listed, with a suffix, so the select has an entry for its current value.
QList<std::pair<QString, QString>> XTouchSetupTab::deviceOptions() const
{
    QList<std::pair<QString, QString>> options{{QString(), L10n::text(QStringLiteral("자동 (X-TOUCH)"))}};
    const QStringList& available = x_.available();
    for (const QString& name : available) {
        if (!name.isEmpty())
            options.append({name, name});
    }
    const QString& preferred = x_.preferred();
    if (!preferred.isEmpty() && !available.contains(preferred))
        options.append({preferred, preferred + L10n::text(QStringLiteral(" (없음)"))});
    return options;
}

void XTouchSetupTab::setEditLayer(int layer)
{
    // Returning early avoids a full refresh when the layer stays the same. The index is not
    // checked here; knobEncoding() does that before using it.
    if (editLayer_ == layer)
        return;
    editLayer_ = layer;
    refresh();
}

void XTouchSetupTab::select(const XTouchPicturePart& part)
{
    selected_ = part;
    if (qEnvironmentVariableIsSet("DORVEL_UI_SMOKE"))
        smokeSelected = part;
    // Picking a layer button in the picture also switches the layer being edited. The field is set
    // directly rather than through setEditLayer(), so that one refresh covers both changes.
    if (part.is(XTouchPicturePart::Kind::layer))
        editLayer_ = part.n;
    refresh();
}

// Returns a copy, so a caller can change it freely; nothing reaches the controller until the copy
// goes through storeLayout().
XTouchLayout XTouchSetupTab::activeLayout() const
{
    return x_.library().active();
}

void XTouchSetupTab::storeLayout(const XTouchLayout& layout)
{
    x_.updateLayout(layout);
}

// Gives nothing when the edited layer or the knob is outside the layout. With two layers, for
// example, 0 and 1 pass while -1 and 2 do not. refresh() and resetKnobEncoding() both rely on
// these checks.
std::optional<XTouchEncoding> XTouchSetupTab::knobEncoding(int n) const
{
    const XTouchLayout layout = activeLayout();
    if (editLayer_ < 0 || editLayer_ >= layout.layers.size())
        return std::nullopt;
    const XTouchLayer& layer = layout.layers.at(editLayer_);
    if (n < 0 || n >= layer.knobs.size())
        return std::nullopt;
    return layer.knobs.at(n).encoding;
}

void XTouchSetupTab::resetKnobEncoding()
{
    // A value from knobEncoding() proves that both indexes used below are in range. Dropping this
    // check would let the unchecked [] access run past the lists.
    if (!selected_.is(XTouchPicturePart::Kind::knob) || !knobEncoding(selected_.n))
        return;
    XTouchLayout layout = activeLayout();
    layout.layers[editLayer_].knobs[selected_.n].encoding = XTouchEncoding::absolute;
    storeLayout(layout);
}

// ---- questions -------------------------------------------------------------------------

QMessageBox* XTouchSetupTab::question(QPointer<QMessageBox>& shown, const QString& text, const QString& action,
                                      std::function<void()> effect)
{
    // Shared by both questions. open() does not wait for an answer, so this returns while the box
    // is still up and the effect runs later from the finished handler.
    auto* box = new QMessageBox(this);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QPushButton* yes = box->addButton(action, QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("confirm"));
    yes->setStyle(look_);
    DorButtonStyle::setDestructive(yes);
    QPushButton* no = box->addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("cancel"));
    no->setStyle(look_);
    // Enter, Escape and closing the window all lead to cancel, so the destructive action needs a
    // deliberate choice.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    // shown is captured by reference and used long after this call has returned, so callers must
    // pass a member, as both do, and never a local pointer.
    connect(box, &QMessageBox::finished, this, [this, box, yes, &shown, effect = std::move(effect)] {
        // Any way out but the destructive button changes nothing.
        shown = nullptr;
        if (box->clickedButton() == yes)
            effect();
        // The box is still sending its finished signal at this point, so it must not be deleted
        // directly.
        box->deleteLater();
        refresh();
    });
    // Set before the box opens, so a repeated request finds the pointer filled and returns. The
    // callers also use it right afterwards to name the box.
    shown = box;
    box->open();
    return box;
}

void XTouchSetupTab::askReset()
{
    // One reset question at a time; the finished handler clears the pointer, which lets it be
    // asked again.
    if (resetQuestion_)
        return;
    question(resetQuestion_, L10n::text(QStringLiteral("현재 배치를 기본 공연 배치로 되돌릴까요?")),
                              L10n::text(QStringLiteral("현재 배치 초기화")), [this] {
                                  // The active layout is read when the answer comes, not when the
                                  // question is asked. The new layout keeps its name and id and
                                  // takes everything else from the constructor. Without the old
                                  // id, it would no longer be stored as the same layout.
                                  const XTouchLayout active = activeLayout();
                                  XTouchLayout fresh(active.name);
                                  fresh.id = active.id;
                                  storeLayout(fresh);
                              });
    resetQuestion_->setObjectName(QStringLiteral("reset-question"));
}

void XTouchSetupTab::askDelete()
{
    if (deleteQuestion_)
        return;
    // No layout is passed along: the controller is simply told to delete once the answer is yes.
    // The finished handler then refreshes the page, which updates the layout list and whether
    // deleting is still possible.
    question(deleteQuestion_, L10n::text(QStringLiteral("현재 배치를 삭제할까요?")),
                               L10n::text(QStringLiteral("배치 삭제")), [this] { x_.deleteLayout(); });
    deleteQuestion_->setObjectName(QStringLiteral("delete-question"));
}
