/*
 * Builds and paints one effect slot's panel from the model and from its own size. refresh() reads
 * the slot under an observation tracker and calls column() when the structure has to change;
 * otherwise it updates just the name, the title colour and the background. column() throws away
 * the old content widget and builds a new one from sizes_, so sizes_ must be current before it
 * runs. resizeEvent() recomputes the sizes and either adjusts the rack picture or rebuilds. Clicks
 * go back to the model as a slot selection, with the detail view opened on request.
 */
#include "pages/fx/X32FXColumn.h"

#include "console/SendTarget.h"
#include "look/LayoutMarks.h"
#include "controls/ChoiceMenu.h"
#include "controls/PlainLabel.h"
#include "controls/ShrinkLabel.h"
#include "controls/shared/FaceText.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/FXInsertStage.h"
#include "model/MixerModel.h"
#include "pages/fx/FXMeter.h"
#include "pages/fx/FXSendRow.h"
#include "pages/fx/FXStartingPointsPicker.h"
#include "pages/fx/FXTap.h"
#include "pages/fx/FXTapButton.h"
#include "pages/fx/FXTypeMenu.h"
#include "rack/FXImage.h"
#include "rack/FXInsertBar.h"
#include "rack/FXRack.h"
#include "x32/X32Sources.h"
#include "controls/KeyboardFocus.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <algorithm>

namespace {

QLabel* fxColumnLabel(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent)
{
    QColor c = Theme::text;
    c.setAlphaF(float(c.alphaF() * opacity));
    return PlainLabel::make(text, size, weight, c, parent);
}

constexpr double fxColumnRadius = 10;

// The rack picture's well: a button over the whole rounded rectangle; the
// face inside takes no clicks, so a click anywhere presses the button.
class FXColumnRackWell : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the 1-pixel outline lies on whole pixels inside the
        // widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, 8, 8);
        p.fillPath(path, Theme::well);
        p.setPen(QPen(QColor(255, 255, 255, int(0.08 * 255)), 1));
        p.drawPath(path);
        if (KeyboardFocus::reached(this))
            FaceText::focusRing(p, QRectF(rect()), 8);
    }
};

} // namespace

// Pure arithmetic on the two lengths, so equal results mean that nothing has to be laid out again.
// Very small input is fine for the clamped values, but rackWidthLimit goes negative below 24 or 36
// points, which is why its users raise it to at least 1.
X32FXColumn::Sizes X32FXColumn::sizes(double w, double h)
{
    Sizes s;
    s.wide = w >= 290;
    s.tall = h >= 300;
    s.meterWidth = s.wide ? 40 : 12;
    const double correction = s.wide ? -42 : -16;
    s.lineGap = s.tall ? 10 : 6;
    s.controlGap = s.tall ? 9 : 5;
    // What is left after the insets, both meters and the gaps. A narrow, tall column 150 wide
    // gives 150 - 24 - 24 - 16 - 16 = 70; from 172 on it stays at 92.
    s.menuWidth = std::clamp(w - (s.tall ? 24 : 18) - 2 * s.meterWidth - 16 + correction, 58.0, 92.0);
    // Takes the other lines and gaps off the height. A tall column of 320 gives 320 - 24 - 22 - 32
    // - 30 - 12 - 128 = 72. The larger gaps of the tall form make the picture drop from 67 at
    // height 299 to 52 at 300.
    s.rackHeight = std::clamp(h - 24 - 22 - (s.lineGap + 22) - 3 * s.lineGap - 12 - 128, 28.0, 85.0);
    s.rackWidthLimit = s.tall ? w - 36 : w - 24;
    s.outerInset = s.tall ? 12 : 9;
    s.rackInset = s.tall ? 6 : 3;
    s.keyWidth = s.wide ? 60 : 44;
    return s;
}

// The outer layout must exist before refresh(), because column() puts its content there. The first
// build uses the smallest form, as the real size is not known yet; resizeEvent() corrects it.
X32FXColumn::X32FXColumn(MixerModel& model, int slot, QWidget* parent)
    : QWidget(parent), model_(&model), slot_(slot), tracker_(this, [this] { refresh(); })
{
    LayoutMarks::markUnit(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    sizes_ = sizes(0, 0);
    refresh();
}

void X32FXColumn::refresh()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    std::optional<FXType> type;
    std::optional<Strip> rtn;
    std::optional<QString> mirror;
    {
        // The model reads below sit in the scope of the tracker whose callback is this same
        // method. A value read outside the scope would not be tied to a refresh.
        ObservationScope scope(tracker_);
        selected_ = m.fxSlot() == slot_;
        type = m.fxType(slot_);
        rtn = m.fxReturn(slot_);
        mirror = m.fxReturnMirror(slot_);
        const std::optional<QString> id = type ? std::optional<QString>(type->id) : std::nullopt;
        // These are the facts that decide which widgets exist. built_ covers the first call, where
        // an empty slot without a return would equal the initial members and leave the column
        // unbuilt. A changed name or selection does not get here, so open menus and faders survive
        // it.
        if (!built_ || id != typeId_ || mirror != mirror_ || bool(rtn) != hasReturn_) {
            typeId_ = id;
            mirror_ = mirror;
            hasReturn_ = bool(rtn);
            built_ = true;
            column();
        }
        // name_ and title_ are valid from here on, because the first pass has always run column().
        if (rtn)
            name_->setFullText(m.s(rtn->base() + QStringLiteral("/config/name")));
        else
            name_->setFullText(slot_ > 4 ? QStringLiteral("Insert") : QString());
    }
    // Set on every pass, since a rebuilt title starts in the plain text colour.
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, selected_ ? Theme::accent : Theme::text);
    title_->setPalette(pal);
    update();
}

// Replaces everything inside the outer layout, so pointers to child widgets taken earlier must not
// be kept across a call. It reads the type again from the model instead of relying on typeId_, as
// resizeEvent() calls it too.
void X32FXColumn::column()
{
    if (!model_)
        return;
    MixerModel& m = *model_;
    const Sizes& s = sizes_;
    const std::optional<FXType> type = m.fxType(slot_);
    const QString n = QString::number(slot_);

    if (content_) {
        layout()->removeWidget(content_);
        // Deletion waits for the event loop, because the rebuild may have been set off by one of
        // these very widgets. Hiding the old content keeps it from showing over the new until
        // then.
        content_->hide();
        content_->deleteLater();
    }
    // These parts are not built for every slot or type. Cleared here, their accessors return null
    // instead of a widget that is about to be deleted.
    tap_ = nullptr;
    return_ = nullptr;
    insert_ = nullptr;
    sides_.clear();
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(int(s.outerInset), int(s.outerInset), int(s.outerInset), int(s.outerInset));
    v->setSpacing(int(s.lineGap));

    // 1. Title line.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = fxColumnLabel(QStringLiteral("FX ") + n, 15, QFont::Bold, 1, content_);
    // The return name gives way first: whole or not at all, so that the
    // slot's number and its type always read.
    name_ = new ShrinkLabel(12.5, QFont::DemiBold, 1.0, content_);
    name_->setWholeOrNothing(true);
    {
        QColor c = Theme::text;
        c.setAlphaF(float(c.alphaF() * 0.7));
        QPalette pal = name_->palette();
        pal.setColor(QPalette::WindowText, c);
        name_->setPalette(pal);
    }
    // The Ignored policy takes the name's own width out of the layout: it gets the space the title
    // and the type menu leave, and a long name cannot widen the column.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(title_);
    titleRow->addWidget(name_, 1);
    titleRow->addSpacing(4);
    titleRow->addWidget(new FXTypeMenu(m, slot_, content_));
    v->addLayout(titleRow);

    // 2. Starting points.
    auto* spRow = new QHBoxLayout;
    spRow->setSpacing(6);
    // Stays null in the short form, where a stretch takes the place of the type name.
    typeLine_ = nullptr;
    if (s.tall) {
        // A long effect name ends in an ellipsis rather than being cut
        // through a letter where the column is narrow.
        auto* line = new ShrinkLabel(12, QFont::Medium, 1.0, content_);
        QColor c = Theme::text;
        c.setAlphaF(float(c.alphaF() * 0.8));
        QPalette pal = line->palette();
        pal.setColor(QPalette::WindowText, c);
        line->setPalette(pal);
        line->setFullText(type ? type->name : L10n::text(QStringLiteral("대기")));
        typeLine_ = line;
        typeLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        spRow->addWidget(typeLine_, 1);
    } else {
        spRow->addStretch(1);
    }
    // At the mini control size: no taller than its line.
    auto* startingPoints = new FXStartingPointsButton(m, slot_, content_);
    startingPoints->setFixedHeight(22);
    spRow->addWidget(startingPoints);
    auto* spHolder = new QWidget(content_);
    spHolder->setFixedHeight(22);
    spRow->setContentsMargins(0, 0, 0, 0);
    spHolder->setLayout(spRow);
    v->addWidget(spHolder);

    // 3. Rack picture.
    auto* well = new FXColumnRackWell(content_);
    well->setFixedHeight(int(s.rackHeight + 2 * s.rackInset));
    L10n::follow(well, [well, slot = slot_] { well->setToolTip(L10n::text(QStringLiteral("FX {0} 파라미터 편집 (상세)"), slot)); });
    auto* wellRow = new QHBoxLayout(well);
    const int ri = int(s.rackInset);
    wellRow->setContentsMargins(ri, ri, ri, ri);
    QWidget* face = nullptr;
    // Set only for a loaded type. With the plain picture it stays null, which tells resizeEvent()
    // that a new rack height needs a rebuild.
    rackFace_ = nullptr;
    if (type)
        face = rackFace_ = new FXRack(m, slot_, *type, s.rackHeight, std::max(1.0, s.rackWidthLimit), std::nullopt, well);
    else
        face = new FXImage(std::nullopt, s.rackHeight, QStringLiteral("original"), well);
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    wellRow->addStretch(1);
    wellRow->addWidget(face);
    wellRow->addStretch(1);
    connect(well, &QAbstractButton::clicked, this, [this] { openDetail(); });
    rack_ = well;
    v->addWidget(well);

    // 4. Lower part.
    auto* lower = new QHBoxLayout;
    lower->setSpacing(8);
    auto* in = new FXMeter(slot_, false, s.wide, content_);
    in->setFixedWidth(int(s.meterWidth));
    lower->addWidget(in);
    auto* mid = new QVBoxLayout;
    mid->setSpacing(int(s.controlGap));
    // Slots up to 4 choose their sources and may have a return; the later ones show where they are
    // used as an insert.
    if (slot_ <= 4)
        mid->addWidget(sendControls(s.controlGap, !s.wide, s.menuWidth));
    else
        mid->addWidget(insertUsers(s.menuWidth));
    mid->addStretch(1);
    auto* editRow = new QHBoxLayout;
    editRow->setSpacing(8);
    // Without a time parameter there is nothing to tap, and the stretch below keeps the edit key
    // at the right edge.
    if (FXTap::timeParam(type)) {
        tap_ = new FXTapButton(m, slot_, content_);
        tap_->setFixedWidth(int(s.keyWidth));
        editRow->addWidget(tap_);
    }
    editRow->addStretch(1);
    // The state function always answers false, so this key works as a plain button; its text comes
    // from the follow call below.
    auto* edit = new LitKey(QString(), [] { return false; }, LitKey::amber, 26, 11.5, 1, 0, content_);
    edit->setFixedWidth(int(s.keyWidth));
    L10n::follow(edit, [edit, slot = slot_] {
        edit->setText(L10n::text(QStringLiteral("편집")));
        edit->setToolTip(L10n::text(QStringLiteral("FX {0} 파라미터 전부 (노브 · 랙)"), slot));
    });
    connect(edit, &QAbstractButton::clicked, this, [this] { openDetail(); });
    edit_ = edit;
    editRow->addWidget(edit);
    mid->addLayout(editRow);
    lower->addLayout(mid, 1);
    auto* out = new FXMeter(slot_, true, s.wide, content_);
    out->setFixedWidth(int(s.meterWidth));
    lower->addWidget(out);
    v->addLayout(lower, 1);
    // A child added to a parent that is already visible stays hidden until it is shown, so without
    // this a rebuilt column would be blank.
    content_->show();
}

// Meant to be called from column(): it parents to the current content_ and appends to sides_,
// which column() has just emptied. A call from elsewhere would add the labels a second time.
QWidget* X32FXColumn::sendControls(double spacing, bool narrow, double menuW)
{
    MixerModel& m = *model_;
    const QString n = QString::number(slot_);
    auto* w = new QWidget(content_);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(int(spacing));
    for (const QString& side : { QStringLiteral("l"), QStringLiteral("r") }) {
        auto* row = new QHBoxLayout;
        row->setSpacing(narrow ? 4 : 8);
        const QString upper = side.toUpper();
        auto* label = fxColumnLabel(narrow ? upper : QStringLiteral("In ") + upper, 11.5, QFont::DemiBold, 0.7, w);
        label->setFixedWidth(narrow ? 12 : 34);
        sides_.push_back(label);
        row->addWidget(label);
        // The side completes the address: slot 2 with "l" edits /fx/2/source/l.
        auto* menu = new ChoiceMenu(m, QStringLiteral("/fx/") + n + QStringLiteral("/source/") + side, X32::fxSources(),
                                    menuW, w);
        menu->setToolTip(L10n::text(
            QStringLiteral("FX {0} 입력 {1} (/fx/{2}/source/{3}) — INS = 인서트로 씀, MIX1~16 = 버스, M/C"), slot_,
            upper, slot_, side));
        row->addWidget(menu);
        row->addStretch(1);
        v->addLayout(row);
    }
    // The row needs the return's strip for its fader address. refresh() remembers whether there is
    // a return and rebuilds when that changes, so return_ does not outlive it.
    if (const std::optional<Strip> r = m.fxReturn(slot_)) {
        return_ = new FXSendRow(m, QStringLiteral("Rtn"), SendTarget::main(), r->base() + QStringLiteral("/mix/fader"),
                                m.fxReturnMirror(slot_), w);
        v->addWidget(return_);
    }
    return w;
}

QWidget* X32FXColumn::insertUsers(double menuWidth)
{
    insert_ = new FXInsertBar(*model_, slot_, true, menuWidth, FXInsertStage::shared(), content_);
    // The bar is captured as a copy of the pointer, not through this: insert_ is cleared and set
    // anew by each rebuild, while the closure must keep to its own bar.
    L10n::follow(insert_, [bar = insert_, slot = slot_] {
        bar->setToolTip(
            L10n::text(QStringLiteral("FX {0}을(를) 인서트로 쓰는 곳 (…/insert/sel = FX{1}L · FX{2}R)"), slot, slot, slot));
    });
    return insert_;
}

void X32FXColumn::openDetail()
{
    if (!model_)
        return;
    // The slot is chosen first, because the detail flag carries no slot number. The test avoids
    // writing the same selection again.
    if (model_->fxSlot() != slot_)
        model_->setFxSlot(slot_);
    model_->viewChoices().setFxDetail(true);
}

void X32FXColumn::select()
{
    if (model_ && model_->fxSlot() != slot_)
        model_->setFxSlot(slot_);
}

QStringList X32FXColumn::sideLabels() const
{
    QStringList out;
    for (QLabel* l : sides_)
        out << l->text();
    return out;
}

void X32FXColumn::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const double lw = selected_ ? 1.5 : 1;
    // Half the pen width on each side keeps the stroke within the widget: 0.75 when selected, 0.5
    // otherwise.
    const QRectF r = QRectF(rect()).adjusted(lw / 2, lw / 2, -lw / 2, -lw / 2);
    const QColor fill = selected_ ? Theme::raised : Theme::panel;
    // The meters below repaint tall strips many times a second. Away from
    // the outline and the rounded corners the antialiased panel is the
    // plain colour, and filling a tall strip antialiased would be handed to
    // worker threads: there the strips are filled as they are.
    const double edge = lw + 1;
    // Two overlapping rectangles form a cross that leaves out the outline and the four corner
    // squares. For an unselected 300 by 400 panel, across spans x 10.5 to 289.5 and y 2.5 to
    // 397.5.
    const QRectF across = r.adjusted(fxColumnRadius, edge, -fxColumnRadius, -edge);
    const QRectF down = r.adjusted(edge, fxColumnRadius, -edge, -fxColumnRadius);
    const QRegion exposed = event->region();
    // Each exposed piece must lie wholly in one arm of the cross. A single piece that touches the
    // outline or a corner, or a fill that is not opaque, sends the whole paint down the full path
    // below.
    const bool inside = fill.alpha() == 255 && std::all_of(exposed.begin(), exposed.end(), [&](const QRect& piece) {
        return across.contains(QRectF(piece)) || down.contains(QRectF(piece));
    });
    if (inside) {
        for (const QRect& piece : exposed)
            p.fillRect(piece, fill);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(r, fxColumnRadius, fxColumnRadius);
    p.fillPath(path, fill);
    QColor line = selected_ ? Theme::accent : QColor(255, 255, 255);
    line.setAlphaF(selected_ ? 0.75f : 0.10f);
    p.setPen(QPen(line, lw));
    p.drawPath(path);
}

// Presses that a child widget ignores arrive here too, so a click on a label also selects the
// slot. The base call leaves the event ignored, and it travels on to the parent.
void X32FXColumn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        select();
    QWidget::mousePressEvent(event);
}

void X32FXColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Sizes s = sizes(width(), height());
    // The clamps make this common: going from 400 to 500 points high at the same width leaves the
    // rack at 85 and every size equal.
    if (s == sizes_)
        return;
    // Dragging the window resizes the column at every step: within one form
    // (wide or narrow, tall or short, the same menu width) only the rack
    // picture follows, the column is not built again.
    const bool sameForm = content_ && s.wide == sizes_.wide && s.tall == sizes_.tall && s.menuWidth == sizes_.menuWidth
        && (rackFace_ || s.rackHeight == sizes_.rackHeight);
    // Stored before either branch, because column() lays out from sizes_.
    sizes_ = s;
    if (sameForm) {
        rack_->setFixedHeight(int(s.rackHeight + 2 * s.rackInset));
        if (rackFace_)
            rackFace_->setHeight(s.rackHeight, std::max(1.0, s.rackWidthLimit));
        return;
    }
    column();
    // The new title and name are still blank or in default colours, and column() does not fill
    // them. Since the slot's type and return are normally unchanged here, refresh() does so
    // without building a second time.
    refresh();
}
