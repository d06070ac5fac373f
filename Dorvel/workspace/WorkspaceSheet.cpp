/*
 * Builds a window-modal dialog of fixed size: a header row above a stack of two pages, one per
 * settings tab. The stack's current index is the one record of which tab is shown; the tab choice
 * reads it through shownTab() and changes it through showTab(). The title and button texts are set
 * in refresh(), which runs once at the end of construction and is also the callback of the
 * observation tracker.
 */
#include "workspace/WorkspaceSheet.h"

#include "controls/ControlFonts.h"
#include "controls/shared/DorSegment.h"
#include "l10n/L10n.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "setup/SetupTab.h"
#include "surface/XTouchSetupTab.h"
#include "workspace/WorkspaceSetupTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The rounded well the tab sits on.
class WorkspaceSheetWell : public QWidget {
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
        // At 60 % opacity the sheet's own background, painted first by its paintEvent(), shows
        // through the well.
        fill.setAlphaF(0.6);
        p.fillPath(path, fill);
    }
};

} // namespace

WorkspaceSheet::WorkspaceSheet(MixerModel& model, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SetupSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(1180, 660);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 16, 18, 12);
    header->setSpacing(10);
    title_ = new QLabel(this);
    // Left to itself a QLabel guesses whether a text is rich text; this one is shown literally.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(ControlFonts::font(17, QFont::Bold));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::text.name(QColor::HexArgb)));
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("close"));
    // Push buttons in a QDialog are auto-default, so Enter in a field of a tab could otherwise
    // press this one and close the sheet.
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // The tab names are the English ones, untranslated.
    choice_ = new DorSegment(QString(), std::function<int()>([this] { return shownTab(); }),
                             std::function<void(const int&)>([this](const int& index) { showTab(index); }),
                             QList<std::pair<int, QString>> { { 0, SetupTabs::rawValue(SetupTab::workspace) },
                                                              { 1, SetupTabs::rawValue(SetupTab::xtouch) } },
                             this);
    choice_->setObjectName(QStringLiteral("setup-tabs"));
    choice_->setFixedWidth(220);
    header->addWidget(title_);
    header->addSpacing(12);
    header->addWidget(choice_);
    header->addStretch(1);
    header->addWidget(close_);
    column->addLayout(header);

    // The two callbacks of choice_ go through pages_, which is null until here, so they must not
    // run earlier.
    pages_ = new QStackedWidget(this);
    const auto page = [this](SetupTab tab) {
        auto* well = new WorkspaceSheetWell(pages_);
        TestMark::set(well, { QStringLiteral("setup-page:") + SetupTabs::rawValue(tab) });
        auto* inner = new QVBoxLayout(well);
        inner->setContentsMargins(16, 16, 16, 16);
        pages_->addWidget(well);
        return std::pair { well, inner };
    };
    // The order of the page() calls gives the stack indexes, workspace 0 and X-Touch 1, and must
    // match the numbers handed to choice_ above.
    const auto [workspaceWell, workspaceInner] = page(SetupTab::workspace);
    tab_ = new WorkspaceSetupTab(model, workspaceWell);
    workspaceInner->addWidget(tab_);
    const auto [xtouchWell, xtouchInner] = page(SetupTab::xtouch);
    xtouch_ = new XTouchSetupTab(model, xtouchWell);
    xtouchInner->addWidget(xtouch_);
    auto* around = new QHBoxLayout;
    around->setContentsMargins(14, 0, 14, 0);
    around->addWidget(pages_);
    column->addLayout(around, 1);
    refresh();
}

int WorkspaceSheet::shownTab() const
{
    return pages_->currentIndex();
}

void WorkspaceSheet::showTab(int index)
{
    // With two pages 0 and 1 pass; -1 or 2 leaves the shown tab as it is.
    if (index < 0 || index >= pages_->count())
        return;
    pages_->setCurrentIndex(index);
    // The choice keeps no index of its own here but asks shownTab(), so a switch made from code
    // has to repaint it.
    choice_->update();
}

void WorkspaceSheet::refresh()
{
    ObservationScope scope(tracker_);
    title_->setText(L10n::text(QStringLiteral("설정")));
    close_->setText(L10n::text(QStringLiteral("닫기")));
    setWindowTitle(title_->text());
}

void WorkspaceSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::bg);
}
