#include "shell/PendingView.h"

#include "shell/AppHooks.h"
#include "shell/PageTabRow.h"
#include "shell/Theme.h"

#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>

PendingView::PendingView(const QString& className, QSize hint, QWidget* parent)
    : QWidget(parent)
    , hint_(hint)
{
    setObjectName(className);
    setAccessibleName(className);
}

void PendingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::line, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont font = this->font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Theme::faint);
    // A class name, not a sentence: shown as it is in both languages.
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.drawText(QRectF(rect()).adjusted(4, 6, -4, -6), objectName(), option);
}

PendingSheet::PendingSheet(const QString& className, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(className);
    setWindowTitle(className);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new PendingView(className, QSize(520, 320), this));
}

ShellViews ShellViews::placeholders()
{
    ShellViews v;
    auto pending = [](const char* name, QSize hint) {
        return [name, hint](AppEnvironment&) -> QWidget* { return new PendingView(QString::fromLatin1(name), hint); };
    };
    v.startScreen = pending("StartupWorkspace", QSize(900, 600));
    // Until the top bar exists, a row of page tabs stands where it goes.
    v.topBar = [](AppEnvironment& env) -> QWidget* { return new PageTabRow(env.model); };
    v.stripBank = pending("StripBank", QSize(800, 300));
    v.x32BankColumn = pending("X32BankColumn", QSize(70, 300));
    v.sideMeterColumn = [](AppEnvironment&, bool post) -> QWidget* {
        return new PendingView(post ? QStringLiteral("SideMeterColumn post") : QStringLiteral("SideMeterColumn pre"),
                               QSize(70, 320));
    };
    v.rightSidebar = [](AppEnvironment&, double) -> QWidget* {
        return new PendingView(QStringLiteral("RightSidebar"), QSize(280, 600));
    };
    v.feedbackPanel = pending("FeedbackPanel", QSize(380, 600));
    v.aiPanel = pending("AIPanel", QSize(380, 600));
    v.sheet = [](AppEnvironment&, MixerModel::Sheet sheet, QWidget* parent) -> QDialog* {
        static const char* const names[] = { "ScenesSheet", "SetupSheet", "InOutSheet",   "UtilitySheet",     "LibrarySheet",
                                             "CopySheet",   "PasteSheet", "PresetSheet", "OfflineStartSheet" };
        return new PendingSheet(QString::fromLatin1(names[size_t(sheet)]), parent);
    };
    return v;
}
