#include "state/WidgetStateDialogs.h"

#include "l10n/L10n.h"
#include "state/StateFileFormat.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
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

// Texts from consoles and files are shown as they are, never as markup.
void plain(QMessageBox& box, const QString& title, const QString& text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(breakable(title, box.fontMetrics(), 360));
    box.setInformativeText(breakable(text, box.fontMetrics(), 360));
    // The informative label guesses its format; a file name is never markup.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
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
