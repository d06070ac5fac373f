/*
 * Builds the column of bank keys and replaces it whenever the set of keys has to differ. check()
 * gathers what decides that set into a Shape and calls rebuild() when it is not the last one;
 * model changes reach it through the tracker, height changes through resizeEvent(). Lit states are
 * left to the keys themselves. The user bank editor is a separate popup, and openEditor(),
 * closeEditor() and eventFilter() keep popover_, editUser_ and the light of the "Edit" key in
 * step.
 */
#include "strips/X32BankColumn.h"

#include "controls/ColumnClip.h"
#include "controls/AnchorWatch.h"
#include "controls/PopoverFrame.h"
#include "controls/shared/FaceText.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "model/BankScroll.h"
#include "strips/X32BankKey.h"
#include "strips/X32UserBankEditor.h"
#include "look/TestMark.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal columnRadius = 10;
constexpr int popoverGap = 8;

// A caption of the column: centred lines of bold text that shrink to fit.
class ColumnText : public QWidget {
public:
    ColumnText(const QString& text, qreal size, const QColor& colour, qreal minScale, int margin, QWidget* parent = nullptr)
        : QWidget(parent), text_(text), font_(FaceText::font(size, QFont::Bold)), colour_(colour), minScale_(minScale),
          margin_(margin)
    {
        // The height is fixed from the line count at full font size: "DCA\nSpill" takes two line
        // heights plus both margins. Text shrunk to a narrow width leaves that height as it is.
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        setFixedHeight(int(std::ceil(FaceText::height(font_) * lines)) + 2 * margin_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        FaceText::drawFittedLines(p, QRectF(rect()).adjusted(0, margin_, 0, -margin_), text_, font_, colour_, minScale_,
                                  2);
    }

private:
    QString text_;
    QFont font_;
    QColor colour_;
    qreal minScale_;
    int margin_;
};

// The editor of one user bank as a popup beside the "Edit" key.
class EditorPopover : public QWidget {
public:
    EditorPopover(MixerModel& model, int user) : QWidget(nullptr, Qt::Popup)
    {
        // The popup has no parent and deletes itself on closing, so its opener holds it through a
        // QPointer.
        setAttribute(Qt::WA_DeleteOnClose);
        PopoverFrame::prepare(this);
        setObjectName(QStringLiteral("x32-user-bank-popover"));
        auto* box = new QVBoxLayout(this);
        // The border shows one point around the editor, the shadow beyond it.
        box->setContentsMargins(PopoverFrame::room() + QMargins(1, 1, 1, 1));
        box->setSizeConstraint(QLayout::SetFixedSize);
        box->addWidget(new X32UserBankEditor(model, user));
    }

    // Beside `anchor`, its right edge, vertically centred on it, kept on screen.
    void present(QWidget* anchor)
    {
        new AnchorWatch(this, anchor);
        // The size must be settled first, as the position is worked out from width() and height().
        adjustSize();
        QPoint at;
        const QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
        if (anchor) {
            const QPoint right = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height() / 2));
            // The window is larger than the visible panel by its shadow margin, so it starts that
            // much further left. With the key's right edge at 100 and a gap of 8, the window goes
            // to 108 - shade and the shadow falls into the gap.
            at = QPoint(right.x() + popoverGap - shade, right.y() - height() / 2);
        }
        if (screen) {
            const QRect room = screen->availableGeometry();
            // The limits are widened by `shade`, so the shadow may run off the screen but the
            // panel may not. std::clamp needs its upper limit to be no less than the lower; the
            // std::max sees to that when the popup is larger than the screen, which then pins it
            // to the left or top edge.
            at.setX(std::clamp(at.x(), room.left() - shade, std::max(room.left() - shade, room.right() - width() + shade)));
            at.setY(std::clamp(at.y(), room.top() - shade, std::max(room.top() - shade, room.bottom() - height() + shade)));
        }
        move(at);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPainterPath panel;
        panel.addRect(QRectF(rect() - PopoverFrame::room()).adjusted(0.5, 0.5, -0.5, -0.5));
        PopoverFrame::paint(p, panel, Theme::bg);
    }

private:
    static constexpr int shade = PopoverFrame::shadowRoom;
};

} // namespace

X32BankColumn::X32BankColumn(MixerModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), scroll_(new QScrollArea(this)), tracker_(this, [this] { check(); })
{
    setObjectName(QStringLiteral("X32BankColumn"));
    setFixedWidth(columnWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(padding, padding, padding, padding);
    box->setSpacing(0);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The keys take the keyboard, not the area around them.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A column too short even for the tight keys shows its bar: the keys
    // below the fold are reached through it, never hidden.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // Scrolled a step, no key shows in part.
    ColumnClip::watchPieces(scroll_);
    box->addWidget(scroll_);
    // Set before check(), which copies it into the Shape and builds the keys by it.
    tight_ = isTight(height() - 2 * padding);
    check();
}

X32BankColumn::~X32BankColumn()
{
    // The popup is a window without a parent, so Qt does not delete it along with the column. The
    // filter goes first, or the popup's hiding would call back into a column being destroyed.
    if (popover_) {
        popover_->removeEventFilter(this);
        delete popover_.data();
    }
}

X32BankKey* X32BankColumn::key(const X32Bank& bank, bool shortTitle)
{
    return new X32BankKey(*model_, bank, shortTitle);
}

// Returns a new widget without a parent; rebuild() hands it to the scroll area, which then owns
// it. It also points workspaceKey_ and editKey_ at the new keys, or leaves them null where there
// is no such key, so a call is not free of side effects.
QWidget* X32BankColumn::column(bool tight)
{
    MixerModel& m = *model_;
    auto* root = new QWidget;
    root->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(root);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(tight ? 2 : 5);

    auto* heading = new ColumnText(QStringLiteral("Channels"), 11, Theme::text, 0.8, 3);
    L10n::follow(heading, [heading] { heading->setToolTip(L10n::text(QStringLiteral("이름이나 빈 곳을 좌우로 끌어 채널 이동"))); });
    TestMark::set(heading, { QStringLiteral("channel-bank-heading") });
    stack->addWidget(heading);

    workspaceKey_ = nullptr;
    if (!m.workspaceChannels().empty()) {
        // The lambdas hold a guarded pointer, so a key that outlives the model reads as unlit and
        // ignores clicks.
        QPointer<MixerModel> model = model_;
        auto* mine = new LitKey(L10n::text(QStringLiteral("내 채널")), std::function<bool()>([model] {
                                    return model && model->workspaceBank();
                                }),
                                LitKey::amber, tight ? 22 : 24, 11, 1, 0);
        TestMark::set(mine, { QStringLiteral("channel-bank:workspace") });
        connect(mine, &QAbstractButton::clicked, this, [model] {
            if (!model)
                return;
            // A toggle: the bank choice is not touched here, so a second press goes back to it.
            model->setWorkspaceBank(!model->workspaceBank());
            BankScroll::shared().reset();
        });
        stack->addWidget(mine);
        workspaceKey_ = mine;
    }

    for (const X32Bank& bank : X32Bank::fixed()) {
        X32BankKey* k = key(bank, false);
        k->setMinimumHeight(tight ? 26 : 28);
        // Between 28 and 44 the keys share out spare height; when tight they are fixed at 26.
        k->setMaximumHeight(tight ? 26 : 44);
        stack->addWidget(k);
    }

    if (tight) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(3);
        for (const int n : { 1, 2 }) {
            X32BankKey* k = key(X32Bank::user(n), true);
            k->setFixedHeight(24);
            pair->addWidget(k);
        }
        stack->addLayout(pair);
    } else {
        for (const int n : { 1, 2 }) {
            X32BankKey* k = key(X32Bank::user(n), false);
            k->setMinimumHeight(22);
            k->setMaximumHeight(36);
            stack->addWidget(k);
        }
    }

    editKey_ = nullptr;
    const X32Bank bank = m.bank();
    if (bank.kind == X32Bank::Kind::user) {
        const int n = int(bank.number);
        // Copied at build time, so a column rebuilt while the editor is open, say for a new
        // tightness, starts with its "Edit" key lit. Later changes come through setLit().
        const bool open = editUser_.has_value();
        auto* edit = new LitKey(QStringLiteral("Edit"), std::function<bool()>([open] { return open; }), LitKey::amber,
                                22, 11, 1, 0);
        edit->setToolTip(L10n::text(QStringLiteral("User {0} 뱅크에 넣을 스트립 고르기"), n));
        TestMark::set(edit, { QStringLiteral("channel-bank-edit") });
        connect(edit, &QAbstractButton::clicked, this, [this, n] { openEditor(n); });
        stack->addWidget(edit);
        editKey_ = edit;
    } else {
        // The "Edit" key's room is kept while it is away, so choosing a user
        // bank never moves the keys below (or shrinks those above) under the
        // pointer: a click meant for User 2 stays on User 2.
        auto* room = new QWidget;
        room->setObjectName(QStringLiteral("editKeyRoom"));
        room->setAttribute(Qt::WA_TransparentForMouseEvents);
        room->setFixedHeight(22);
        stack->addWidget(room);
    }

    // Takes up the height left over, which keeps the spill keys at the bottom.
    stack->addSpacerItem(new QSpacerItem(0, tight ? 2 : 4, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* spill = new ColumnText(tight ? QStringLiteral("Spill") : QStringLiteral("DCA\nSpill"), 10.5,
                                 QColor::fromRgbF(1, 1, 1, 0.75f), 1, 0);
    spill->setToolTip(L10n::text(
        QStringLiteral("DCA 스필 — 누른 DCA 에 든 스트립만 뱅크에 보임 (어사인 · DCA 페이더는 오른쪽 DCA · Select)")));
    TestMark::set(spill, { QStringLiteral("channel-bank-spill") });
    stack->addWidget(spill);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(tight ? 2 : 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const int dcas = m.profile().dcas;
    for (int n = 1, row = 0; n <= dcas; n += 2, ++row) {
        // Two keys to a row. The second test matters for an odd count: with 5 DCAs the third row
        // holds DCA 5 alone.
        for (int k = 0; k < 2 && n + k <= dcas; ++k) {
            X32BankKey* spillKey = key(X32Bank::dca(n + k), false);
            spillKey->setFixedHeight(tight ? 21 : 24);
            grid->addWidget(spillKey, row, k);
        }
    }
    stack->addLayout(grid);
    return root;
}

void X32BankColumn::check()
{
    if (!model_)
        return;
    Shape shape;
    {
        // The inner block ends the tracking before rebuild(), so reads made while building the
        // keys are not added to those of this check.
        ObservationScope scope(tracker_);
        const X32Bank bank = model_->bank();
        shape.tight = tight_;
        shape.workspace = !model_->workspaceChannels().empty();
        if (bank.kind == X32Bank::Kind::user)
            shape.user = bank.number;
        shape.dcas = model_->profile().dcas;
        // Part of the shape because key texts and some tooltips are set once, when the keys are
        // built.
        shape.language = L10n::language();
    }
    // Going from one fixed bank to another gives an equal shape, and the keys stay. From User 1 to
    // User 2 the shape differs, since "Edit" is bound to its bank number.
    if (shape_ && *shape_ == shape)
        return;
    // The editor belongs to its "Edit" key: another bank takes both away.
    if (shape_ && shape_->user != shape.user)
        closeEditor();
    shape_ = shape;
    rebuild();
}

void X32BankColumn::rebuild()
{
    QWidget* next = column(tight_);
    content_ = next;
    scroll_->setWidget(next); // deletes the old keys
}

void X32BankColumn::openEditor(int n)
{
    if (!model_)
        return;
    if (popover_) {
        // Without this the old popup's hiding would run editorClosed() in the midst of opening the
        // new one.
        popover_->removeEventFilter(this);
        delete popover_.data();
    }
    editUser_ = n;
    if (editKey_)
        editKey_->setLit(true);
    auto* popover = new EditorPopover(*model_, n);
    popover_ = popover;
    // With no user bank shown there is no "Edit" key, and the column itself serves as the anchor.
    popover->present(editKey_ ? static_cast<QWidget*>(editKey_) : this);
    // Dismissed (a click elsewhere, Escape, closed): the key darkens.
    popover->installEventFilter(this);
}

bool X32BankColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popover_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        // Hide and Close may both arrive for one dismissal; dropping the filter at the first makes
        // editorClosed() run once. The event is still passed on, so the popup finishes closing and
        // deletes itself.
        popover_->removeEventFilter(this);
        popover_ = nullptr;
        editorClosed();
    }
    return QWidget::eventFilter(watched, event);
}

void X32BankColumn::closeEditor()
{
    if (QWidget* open = popover_) {
        // Pointer and filter are dropped before close(), so the closing does not come back through
        // eventFilter(); editorClosed() is called below instead, which does no harm when no editor
        // was open.
        popover_ = nullptr;
        open->removeEventFilter(this);
        open->close();
    }
    editorClosed();
}

void X32BankColumn::editorClosed()
{
    editUser_.reset();
    if (editKey_)
        editKey_->setLit(false);
}

QSize X32BankColumn::sizeHint() const
{
    return QSize(columnWidth, 520);
}

QSize X32BankColumn::minimumSizeHint() const
{
    // Far less than the keys need, so that the column never holds the window tall; the scroll area
    // deals with the rest.
    return QSize(columnWidth, 80);
}

void X32BankColumn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FaceText::frame(p, QRectF(rect()), columnRadius, Theme::panel, Theme::edge);
}

void X32BankColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Padding is taken off both ends: a column 482 high has 470 inside and is not tight, one 481
    // high has 469 and is. Keys are rebuilt just when this limit is crossed, not at each step of a
    // resize.
    const bool tight = isTight(event->size().height() - 2 * padding);
    if (tight == tight_)
        return;
    tight_ = tight;
    check();
}
