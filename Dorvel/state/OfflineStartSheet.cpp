/*
 * Builds a fixed-width modal sheet with a model picker and two clickable rows, and passes the
 * user's choice to the offline session. Each row calls one member function: startBlank hands over
 * the picker's current text and closes the sheet on success, while openFile closes the sheet first
 * and defers the file panel. The session is held through a guarded pointer, so both actions check
 * it before use.
 */
#include "state/OfflineStartSheet.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "state/OfflineSession.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString say(const char* source)
{
    // The sources are Korean literals in UTF-8, so they are decoded before serving as the lookup
    // text.
    return L10n::text(QString::fromUtf8(source));
}

QString colour(const QColor& c)
{
    // Keeps the alpha channel, which the plain name() would drop: half-transparent red becomes
    // "#80ff0000", a form style sheets accept.
    return c.name(QColor::HexArgb);
}

QLabel* label(const QString& text, int pixels, const QColor& c, QFont::Weight weight = QFont::Normal)
{
    // Made without a parent; the widget whose layout it joins becomes its owner.
    auto* l = new QLabel(text);
    // Stops Qt from guessing that a text containing angle brackets is rich text.
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour(c)));
    return l;
}

// An option row: the whole rounded rectangle is the button.
class OptionRow : public QFrame {
public:
    explicit OptionRow(std::function<void()> act) : act_(std::move(act))
    {
        setObjectName(QStringLiteral("offlineOption"));
        setCursor(Qt::PointingHandCursor);
        // The rule is tied to the object name because QLabel is a QFrame too: without the
        // selector, the labels inside the row would inherit the border and background.
        setStyleSheet(QStringLiteral("#offlineOption { background: %1; border: 1px solid %2; border-radius: 10px; }")
                          .arg(colour(Theme::raised), colour(Theme::edge)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. Checking the position lets the user cancel by dragging off the row.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            act_();
    }

private:
    std::function<void()> act_;
};

} // namespace

OfflineStartSheet::OfflineStartSheet(MixerModel& model, OfflineSession& session, QWidget* parent)
    : QDialog(parent), model_(model), session_(&session)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(520);
    setStyleSheet(QStringLiteral("OfflineStartSheet { background: %1; }").arg(colour(Theme::panel)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->addWidget(label(say("오프라인 편집"), 20, Theme::text, QFont::Bold));
    header->addStretch(1);
    auto* close = new QPushButton(say("닫기"));
    close->setObjectName(QStringLiteral("close"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press this one and close
    // the sheet.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);

    auto* line = label(say("믹서 없이 설정을 만들고 .dorvel 파일로 저장합니다."), 13, Theme::dim);
    line->setWordWrap(true);
    column->addWidget(line);

    auto* choices = new QVBoxLayout;
    choices->setSpacing(12);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(label(say("믹서 모델"), 12, Theme::text));
    picker_ = new QComboBox;
    picker_->setObjectName(QStringLiteral("model"));
    // The list must be filled before chooseModel runs, since that looks the name up among the
    // items.
    picker_->addItems(OfflineSession::blankModels());
    picker_->setFixedSize(180, 28);
    chooseModel(initialModel(model.profile().model));
    pickerRow->addWidget(picker_);
    pickerRow->addStretch(1);
    choices->addLayout(pickerRow);
    choices->addWidget(option(say("새로 편집"), say("빈 채널과 내려간 페이더로 시작합니다."),
                              QStringLiteral("doc.badge.plus"), &OfflineStartSheet::startBlank));
    column->addLayout(choices);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(colour(Theme::line)));
    column->addWidget(divider);

    column->addWidget(option(say("파일 불러오기"), say("저장한 .dorvel 파일을 열어 이어서 편집합니다."),
                             QStringLiteral("folder"), &OfflineStartSheet::openFile));
}

QString OfflineStartSheet::initialModel(const QString& profileModel)
{
    return OfflineSession::blankModels().contains(profileModel) ? profileModel : QStringLiteral("XR18");
}

QString OfflineStartSheet::chosenModel() const
{
    return picker_->currentText();
}

void OfflineStartSheet::chooseModel(const QString& model)
{
    // The match is exact and case-sensitive, so "xr18" does not find "XR18". An unknown name gives
    // -1 and leaves the current choice alone.
    const int index = picker_->findText(model);
    if (index >= 0)
        picker_->setCurrentIndex(index);
}

void OfflineStartSheet::startBlank()
{
    // Passing true has the session ask before the current state is left. If the session no longer
    // exists, nothing happens and the sheet stays open.
    if (session_ && session_->startBlank(model_, chosenModel(), true))
        accept();
}

void OfflineStartSheet::openFile()
{
    reject();
    // The deferred call must not capture this, because the sheet may be deleted once it has
    // closed. It works from guarded copies and does nothing if the session or model is gone by
    // then.
    const QPointer<OfflineSession> session = session_;
    const QPointer<MixerModel> model(&model_);
    QTimer::singleShot(0, session, [session, model] {
        if (session && model)
            session->openPanel(*model);
    });
}

QWidget* OfflineStartSheet::option(const QString& title, const QString& detail, const QString& symbol,
                                   void (OfflineStartSheet::*act)())
{
    // Capturing this is fine for the row's lifetime: the row joins the sheet's layout and is
    // destroyed with the sheet.
    auto* row = new OptionRow([this, act] { (this->*act)(); });
    row->setObjectName(QStringLiteral("offlineOption"));
    // The row is a bare frame without text of its own, so assistive tools need the title given
    // here.
    row->setAccessibleName(title);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    auto* icon = new QLabel;
    icon->setFixedWidth(36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(symbol, 24, Theme::accent, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(label(title, 16, Theme::text, QFont::DemiBold));
    auto* detailLabel = label(detail, 12, Theme::dim);
    detailLabel->setWordWrap(true);
    texts->addWidget(detailLabel);
    // The stretch gives the texts all spare width, which keeps the chevron at the right edge.
    layout->addLayout(texts, 1);

    auto* chevron = new QLabel;
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron.right"), 14, Theme::dim, devicePixelRatioF()));
    chevron->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(chevron);
    return row;
}
