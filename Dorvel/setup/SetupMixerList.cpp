/*
 * Shows the model's consoles as hand-painted rows under a fixed header, inside a scroll area with
 * a rounded frame laid on top. One refresh does all the updating: it reads the model and the
 * owner's pick, rebuilds the row widgets when the row data differs, then sets the dot and
 * highlight on the rows. Mouse presses travel the other way, from a row out through the list's
 * signals as an endpoint. The list stores no pick of its own, so a highlight moves after the owner
 * has changed its pick and called pickChanged.
 */
#include "setup/SetupMixerList.h"

#include "controls/ColumnClip.h"
#include "controls/ControlFonts.h"
#include "l10n/L10n.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal mixerColNo = 30;
constexpr qreal mixerColModel = 70;
constexpr qreal mixerColIP = 130;
constexpr qreal mixerRowInset = 10;

// The column titles on the well colour.
class MixerListHeader : public QWidget {
public:
    explicit MixerListHeader(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(SetupMixerList::rowHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::well);
        p.setFont(ControlFonts::font(11, QFont::Bold));
        p.setPen(Theme::dim);
        qreal x = mixerRowInset;
        // The name column takes what the fixed columns and both insets leave: at a width of 400
        // that is 400 - 20 - 30 - 70 - 130 = 150.
        const qreal widths[] = { mixerColNo, mixerColModel, mixerColIP, width() - 2 * mixerRowInset - mixerColNo
                                                                             - mixerColModel - mixerColIP };
        const char* titles[] = { "No", "Model", "IP", "Name" };
        for (int k = 0; k < 4; ++k) {
            p.drawText(QRectF(x, 0, widths[k], height()), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(titles[k]));
            x += widths[k];
        }
    }
};

// One found console. The row draws its own columns so that long names are
// cut at their column rather than pushing the others.
class MixerListRow : public QWidget {
public:
    MixerListRow(int number, const MixerInfo& info, SetupMixerList* list)
        : QWidget(list)
        , number_(number)
        , info_(info)
        , list_(list)
    {
        // The endpoint in the object name lets one row be looked up among its siblings.
        setObjectName(QStringLiteral("setup-mixer-row ") + info.endpoint());
        setFixedHeight(SetupMixerList::rowHeight);
        setCursor(Qt::PointingHandCursor);
    }

    const MixerInfo& info() const { return info_; }
    bool dot = false;
    bool picked = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 5, 5);
        QColor fill = picked ? Theme::accent : Theme::raised;
        fill.setAlphaF(picked ? 0.22 : 0.5);
        p.fillPath(plate, fill);

        qreal x = mixerRowInset;
        // A dotted row gives up 15 px at its right end, 7 for the dot and 8 for the gap. At a
        // width of 380 the text ends at 355 instead of 370.
        const qreal right = width() - mixerRowInset - (dot ? 7 + 8 : 0);
        const QFont body = ControlFonts::font(12, QFont::DemiBold);
        const QFont ipFont = ControlFonts::font(11.5, QFont::Medium, true);
        auto cell = [&](const QString& text, qreal w, const QFont& font) {
            p.setFont(font);
            p.setPen(Theme::text);
            // Text stops 4 px short of its column or of the row's right limit, whichever comes
            // first. On a very narrow row the difference turns negative, so it is held at 0.
            const qreal room = std::max<qreal>(0, std::min(w, right - x) - 4);
            p.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(font).elidedText(text, Qt::ElideRight, room));
            x += w;
        };
        cell(QString::number(number_), mixerColNo, body);
        cell(info_.model, mixerColModel, body);
        cell(info_.ip, mixerColIP, ipFont);
        cell(info_.name, std::max<qreal>(0, right - x), body);
        if (dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::on);
            p.drawEllipse(QRectF(width() - mixerRowInset - 7, (height() - 7) / 2.0, 7, 7));
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            emit list_->clicked(info_.endpoint());
    }
    // Qt delivers a double click's first press as an ordinary press, so clicked goes out before
    // doubleClicked and the owner has the pick by then.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            emit list_->doubleClicked(info_.endpoint());
    }

private:
    int number_;
    MixerInfo info_;
    // Kept apart from the parent, which becomes the scrolled body once the row is placed; the
    // signals belong to the list.
    SetupMixerList* list_;
};

// The rounded frame around the list, drawn over it so the corners clip.
class MixerListFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outer;
        outer.addRect(QRectF(rect()));
        QPainterPath inner;
        inner.addRoundedRect(QRectF(rect()), 8, 8);
        // Paint the parent's card colour outside the rounded corners.
        p.fillPath(outer.subtracted(inner), Theme::panel);
        p.setPen(QPen(Theme::line, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

SetupMixerList::SetupMixerList(MixerModel& model, std::function<std::optional<QString>()> picked, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , picked_(std::move(picked))
{
    setObjectName(QStringLiteral("mixerList"));
    setFixedHeight(listHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::bg);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MixerListHeader(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // A bar that is always there keeps the columns equally wide however many rows there are. The
    // header leaves 224 px of the 250: seven rows with gaps and margins need 202 and fit, eight
    // need 230 and scroll.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Scrolled a step, no mixer's row shows in part.
    ColumnClip::watchPieces(scroll_);
    auto* body = new QWidget(scroll_);
    body->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(body);
    rowsLayout_->setContentsMargins(4, 4, 4, 4);
    rowsLayout_->setSpacing(2);
    empty_ = new QLabel(body);
    empty_->setObjectName(QStringLiteral("mixerListEmpty"));
    empty_->setTextFormat(Qt::PlainText);
    empty_->setFont(ControlFonts::font(12));
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setContentsMargins(0, 10, 0, 0);
    QPalette faint = empty_->palette();
    faint.setColor(QPalette::WindowText, Theme::faint);
    empty_->setPalette(faint);
    rowsLayout_->addWidget(empty_);
    // Takes up the spare height, so a few rows stay at the top at their fixed height.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(body);
    column->addWidget(scroll_, 1);

    frame_ = new MixerListFrame(this);
    // The frame covers the whole list and would otherwise swallow the clicks meant for the rows.
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->raise();
    refresh();
}

void SetupMixerList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frame is in no layout, so it has to be sized by hand to follow the list.
    frame_->setGeometry(rect());
    frame_->raise();
}

void SetupMixerList::refresh()
{
    // The reads below happen within the tracker's scope, and the tracker's callback is this same
    // method.
    ObservationScope scope(tracker_);
    const std::vector<MixerInfo>& found = model_.found();
    const MixerModel::Status status = model_.status();
    const std::optional<MixerInfo>& info = model_.info();
    // With the link off there is no current console, even if the model still holds an info, so no
    // dot shows and no extra row is added.
    const std::optional<QString> current =
        info && status != MixerModel::Status::off ? std::optional<QString>(info->endpoint()) : std::nullopt;
    const std::optional<QString> picked = picked_ ? picked_() : std::nullopt;

    // The console the model is on is always listed, also when the sweep has
    // not (yet) heard it: a demo on loopback never answers a sweep, and a
    // rescan empties the list while the connection goes on.
    std::vector<MixerInfo> rows = found;
    // With A and B found and the model on C, the rows become C, A, B, numbered 1 to 3. If the
    // model is on B, nothing is inserted and B is not listed twice. The insertion goes into a
    // copy, so the model's own list stays as it is.
    if (current
        && std::none_of(rows.begin(), rows.end(), [&](const MixerInfo& f) { return f.endpoint() == *current; }))
        rows.insert(rows.begin(), *info);

    // A row's number and info are fixed when it is built, so any difference in content or order
    // rebuilds all rows. Equal lists keep their widgets.
    if (rows != shown_) {
        // Deleting a widget also removes it from the layout, which leaves the empty label and the
        // stretch; the new rows then go in ahead of them from index 0.
        for (QWidget* w : rowWidgets_)
            delete w;
        rowWidgets_.clear();
        shown_ = rows;
        for (size_t k = 0; k < rows.size(); ++k) {
            auto* row = new MixerListRow(int(k) + 1, rows[k], this);
            row->setParent(rowsLayout_->parentWidget());
            rowsLayout_->insertWidget(int(k), row);
            rowWidgets_ << row;
        }
    }
    for (QWidget* w : rowWidgets_) {
        // The cast relies on the loop above being the one place that fills rowWidgets_, with
        // MixerListRow objects only.
        auto* row = static_cast<MixerListRow*>(w);
        const QString endpoint = row->info().endpoint();
        const bool dot = current && *current == endpoint;
        const bool pick = picked && *picked == endpoint;
        // Rows whose marks stay the same are not repainted.
        if (row->dot != dot || row->picked != pick) {
            row->dot = dot;
            row->picked = pick;
            row->update();
        }
    }
    empty_->setVisible(rows.empty());
    // A current console always yields a row, so the second text appears only when the link is not
    // off, the model has no info and nothing was found.
    empty_->setText(status == MixerModel::Status::off ? QStringLiteral("searching devices…")
                                                      : L10n::text(QStringLiteral("찾은 믹서 없음")));
}

void SetupMixerList::pickChanged()
{
    refresh();
}

// Answers from the rows last built, not from the model, so the order matches the indexes that
// row() takes.
QStringList SetupMixerList::rows() const
{
    QStringList out;
    for (const MixerInfo& info : shown_)
        out << info.endpoint();
    return out;
}

// Gives null outside the list, for example for index 3 with three rows; dotted and highlighted
// then answer false. A rebuild deletes the widgets, so a returned pointer must not be kept across
// a refresh.
QWidget* SetupMixerList::row(int index) const
{
    return index >= 0 && index < rowWidgets_.size() ? rowWidgets_[index] : nullptr;
}

bool SetupMixerList::dotted(int index) const
{
    const QWidget* w = row(index);
    return w && static_cast<const MixerListRow*>(w)->dot;
}

bool SetupMixerList::highlighted(int index) const
{
    const QWidget* w = row(index);
    return w && static_cast<const MixerListRow*>(w)->picked;
}
