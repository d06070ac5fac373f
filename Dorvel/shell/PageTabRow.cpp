/*
 * Draws a row of checkable page tabs and keeps it in step with the model. A click sets the model's
 * page, and refresh() then copies page, titles and key hints back from the model into the buttons.
 * The same refresh runs when the page or the console profile changes elsewhere, so the model alone
 * decides which tab is lit.
 */
#include "shell/PageTabRow.h"

#include "model/MixerModel.h"
#include "shell/Icons.h"
#include "shell/TabKeys.h"
#include "shell/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

// One tab face: the page's symbol over its title, lit when shown.
class TabButton : public QToolButton {
public:
    TabButton(Page page, QWidget* parent)
        : QToolButton(parent)
        , page_(page)
    {
        setCheckable(true);
        setFixedSize(48, 50);
        setCursor(Qt::PointingHandCursor);
        // A click on a tab leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool lit = isChecked();
        if (lit || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? Theme::raised : Theme::panel);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 4, -1, -4), 8, 8);
        }
        const QColor ink = lit ? Theme::accent : Theme::dim;
        // Rendered for the screen's pixel ratio, so the symbol stays sharp on high-density
        // displays.
        const QPixmap symbol = Icons::pixmap(Pages::symbol(page_), 18, ink, devicePixelRatioF());
        p.drawPixmap(QPointF((width() - 18) / 2.0, 9), symbol);
        QFont font = this->font();
        font.setPixelSize(10);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(lit ? Theme::text : Theme::dim);
        p.drawText(QRectF(0, 30, width(), 14), Qt::AlignHCenter | Qt::AlignVCenter, text());
    }

private:
    Page page_;
};

} // namespace

PageTabRow::PageTabRow(MixerModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("PageTabRow"));
    setFixedHeight(50);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
    for (Page page : Pages::all()) {
        auto* tab = new TabButton(page, this);
        tab->setObjectName(QStringLiteral("tab ") + Pages::rawValue(page));
        connect(tab, &QToolButton::clicked, this, [this, page] {
            // Setting the page shown already announces nothing.
            model_.setPage(page);
            // Clicking the lit tab unchecks it, as the button is checkable, and no page change
            // follows to correct that; this call checks it again.
            refresh();
        });
        row_->addWidget(tab);
        tabs_.push_back(tab);
    }
    row_->addStretch(1);
    connect(&model_, &MixerModel::pageChanged, this, &PageTabRow::refresh);
    connect(&model_, &MixerModel::profileChanged, this, &PageTabRow::refresh);
    refresh();
}

QAbstractButton* PageTabRow::tab(Page page) const
{
    // The page's enum value is the index, so Pages::all() must list the pages in enum order,
    // starting at 0.
    return tabs_[size_t(page)];
}

void PageTabRow::setLead(double lead)
{
    // Margins are whole pixels: a lead of 23.5 becomes 24.
    row_->setContentsMargins(int(std::lround(lead)), 0, 0, 0);
}

void PageTabRow::refresh()
{
    const MixerProfile& profile = model_.profile();
    for (Page page : Pages::all()) {
        QAbstractButton* tab = tabs_[size_t(page)];
        const QString title = Pages::title(page, profile);
        tab->setText(title);
        tab->setChecked(model_.page() == page);
        // A page without a key gets its title followed by two spaces.
        tab->setToolTip(title + QStringLiteral("  ") + TabKeys::key(page, profile).value_or(QString()));
        tab->update();
    }
}
