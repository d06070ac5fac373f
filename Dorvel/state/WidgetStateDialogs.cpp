#include "state/WidgetStateDialogs.h"

#include "l10n/L10n.h"
#include "state/StateFileFormat.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QTextBoundaryFinder>

namespace {

QString stateFilter()
{
    return QStringLiteral("Dorvel (*.") + StateFileFormat::extension + QLatin1Char(')');
}

// A word too wide for a box of reasonable width (a console or file name
// with no space in it) may break between any two of its characters, so the
// box wraps it rather than growing past its window.
QString breakable(const QString& text, const QFontMetrics& metrics, int room)
{
    static const QRegularExpression words(QStringLiteral("\\S+"));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = words.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch word = it.next();
        out += text.mid(from, word.capturedStart() - from);
        from = word.capturedEnd();
        const QString w = word.captured();
        if (metrics.horizontalAdvance(w) <= room) {
            out += w;
            continue;
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, w);
        qsizetype start = 0;
        while (graphemes.toNextBoundary() > 0) {
            if (start > 0)
                out += QChar(0x200B);
            out += w.mid(start, graphemes.position() - start);
            start = graphemes.position();
        }
    }
    return out + text.mid(from);
}

// A text taller than this scrolls inside the box.
constexpr int tallestText = 320;
constexpr int scrolledWidth = 440;

// A long text (every name a load changes or leaves out) scrolls inside the
// box rather than growing it past the screen or cutting the list short:
// every line can be read, and the keys stay in reach.
void scrollWhenLong(QMessageBox& box, QLabel* label)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = grid ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    label->setWordWrap(true);
    if (label->heightForWidth(scrolledWidth) <= tallestText)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("informative-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Window);
    scroll->viewport()->setBackgroundRole(QPalette::Window);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Any minimum width of its own lets the view take the label as wide as
    // itself, so every line wraps there; a wrapping label otherwise asks
    // for eighty characters and its long lines run out of sight.
    label->setMinimumWidth(1);
    scroll->setWidget(label);
    scroll->setFixedSize(scrolledWidth + box.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4, tallestText);
    grid->addWidget(scroll, row, column, rows, columns);
}

// Texts from consoles and files are shown as they are, never as markup.
void plain(QMessageBox& box, const QString& title, const QString& text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(breakable(title, box.fontMetrics(), 360));
    box.setInformativeText(breakable(text, box.fontMetrics(), 360));
    // The informative label guesses its format; a file name is never markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        scrollWhenLong(box, label);
    }
}

} // namespace

void WidgetStateDialogs::alert(Style style, const QString& title, const QString& text)
{
    QMessageBox box(style == Style::warning ? QMessageBox::Warning : QMessageBox::Information, QString(), QString(),
                    QMessageBox::Ok, parent_.data());
    plain(box, title, text);
    box.exec();
}

bool WidgetStateDialogs::confirm(const QString& title, const QString& text, const QString& ok)
{
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, parent_.data());
    plain(box, title, text);
    QPushButton* accept = box.addButton(ok, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    box.setDefaultButton(accept);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

std::optional<QString> WidgetStateDialogs::saveFile(const QString& title, const QString& folder, const QString& name)
{
    QFileDialog dialog(parent_.data(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(stateFilter());
    dialog.setDefaultSuffix(StateFileFormat::extension);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetStateDialogs::openFile(const QString& title)
{
    return openDocument(title, QString());
}

AppDialogs::Discard WidgetStateDialogs::discard(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, parent_.data());
    plain(box, title, text);
    QPushButton* save = box.addButton(L10n::text(QStringLiteral("저장…")), QMessageBox::AcceptRole);
    QPushButton* drop = box.addButton(L10n::text(QStringLiteral("버리기")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return Discard::save;
    if (box.clickedButton() == drop)
        return Discard::discard;
    return Discard::cancel;
}

void WidgetStateDialogs::beep()
{
    QApplication::beep();
}

std::optional<QString> WidgetStateDialogs::openDocument(const QString& title, const QString& folder)
{
    QFileDialog dialog(parent_.data(), title);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ stateFilter(), QStringLiteral("JSON (*.json)") });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
