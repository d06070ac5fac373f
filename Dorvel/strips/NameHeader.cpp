#include "strips/NameHeader.h"

#include "controls/EditRefusalTip.h"
#include "controls/UnconfirmedMark.h"

#include "console/ConsoleName.h"
#include "controls/ChannelIconView.h"
#include "controls/ClickAwayWatcher.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Theme.h"
#include "strips/ChannelDisplayDraft.h"
#include "strips/ChannelDisplayEditor.h"
#include "strips/ChannelHeaderMenu.h"
#include "console/Human.h"
#include "model/UserBankStore.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>

#include <utility>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr double iconSide = 12;
constexpr double fieldHeight = 24;
constexpr double fieldInset = 3;

} // namespace

NameHeader::NameHeader(MixerModel& model, const Strip& strip, QWidget* parent)
    : QWidget(parent), m_(model), strip_(strip), tracker_(this, [this] { update(); })
{
    setObjectName(QStringLiteral("channel-name:") + UserBankStore::code(strip_));
    setFixedHeight(plateHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);

    menu_ = new ChannelHeaderMenu(this, [this] { openDisplayEditor(); });

    connect(&m_, &MixerModel::selectedChanged, this, [this] {
        if (!(m_.selected() == strip_))
            reset();
    });
    connect(&m_, &MixerModel::statusChanged, this, [this](MixerModel::Status status) {
        if (status != MixerModel::Status::connected)
            reset();
    });
}

NameHeader::~NameHeader()
{
    if (editor_)
        editor_->dismiss();
}

ChannelDisplayEditor* NameHeader::displayEditor() const
{
    return editor_;
}

QMessageBox* NameHeader::alert() const
{
    return alert_;
}

QString NameHeader::nameAddress() const
{
    return strip_.base() + QStringLiteral("/config/name");
}

NameHeader::Face NameHeader::face()
{
    const QString base = strip_.base();
    const ParamBox::Value& colorValue = m_.box(base + QStringLiteral("/config/color")).v();
    const int index = int(colorValue ? colorValue->asInt().value_or(0) : 0);
    const bool plain = index >= 1 && index <= 7;

    Face f;
    f.fill = plain ? Theme::strip(index) : QColor(Qt::black);
    if (index > 7)
        f.border = Theme::strip(index);
    if (plain) {
        f.text = QColor::fromRgbF(0, 0, 0, 0.88f);
    } else if (index > 7) {
        f.text = Theme::strip(index);
    } else {
        // Off: bright when the strip has a name of its own, dim over the label.
        const bool named = !m_.s(nameAddress()).isEmpty()
            || m_.channelAliases().contains(UserBankStore::code(strip_));
        const float level = named ? 0.85f : 0.5f;
        f.text = QColor::fromRgbF(level, level, level);
    }

    const MixerProfile& profile = m_.profile();
    const QString iconAddress = base + QStringLiteral("/config/icon");
    const bool x32 = profile.isX32();
    const bool iconKnown = x32 && m_.known(iconAddress);
    const int64_t icon = x32 ? m_.box(iconAddress).v().value_or(OSC::Arg::i(0)).asInt().value_or(0) : 0;
    if (iconKnown && icon != 1)
        f.icon = int(icon);
    f.nameSize = x32 && icon != 1 ? 11 : 13;

    f.name = m_.displayName(strip_);
    if (f.name.isEmpty())
        f.name = profile.label(strip_);
    return f;
}

QPixmap NameHeader::swatch(int color, bool current, qreal ratio)
{
    QPixmap pixmap(QSize(int(std::ceil(44 * ratio)), int(std::ceil(16 * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF plate(2, 1, 40, 14);
    QPainterPath shape;
    shape.addRoundedRect(plate, 3, 3);
    p.fillPath(shape, color >= 1 && color <= 7 ? Theme::strip(color) : QColor(Qt::black));
    if (color > 7) {
        p.setPen(QPen(Theme::strip(color), 2.5));
        p.drawPath(shape);
    }
    if (color % 8 == 0) {
        // Off: a diagonal from the lower left to the upper right.
        p.setPen(QPen(QColor::fromRgbF(0.55f, 0.55f, 0.55f), 1.5));
        p.drawLine(QPointF(plate.left() + 4, plate.bottom() - 2), QPointF(plate.right() - 4, plate.top() + 2));
    }
    if (current) {
        QPainterPath ring;
        ring.addRoundedRect(plate.adjusted(-1.5, -0.5, 1.5, 0.5), 4, 4);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ring);
    }
    return pixmap;
}

void NameHeader::paintEvent(QPaintEvent*)
{
    ObservationScope scope(tracker_);
    const Face f = face();
    // Read while painting, so a change of language repaints and renews it.
    const QString tip = L10n::text(QStringLiteral("두 번 눌러 이름 수정 · 우클릭으로 채널 표시 설정")) + QLatin1Char('\n')
        + L10n::text(QStringLiteral("이름이나 빈 곳을 좌우로 끌어 채널 이동"));
    if (toolTip() != tip)
        setToolTip(tip);

    QPainter p(this);
    const QRectF r(rect());
    p.fillRect(r, f.fill);
    if (f.border) {
        p.setPen(QPen(*f.border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    if (editing_)
        return;
    if (m_.box(nameAddress()).late())
        UnconfirmedMark::paint(p, r);

    // The stack is laid out on a text line of 1.19 em with the baseline
    // 0.95 em below its top, the proportions the plate was drawn for; the
    // CJK fallback's taller line would push the name onto the frame.
    const QFont font = FaceText::font(f.nameSize, QFont::Bold);
    const qreal line = 1.19 * f.nameSize;
    const qreal total = f.icon ? iconSide + 1 + line : line;
    qreal top = r.center().y() - total / 2;
    if (f.icon) {
        const QRectF iconRect(r.center().x() - iconSide / 2, top, iconSide, iconSide);
        ChannelIconView::paint(p, iconRect, *f.icon, f.text);
        top += iconSide + 1;
    }
    const QFontMetricsF metrics(font);
    const qreal baseline = top + 0.95 * f.nameSize;
    const qreal middle = baseline - (metrics.ascent() - metrics.descent()) / 2;
    // The name is plain text from the console or the user, never markup.
    FaceText::drawFitted(p, QRectF(r.left() + 4, middle - line / 2, r.width() - 8, line), f.name, font, f.text,
                         Qt::AlignHCenter, 0.6);
}

void NameHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NameHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && std::exchange(tellOnRelease_, false)) {
        EditRefusalTip::tell(this, m_);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        if (rect().contains(event->position().toPoint()))
            m_.setSelected(strip_);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NameHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    pressed_ = false;
    m_.setSelected(strip_);
    if (editing_)
        return;
    // An X Air name is the console's own: while it cannot take one, say so
    // rather than open a field whose text would go nowhere. (An X32 plate
    // edits the program's own alias.)
    // The tip is shown when the button comes up: a tooltip closes at the
    // release that follows a press.
    if (!m_.profile().isX32() && m_.editRefusal()) {
        tellOnRelease_ = true;
        return;
    }
    if (m_.profile().isX32()) {
        const QString name = m_.displayName(strip_);
        begin(name.isEmpty() ? m_.profile().label(strip_) : name);
    } else {
        begin(m_.s(nameAddress()));
    }
}

void NameHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeField();
}

void NameHeader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back on screen starts clean; a window merely restored does not.
    if (!event->spontaneous())
        reset();
}

void NameHeader::placeField()
{
    if (field_)
        field_->setGeometry(QRectF(fieldInset, (height() - fieldHeight) / 2, width() - 2 * fieldInset, fieldHeight)
                                .toRect());
}

void NameHeader::begin(const QString& text)
{
    original_ = text;
    editing_ = true;
    menu_->setEnabled(false);
    if (!field_) {
        field_ = new QLineEdit(this);
        field_->setObjectName(QStringLiteral("channel-rename"));
        // Typing and selecting in the field must not drag the strip row.
        field_->setProperty("channelDragProtected", true);
        field_->setFrame(false);
        field_->setAlignment(Qt::AlignCenter);
        field_->setFont(FaceText::font(13, QFont::Bold));
        field_->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 191); color: white; "
                                             "border: none; padding: 0px 4px; }"));
        field_->installEventFilter(this);
        connect(field_, &QLineEdit::textChanged, this, [this] { cutToLimit(); });
        watcher_ = new ClickAwayWatcher(field_, true, [this] { cancel(); });
    }
    field_->setText(text);
    placeField();
    field_->show();
    update();
    // Focus on the next turn, once the field is on screen.
    QTimer::singleShot(0, this, [this] {
        if (editing_ && field_) {
            field_->setFocus(Qt::OtherFocusReason);
            field_->selectAll();
        }
    });
}

void NameHeader::releaseFieldFocus()
{
    // Hiding a focused field hands the focus to the next control of the
    // window; after a rename the focus belongs to no control.
    if (field_ && field_->hasFocus())
        field_->clearFocus();
}

void NameHeader::cutToLimit()
{
    if (!editing_ || !field_ || m_.profile().isX32())
        return;
    const QString text = field_->text();
    const int length = ConsoleName::holds(ConsoleName::Kind::strip, m_.profile()).length;
    if (Human::graphemeCount(text) > length)
        field_->setText(Human::leftGraphemes(text, length));
}

void NameHeader::cancel()
{
    if (!editing_)
        return;
    editing_ = false;
    menu_->setEnabled(true);
    if (field_) {
        releaseFieldFocus();
        field_->hide();
        field_->setText(original_);
    }
    update();
}

void NameHeader::commit()
{
    if (!editing_)
        return;
    editing_ = false;
    menu_->setEnabled(true);
    const QString typed = field_ ? field_->text() : original_;
    if (field_) {
        releaseFieldFocus();
        field_->hide();
    }
    update();

    const MixerProfile profile = m_.profile();
    if (profile.isX32()) {
        const QString trimmed = Human::trimSpaces(typed);
        if (trimmed == original_)
            return;
        // Only the alias changes here; typing the console's own name removes it.
        ChannelDisplayDraft draft(m_, strip_);
        draft.alias = trimmed == m_.s(nameAddress()) ? QString() : trimmed;
        if (const std::optional<QString> refusal = draft.apply(m_))
            showIssue(*refusal);
        return;
    }
    // A pasted line break or control character never reaches the console.
    const QString kept = ConsoleName::asWritten(typed);
    const OSC::Arg value = OSC::Arg::s(kept);
    if (const std::optional<QString> refusal = ConsoleName::refusal(ConsoleName::Kind::strip, kept, profile)) {
        showIssue(L10n::displayStored(*refusal));
        return;
    }
    // The link went while the field was open: the name stays, and why is said.
    if (kept != original_ && !m_.programmaticWrite(nameAddress(), value))
        EditRefusalTip::tell(this, m_);
}

void NameHeader::reset()
{
    cancel();
    if (editor_)
        editor_->dismiss();
}

bool NameHeader::eventFilter(QObject* object, QEvent* event)
{
    if (object != field_)
        return QWidget::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            commit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The field's own edit menu takes the focus for a moment: not a leave.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && editing_) {
            QTimer::singleShot(0, this, [this] { cancel(); });
        }
    }
    return QWidget::eventFilter(object, event);
}

void NameHeader::openDisplayEditor()
{
    m_.setSelected(strip_);
    if (editor_) {
        editor_->raise();
        return;
    }
    auto* editor = new ChannelDisplayEditor(m_, strip_, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::finished, this, [this, editor] {
        if (editor_ == editor)
            editor_.clear();
    });
    editor_ = editor;
    editor->open();
}

void NameHeader::showIssue(const QString& message)
{
    nameIssue_ = message;
    if (alert_)
        alert_->close();
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(L10n::text(QStringLiteral("채널 이름 확인")));
    box->setText(L10n::text(QStringLiteral("채널 이름 확인")));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(L10n::display(message));
    box->addButton(L10n::text(QStringLiteral("확인")), QMessageBox::RejectRole);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QDialog::finished, this, [this] { nameIssue_.reset(); });
    alert_ = box;
    box->open();
}
