/*
 * Shows a USB stick's folder as a header and a scrolled column of rows, all read from the model's
 * cells, with nothing written back. The work is split in two: rebuild() observes the entry count
 * and the recorder's file and decides which rows exist, while each row observes its own name and
 * type cells as it paints. A name that arrives late therefore repaints one row, and a new count or
 * another current file replaces them all. The static readers turn missing or odd values into
 * defaults, so the rest needs no checks of its own.
 */
#include "utility/USBFileList.h"

#include "controls/ColumnClip.h"
#include "controls/Card.h"
#include "controls/ControlFonts.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "model/MixerModel.h"
#include "tools/LiveText.h"
#include "tools/ToolLayout.h"
#include "utility/USBRecorder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString usbMountedAddress = QStringLiteral("/-stat/usbmounted");
const QString usbCountAddress = QStringLiteral("/-stat/usb/count");
const QString usbPathAddress = QStringLiteral("/-stat/usb/path");
const QString usbTapeFile = QStringLiteral("/-stat/tape/file");

// The entry number is padded to three digits: entry 7 with leaf "name" gives
// "/-stat/usb/007/name".
QString usbEntryAddress(int n, const char* leaf)
{
    return QStringLiteral("/-stat/usb/%1/").arg(n, 3, 10, QLatin1Char('0')) + QLatin1String(leaf);
}

// One entry, drawn from the cells while painting.
class USBRowView : public QWidget {
public:
    // The current file name is fixed when the row is made, so rebuild() has to make new rows when
    // the recorder moves to another file.
    USBRowView(MixerModel& model, int n, QString current)
        : model_(&model)
        , n_(n)
        , current_(std::move(current))
        , watch_(this, [this] { update(); })
    {
        setFixedHeight(24);
        setObjectName(QStringLiteral("USBRow%1").arg(n));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!model_)
            return;
        // Opened before entry() reads the cells, so that a later change of this entry's name or
        // type calls update() and paints the row again.
        ObservationScope scope(watch_);
        const USBFileList::Entry e = USBFileList::entry(*model_, n_, current_);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (e.current) {
            QColor tint = Theme::accent;
            tint.setAlphaF(0.12f);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        const QColor iconInk = e.folder ? LitKey::amber.mid : (e.current ? Theme::accent : Theme::detail::white(0.55));
        const QIcon icon = Icons::icon(e.folder ? QStringLiteral("folder.fill") : QStringLiteral("waveform"), iconInk);
        icon.paint(&p, QRect(6, (height() - 14) / 2, 14, 14));
        const QFont f = ControlFonts::font(12.5, e.current ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        p.setPen(e.current ? Theme::accent : Theme::text);
        const QString text = e.name.isEmpty() ? L10n::text(QStringLiteral("대기")) : e.name;
        // The text starts at 30, after the 6 margin and 24 for the icon and its gap, and ends 6
        // before the right edge: a row 300 wide leaves 264, and a longer name is elided to that.
        const QRectF box(6 + 16 + 8, 0, width() - 6 - 16 - 8 - 6, height());
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(text, Qt::ElideRight, int(box.width())));
    }

private:
    QPointer<MixerModel> model_;
    int n_;
    QString current_;
    ObservationTracker watch_;
};

// The list's recessed plate.
class USBWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::edge, 1));
        p.setBrush(Theme::well);
        // Moved in by half a pixel because the pen is drawn centred on the path; the one-pixel
        // edge then falls on whole pixels and is not cut off at the widget's border.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

USBFileList::USBFileList(MixerModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(&model)
    , watch_(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("USBFileList"));
    setToolTip(L10n::text(QStringLiteral("믹서 USB 메모리 목록 (읽기만)")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* folder = new QLabel;
    folder->setPixmap(Icons::icon(QStringLiteral("folder"), Theme::detail::white(0.6)).pixmap(14, 14));
    // The lambda holds a copy of the QPointer, so once the model is gone it finds null and gives
    // an empty text.
    auto* pathText = new LiveText([m = model_] { return m ? path(*m) : QString(); });
    pathText->setObjectName(QStringLiteral("USBPath"));
    pathText->setFont(ControlFonts::font(12, QFont::DemiBold, true));
    pathText->setMinimumWidth(40);
    // The path's own width is ignored and it takes what the header has left, so a long folder path
    // cannot widen the panel.
    pathText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* statusText = new LiveText([m = model_] { return m ? status(*m) : QString(); });
    statusText->setObjectName(QStringLiteral("USBStatus"));
    statusText->setFont(ControlFonts::font(12, QFont::DemiBold));
    for (QLabel* l : { static_cast<QLabel*>(pathText), static_cast<QLabel*>(statusText) }) {
        QPalette ink = l->palette();
        ink.setColor(QPalette::WindowText, l == pathText ? Theme::text : Theme::detail::white(0.6));
        l->setPalette(ink);
    }
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(folder);
    header->addWidget(pathText, 1);
    header->addWidget(statusText);
    column->addLayout(header);

    auto* well = new USBWell;
    auto* wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(4, 4, 4, 4);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget;
    rows_->setAutoFillBackground(false);
    rowColumn_ = new QVBoxLayout(rows_);
    rowColumn_->setContentsMargins(0, 0, 0, 0);
    rowColumn_->setSpacing(2);
    scroll->setWidget(rows_);
    // Scrolled a step, no file's row shows in part.
    ColumnClip::watchPieces(scroll);
    wellLayout->addWidget(scroll);
    column->addWidget(well, 1);
    // Runs last because it fills rowColumn_; this first run also makes the reads that watch_
    // observes.
    rebuild();
}

// Makes the rows match the count and the current file. It runs from the constructor and again
// whenever a value read under the scope changes.
void USBFileList::rebuild()
{
    if (!model_)
        return;
    ObservationScope scope(watch_);
    MixerModel& m = *model_;
    const int count = rowCount(m);
    // Reduced to the last piece of the path, since entry() compares it with a bare entry name:
    // "/REC/take01.wav" marks the entry take01.wav.
    const QString current = USBRecorder::fileName(m.box(usbTapeFile).v());
    const QString empty = count == 0 ? emptyText(m) : QString();
    // With the same count and file the rows stay, as they follow their own cells. A count of 0
    // never stops here, because the message can change with the stick's mounted state while the
    // count stays 0. All reads stand above this return, so they are observed even when nothing is
    // rebuilt.
    if (count == shown_ && current == shownCurrent_ && count > 0)
        return;
    shown_ = count;
    shownCurrent_ = current;
    // takeAt() hands over the layout item but leaves its widget alive under rows_, so both are
    // deleted. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = rowColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (count == 0) {
        QLabel* message = ToolLayout::label(empty, 12, QFont::Normal, Theme::detail::white(0.5));
        message->setObjectName(QStringLiteral("USBEmpty"));
        message->setContentsMargins(6, 6, 6, 6);
        message->setWordWrap(true);
        rowColumn_->addWidget(message);
    } else {
        for (int n = 1; n <= count; ++n)
            rowColumn_->addWidget(row(n, current));
    }
    // Keeps few rows at the top at their own height. The loop above removes it with the rows, so
    // stretches do not pile up.
    rowColumn_->addStretch(1);
}

QWidget* USBFileList::row(int n, const QString& current)
{
    return new USBRowView(*model_, n, current);
}

// Cells without a usable value leave the defaults: an empty name, which the row shows as waiting,
// and a file rather than a folder.
USBFileList::Entry USBFileList::entry(MixerModel& model, int n, const QString& current)
{
    Entry e;
    const ParamBox::Value& name = model.box(usbEntryAddress(n, "name")).v();
    if (name && name->isString())
        e.name = name->text();
    // The type is accepted as text, where "dir" in upper or lower case means a folder, or as a
    // number, where 1 does.
    const ParamBox::Value& type = model.box(usbEntryAddress(n, "type")).v();
    if (type) {
        if (type->isString())
            e.folder = type->text().toUpper() == QLatin1String("DIR");
        else
            e.folder = type->asInt() == 1;
    }
    // Both names are empty while the entry is unanswered and the recorder has no file; without the
    // first test every waiting row would then be marked as current.
    e.current = !e.name.isEmpty() && e.name == current;
    return e;
}

int USBFileList::rowCount(MixerModel& model)
{
    const ParamBox::Value& v = model.box(usbCountAddress).v();
    const std::optional<int64_t> n = v ? v->asInt() : std::nullopt;
    // Clamped while still 64 bits wide, before the cast to int: -3 gives 0 and 5000 gives 200,
    // which also bounds the number of row widgets.
    return n ? int(std::clamp<int64_t>(*n, 0, 200)) : 0;
}

QString USBFileList::path(MixerModel& model)
{
    const ParamBox::Value& v = model.box(usbPathAddress).v();
    if (!v || !v->isString() || v->text().isEmpty())
        return QStringLiteral("/");
    return v->text();
}

// An unknown mounted state reads as waiting. Once it is known, a nonzero number gives the entry
// count, and 0 or a value without an integer view counts as no stick.
QString USBFileList::status(MixerModel& model)
{
    if (!model.known(usbMountedAddress))
        return L10n::text(QStringLiteral("대기"));
    const ParamBox::Value& v = model.box(usbMountedAddress).v();
    const std::optional<int64_t> mounted = v ? v->asInt() : std::nullopt;
    if (mounted && *mounted != 0)
        return L10n::text(QStringLiteral("{0}개"), rowCount(model));
    return L10n::text(QStringLiteral("USB 없음"));
}

// Tests the mounted state in the same order as status(), so the message and the header agree; the
// last text is for a stick that is mounted but lists nothing.
QString USBFileList::emptyText(MixerModel& model)
{
    if (!model.known(usbMountedAddress))
        return L10n::text(QStringLiteral("목록 미수신"));
    const ParamBox::Value& v = model.box(usbMountedAddress).v();
    const std::optional<int64_t> mounted = v ? v->asInt() : std::nullopt;
    if (!mounted || *mounted == 0)
        return L10n::text(QStringLiteral("믹서에 USB 메모리가 꽂혀 있지 않음"));
    return L10n::text(QStringLiteral("파일 없음"));
}
