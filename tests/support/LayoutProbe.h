#pragma once

#include "PaintedText.h"
#include "controls/ValueControl.h"
#include "look/CoveredPart.h"
#include "look/LayoutMarks.h"
#include "strips/StripRow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

// Walks a shown window the way a user's eye does and reports what a small
// window does wrong:
//  - "cut": a text wider (or a wrapped text taller) than its room, unless
//    the widget is marked as eliding by design (LayoutMarks::markElides);
//  - "lost": an enabled control that lies, even in part, outside what the
//    window shows and is not inside a scroll area that scrolls in that
//    direction (by its bar, or by the wheel where it shows none);
//  - "overlap": two shown siblings drawn over each other, unless one of them
//    is marked as an overlay (LayoutMarks::markOverlay);
//  - "under": where a drawer lies over a view (CoveredPart), a shown piece
//    (a card, a control, a text, anything drawn) it covers in part, so a
//    sliver shows beside it; a text or a small shape (a handle, a badge) a
//    view paints itself that the drawer's edge cuts through, or that a view
//    keeps in a picture of its own (PaintedPicture) that the drawer meets at
//    all (it would show through the drawer as it fades); a group
//    narrower than the drawer that lost some of its pieces under it while
//    others stay beside it;
//  - "sliver": a column of a strip row (a strip or a separator) or of a
//    row marked as columns (LayoutMarks::markColumns: sends, slots) that
//    the edge of its scrolling area, or of a pane marked as standing over
//    it (LayoutMarks::markCover), runs through, so part of it shows;
//  - "painted": a text a widget paints itself whose ink its own rectangle or
//    the painter's clip cuts, that lies outside what the window shows with
//    no scrolling to reach it, or that is shortened with an ellipsis by a
//    widget not marked as eliding (an ellipsis of the widget's own text,
//    as in "Apply…", is no shortening).
// Pages hosted in a QGraphicsView (scaled or scrolled) are walked through
// their proxies, mapped to the screen by the view's transform. A widget
// masked so that it shows nothing (as a drawer blanks what it lies over)
// is not seen, nor anything inside it.
class LayoutProbe {
public:
    static QStringList faults(QWidget* window)
    {
        LayoutProbe probe;
        probe.findCovers(window);
        probe.walk(window, window, {});
        probe.checkColumns();
        return probe.faults_;
    }
    // With the painted texts' faults as well (not yet held for every view).
    static QStringList faultsWithPainted(QWidget* window)
    {
        LayoutProbe probe;
        probe.reportPainted_ = true;
        probe.findCovers(window);
        probe.walk(window, window, {});
        probe.checkColumns();
        return probe.faults_;
    }

    // A text a shown widget of the window paints, and whether the user sees
    // it whole: not cut by its widget or the painter's clip, not shortened,
    // and inside what the window shows (without scrolling).
    struct Painted {
        const QWidget* widget;
        PaintedText::Item item;
        bool whole;
        // None of its ink is in sight (scrolled or clipped away whole).
        bool unseen = false;
    };
    static std::vector<Painted> painted(QWidget* window)
    {
        LayoutProbe probe;
        probe.collectPainted_ = true;
        probe.walk(window, window, {});
        return probe.painted_;
    }

    // Whether the user sees `w` at all: shown, and neither it nor a widget
    // it lies in masked to nothing.
    static bool seen(const QWidget* w) { return w->isVisible() && !CoveredPart::blanked(w); }

    // A readable name for a widget: its class, its object name and a bit
    // of its text, and the chain of named ancestors.
    static QString describe(const QWidget* w)
    {
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            name += QLatin1Char('#') + w->objectName();
        const QString text = textOf(w);
        if (!text.isEmpty())
            name += QStringLiteral(" \"") + text.left(40) + QLatin1Char('"');
        QString path;
        for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
                path = p->objectName();
                break;
            }
            if (path.isEmpty() && p->metaObject()->className() != QByteArray("QWidget"))
                path = QString::fromLatin1(p->metaObject()->className());
        }
        return path.isEmpty() ? name : name + QStringLiteral(" in ") + path;
    }

private:
    // How a widget's own rectangle maps to the window, and what part of the
    // window its ancestors let it show.
    struct Frame {
        std::function<QPolygonF(const QRectF&)> toScreen; // from the hosting root's coordinates
        QRectF visible;                                    // on screen
        // Directions in which a shown scroll bar reaches what is clipped.
        bool scrollsX = false;
        bool scrollsY = false;
    };

    // The overlap of two rectangles axis by axis: an empty overlap in one
    // direction keeps its extent in the other.
    static QRectF clip(const QRectF& a, const QRectF& b)
    {
        const double x0 = std::max(a.left(), b.left());
        const double y0 = std::max(a.top(), b.top());
        const double x1 = std::max(x0, std::min(a.right(), b.right()));
        const double y1 = std::max(y0, std::min(a.bottom(), b.bottom()));
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }

    // Shown, and not itself masked to nothing (its ancestors are walked).
    static bool shows(const QWidget* w)
    {
        if (!w->isVisible())
            return false;
        const QRegion mask = w->mask();
        return mask.isEmpty() || mask.intersects(w->rect());
    }

    static QString textOf(const QWidget* w)
    {
        if (auto* label = qobject_cast<const QLabel*>(w))
            return label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            return button->text();
        if (auto* combo = qobject_cast<const QComboBox*>(w))
            return combo->currentText();
        return {};
    }

    static bool isControl(const QWidget* w)
    {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w)
            || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w)
            || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const ValueControl*>(w);
    }

    static bool isScrollBarPart(const QWidget* w)
    {
        for (const QWidget* p = w; p; p = p->parentWidget()) {
            if (qobject_cast<const QScrollBar*>(p) || p->objectName().endsWith(QLatin1String("container")))
                return true;
        }
        return false;
    }

    void add(const QString& kind, const QWidget* w, const QString& detail)
    {
        faults_ << kind + QStringLiteral(": ") + describe(w) + QStringLiteral(" — ") + detail;
    }

    void checkText(const QWidget* w)
    {
        if (LayoutMarks::elides(w))
            return;
        const QSize size = w->size();
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || label->hasScaledContents())
                return;
            if (label->wordWrap()) {
                const int need = label->heightForWidth(size.width());
                if (need > size.height() + 1)
                    add(QStringLiteral("cut"), w, QStringLiteral("wrapped text needs %1 px high, has %2").arg(need).arg(size.height()));
                return;
            }
            // Across: the label's own need. Down: the ink of its lines, not
            // the font's line box (tall for the CJK fonts), centred.
            const QSize need = label->minimumSizeHint();
            int inkH = 0;
            if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())) {
                for (const QString& line : label->text().split(QLatin1Char('\n')))
                    inkH += label->fontMetrics().tightBoundingRect(line).height();
            } else {
                inkH = need.height() - 2 * label->margin();
            }
            const int roomH = label->contentsRect().height();
            if (need.width() > size.width() + 1 || inkH > roomH + 1)
                add(QStringLiteral("cut"), w, QStringLiteral("needs %1×%2, has %3×%4").arg(need.width()).arg(inkH).arg(size.width()).arg(roomH));
            return;
        }
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const QSize need = w->sizeHint();
            if (need.width() > size.width() + 1)
                add(QStringLiteral("cut"), w, QStringLiteral("needs %1 px wide, has %2").arg(need.width()).arg(size.width()));
            return;
        }
        if (auto* button = qobject_cast<const QPushButton*>(w)) {
            if (button->text().isEmpty() || w->metaObject() != &QPushButton::staticMetaObject)
                return;
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            // Room for the style's bevel and an inset on either side of the
            // text, unless the button draws none.
            const bool bare = button->isFlat() || !button->styleSheet().isEmpty();
            int need = w->fontMetrics().horizontalAdvance(text) + (bare ? 0 : 16);
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            if (need > size.width() + 1)
                add(QStringLiteral("cut"), w, QStringLiteral("text needs %1 px, has %2").arg(need).arg(size.width()));
            return;
        }
        // A text field: its line's ink must fit its height.
        if (qobject_cast<const QLineEdit*>(w)) {
            const int ink = w->fontMetrics().tightBoundingRect(QStringLiteral("Ag가")).height();
            if (ink + 4 > size.height())
                add(QStringLiteral("cut"), w, QStringLiteral("a line needs %1 px high, has %2").arg(ink + 4).arg(size.height()));
            return;
        }
        // Any other widget that says what it needs at least.
        const QSize need = w->minimumSizeHint();
        if (!need.isValid() || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QScrollBar*>(w))
            return;
        const QSizePolicy policy = w->sizePolicy();
        const bool widthMatters = policy.horizontalPolicy() != QSizePolicy::Ignored && need.width() > 0;
        const bool heightMatters = policy.verticalPolicy() != QSizePolicy::Ignored && need.height() > 0;
        // Wrapped text needs less height the wider it is.
        const int needH = w->hasHeightForWidth() ? std::min(need.height(), w->heightForWidth(size.width())) : need.height();
        if ((widthMatters && need.width() > size.width() + 1) || (heightMatters && needH > size.height() + 1))
            add(QStringLiteral("cut"), w, QStringLiteral("needs at least %1×%2, has %3×%4").arg(need.width()).arg(need.height()).arg(size.width()).arg(size.height()));
    }

    void checkPlace(const QWidget* w, const Frame& frame, const QRectF& onScreen)
    {
        if (!w->isEnabled() || !isControl(w) || isScrollBarPart(w))
            return;
        // Each direction on its own: a control scrolled out sideways is cut
        // only sideways.
        const auto shownOf = [](double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); };
        const double shownW = shownOf(onScreen.left(), onScreen.right(), frame.visible.left(), frame.visible.right());
        const double shownH = shownOf(onScreen.top(), onScreen.bottom(), frame.visible.top(), frame.visible.bottom());
        const QSizeF shown(shownW, shownH);
        const bool cutX = shownW + 1.5 < onScreen.width();
        const bool cutY = shownH + 1.5 < onScreen.height();
        if ((cutX && !frame.scrollsX) || (cutY && !frame.scrollsY)) {
            add(QStringLiteral("lost"), w,
                QStringLiteral("at %1,%2 %3×%4 shows %5×%6")
                    .arg(int(onScreen.x())).arg(int(onScreen.y())).arg(int(onScreen.width())).arg(int(onScreen.height()))
                    .arg(int(shown.width())).arg(int(shown.height())));
        }
    }

    // A strip row's column is shown whole or not at all: the edge of the
    // area it scrolls in never runs through it, nor the edge of a pane that
    // stands over it on purpose (LayoutMarks::markCover). Judged once the
    // whole window is walked, with every such pane found.
    void checkColumn(const QWidget* w, const Frame& frame, const QRectF& onScreen)
    {
        const QWidget* row = w->parentWidget();
        if (!row
            || !(qobject_cast<const StripRow*>(row) || row->objectName() == QLatin1String("X32RowBank")
                 || LayoutMarks::columns(row)))
            return;
        columns_.push_back({ w, onScreen, frame.visible });
    }
    void checkColumns()
    {
        for (const auto& [w, onScreen, visible] : columns_) {
            double from = std::max(onScreen.left(), visible.left());
            double to = std::min(onScreen.right(), visible.right());
            for (const QRectF& pane : panes_) {
                const bool overIt = pane.top() <= onScreen.top() + 1.5 && pane.bottom() >= onScreen.bottom() - 1.5
                    && pane.right() > from && pane.left() < to;
                if (!overIt)
                    continue;
                if (pane.left() <= from + 1.5)
                    from = std::max(from, pane.right());
                else if (pane.right() >= to - 1.5)
                    to = std::min(to, pane.left());
            }
            const double shown = std::max(0.0, to - from);
            if (shown > 1.5 && shown + 1.5 < onScreen.width())
                add(QStringLiteral("sliver"), w,
                    QStringLiteral("at %1,%2 %3 px wide shows %4 px at the edge of its row")
                        .arg(int(onScreen.x())).arg(int(onScreen.y())).arg(int(onScreen.width())).arg(int(shown)));
        }
    }

    // Where a drawer's body lies over a view of `window`.
    void findCovers(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            QRect inWindow;
            if (w->isVisible() && CoveredPart::root(w, &inWindow) == w)
                cover_ |= QRectF(inWindow);
        }
    }

    // How much of `r` lies under the covers and how much beside them, across.
    std::pair<double, double> underAndBeside(const QRectF& r) const
    {
        const double under = (r & cover_).width();
        return { under, r.width() - under };
    }
    bool cutByCover(const QRectF& r) const
    {
        const auto [under, beside] = underAndBeside(r);
        return r.height() > 1.5 && (r & cover_).height() > 1.5 && under > 1.5 && beside > 1.5;
    }

    // A mark a view keeps in a picture of its own lies under the overlay
    // at all: it shows through the overlay as it fades, or is cut by its edge.
    // (Such a view leaves out each mark the overlay would meet, as the
    // overlay blanks a piece it covers whole.)
    bool meetsCover(const QRectF& r) const
    {
        const QRectF both = r & cover_;
        return both.width() > 0.5 && both.height() > 0.5;
    }

    void checkUnder(QWidget* w, const QWidget* root, const Frame& frame, const QRectF& onScreen)
    {
        // Only what the drawer lies over, not the drawer itself.
        if (cover_.isEmpty() || !CoveredPart::root(w))
            return;
        // A scroll bar is no piece of what it scrolls.
        if (isScrollBarPart(w))
            return;
        const QRectF shown = onScreen & frame.visible;
        if (shown.width() <= 1 || shown.height() <= 1)
            return;
        // What the widget paints itself, also one wider than the overlay (a
        // graph, a grid of taps): a text or a small shape (a handle, a
        // badge, a key's face) the overlay's edge cuts through.
        if (cutByCover(shown))
            checkPaintedUnder(w, root, frame);
        checkGroupUnder(w, root, frame, shown);
        // Only what is drawn: a piece read as one, or a widget with no shown
        // children (not a bare box that draws nothing).
        bool inner = false;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            inner = inner || (child && !child->isWindow() && shows(child) && !child->geometry().isEmpty());
        }
        const bool bare = w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground();
        if (!LayoutMarks::unit(w) && (inner || bare))
            return;
        // What is wider than the overlay is the view's body, which it cuts
        // by design.
        if (onScreen.width() > cover_.width() + 1)
            return;
        const QRectF under = shown & cover_;
        if (under.width() > 1.5 && under.height() > 1.5 && !(under.width() + 1.5 >= shown.width() && under.height() + 1.5 >= shown.height()))
            add(QStringLiteral("under"), w,
                QStringLiteral("at %1,%2 %3×%4 shows %5 px beside the overlay")
                    .arg(int(shown.x())).arg(int(shown.y())).arg(int(shown.width())).arg(int(shown.height()))
                    .arg(int(shown.width() - under.width())));
    }

    void checkPaintedUnder(QWidget* w, const QWidget* root, const Frame& frame)
    {
        const QPointF at = w->mapTo(root, QPoint(0, 0));
        const auto onScreen = [&](const QRectF& r, const QRectF& clip) {
            return frame.toScreen(r.translated(at)).boundingRect() & frame.toScreen(clip.translated(at)).boundingRect()
                & frame.visible;
        };
        const PaintedText::Marks marks = PaintedText::marksOf(w, true);
        for (const PaintedText::Item& item : marks.items) {
            const QRectF ink = onScreen(item.ink, item.shown);
            if (item.fromPicture ? meetsCover(ink) : cutByCover(ink))
                add(QStringLiteral("under"), w,
                    QStringLiteral("paints \"%1\" with %2 px of its ink beside the overlay and %3 px under it")
                        .arg(item.text.left(40)).arg(int(underAndBeside(ink).second)).arg(int(underAndBeside(ink).first)));
        }
        for (const PaintedText::Shape& shape : marks.shapes) {
            // A handle, a badge, a key, a group's frame; not a curve or a
            // fill across the view.
            const QRectF box = frame.toScreen(shape.box.translated(at)).boundingRect();
            if (box.width() < 5 || box.height() < 5 || box.width() > cover_.width() + 1)
                continue;
            const QRectF seen = onScreen(shape.box, shape.shown);
            if (shape.fromPicture ? meetsCover(seen) : cutByCover(seen))
                add(QStringLiteral("under"), w,
                    QStringLiteral("paints a shape at %1,%2 %3×%4 with %5 px beside the overlay%6")
                        .arg(int(box.x())).arg(int(box.y())).arg(int(box.width())).arg(int(box.height()))
                        .arg(int(underAndBeside(seen).second))
                        .arg(shape.fromPicture ? QStringLiteral(", in its own picture") : QString()));
        }
    }

    // A group (a box of a title and its keys, narrower than the overlay)
    // that the overlay took in part: some of its pieces went while others
    // stay beside it.
    void checkGroupUnder(const QWidget* w, const QWidget* root, const Frame& frame, const QRectF& shown)
    {
        if (shown.width() > cover_.width() + 1 || !cutByCover(shown))
            return;
        QStringList gone;
        QStringList stay;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child->isWindow() || child->geometry().isEmpty() || LayoutMarks::overlay(child))
                continue;
            const QRectF r = frame.toScreen(QRectF(child->mapTo(root, QPoint(0, 0)), QSizeF(child->size()))).boundingRect();
            if (!shows(child) && (r & cover_).width() > 1.5)
                gone << describe(child);
            else if (shows(child) && (r & cover_).width() < 1.5)
                stay << describe(child);
        }
        if (!gone.isEmpty() && !stay.isEmpty())
            add(QStringLiteral("under"), w,
                QStringLiteral("lost %1 under the overlay while %2 stays beside it").arg(gone.join(QStringLiteral(", ")), stay.join(QStringLiteral(", "))));
    }

    // Widgets that scroll their own text (a field, a text area) cut it by
    // design; a scroll bar paints no text.
    static bool scrollsItsText(const QWidget* w)
    {
        for (const QWidget* p = w; p; p = p->parentWidget()) {
            if (qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
                return true;
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p
                && !qobject_cast<const QGraphicsView*>(area) && !qobject_cast<const QScrollArea*>(area))
                return true;
        }
        return isScrollBarPart(w);
    }

    // Whether `painted` is (part of) the widget's own text, as a "…" that
    // ends "Apply…" is, and not a text it shortened.
    static bool ownText(const QWidget* w, const QString& painted)
    {
        QString own = textOf(w);
        own.remove(QLatin1Char('&'));
        return !own.isEmpty() && own.contains(painted);
    }

    void checkPainted(QWidget* w, const QWidget* root, const Frame& frame)
    {
        if ((!reportPainted_ && !collectPainted_) || scrollsItsText(w))
            return;
        const QPointF at = w->mapTo(root, QPoint(0, 0));
        for (const PaintedText::Item& item : PaintedText::of(w)) {
            const QString text = QStringLiteral("\"") + item.text.left(40) + QStringLiteral("\"");
            // On screen, each direction on its own as for a control.
            const QRectF ink = frame.toScreen(item.ink.translated(at)).boundingRect();
            const bool outX = ink.left() < frame.visible.left() - 1 || ink.right() > frame.visible.right() + 1;
            const bool outY = ink.top() < frame.visible.top() - 1 || ink.bottom() > frame.visible.bottom() + 1;
            const bool onScreen = !outX && !outY;
            const QRectF seen = ink & frame.visible;
            painted_.push_back(Painted { w, item, onScreen && !item.cut() && !item.shortened(),
                                         seen.width() < 1 || seen.height() < 1 });
            if (!reportPainted_)
                continue;
            if (item.cut()) {
                add(QStringLiteral("painted"), w,
                    QStringLiteral("%1 inks %2,%3 %4×%5, shows %6,%7 %8×%9")
                        .arg(text).arg(item.ink.x(), 0, 'f', 0).arg(item.ink.y(), 0, 'f', 0)
                        .arg(item.ink.width(), 0, 'f', 0).arg(item.ink.height(), 0, 'f', 0)
                        .arg(item.shown.x(), 0, 'f', 0).arg(item.shown.y(), 0, 'f', 0)
                        .arg(item.shown.width(), 0, 'f', 0).arg(item.shown.height(), 0, 'f', 0));
            } else if (item.shortened() && !LayoutMarks::elides(w) && !ownText(w, item.text)) {
                add(QStringLiteral("painted"), w, text + QStringLiteral(" shortened"));
            } else if ((outX && !frame.scrollsX) || (outY && !frame.scrollsY)) {
                add(QStringLiteral("painted"), w, text + QStringLiteral(" lies outside what the window shows"));
            }
        }
    }

    void checkSiblings(const QWidget* parent)
    {
        if (qobject_cast<const QStackedWidget*>(parent) || qobject_cast<const QAbstractScrollArea*>(parent))
            return;
        QList<const QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && shows(w) && !LayoutMarks::overlay(w) && !w->geometry().isEmpty()
                && !w->objectName().startsWith(QLatin1String("qt_")))
                shown << w;
        }
        for (int i = 0; i < shown.size(); ++i) {
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown[i]->geometry() & shown[j]->geometry();
                if (both.width() <= 1 || both.height() <= 1)
                    continue;
                // A child that covers its whole parent is a backdrop.
                if (shown[i]->geometry().contains(parent->rect()) || shown[j]->geometry().contains(parent->rect()))
                    continue;
                // Boxes may overlap where they draw nothing: what counts is
                // whether their drawn parts (the widgets without shown
                // children) meet.
                const QList<QRect> a = leaves(shown[i], parent);
                const QList<QRect> b = leaves(shown[j], parent);
                QRect hit;
                for (const QRect& ra : a) {
                    for (const QRect& rb : b) {
                        const QRect r = ra & rb;
                        if (r.width() > 1 && r.height() > 1)
                            hit = r;
                    }
                }
                if (!hit.isEmpty())
                    add(QStringLiteral("overlap"), shown[i],
                        QStringLiteral("over %1 by %2×%3").arg(describe(shown[j])).arg(hit.width()).arg(hit.height()));
            }
        }
    }

    // The rectangles, in `parent`'s coordinates, of the shown widgets at or
    // below `w` that have no shown children of their own.
    static QList<QRect> leaves(const QWidget* w, const QWidget* parent)
    {
        QList<QRect> out;
        bool inner = false;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && shows(child) && !child->geometry().isEmpty()) {
                inner = true;
                out << leaves(child, parent);
            }
        }
        // A bare QWidget that fills nothing draws nothing (a spacer).
        const bool bare = w->metaObject() == &QWidget::staticMetaObject && !w->autoFillBackground();
        if (!inner && !bare)
            out << QRect(w->mapTo(parent, QPoint(0, 0)), w->size());
        return out;
    }

    // `root` is the top of the tree `w` belongs to (the window, or a page
    // hosted in a graphics view); frame.toScreen maps root coordinates.
    void walk(QWidget* w, QWidget* root, Frame frame)
    {
        if (!frame.toScreen) {
            frame.toScreen = [](const QRectF& r) { return QPolygonF(r); };
            frame.visible = QRectF(w->rect());
        }
        const QRectF local(w->mapTo(root, QPoint(0, 0)), QSizeF(w->size()));
        const QRectF onScreen = frame.toScreen(local).boundingRect();
        if (w != root) {
            checkText(w);
            checkPlace(w, frame, onScreen);
            checkColumn(w, frame, onScreen);
            if (LayoutMarks::covers(w))
                panes_.push_back(onScreen & frame.visible);
            checkPainted(w, root, frame);
            checkUnder(w, root, frame, onScreen);
        }
        checkSiblings(w);

        // What this widget lets its children show.
        Frame inner = frame;
        inner.visible = clip(frame.visible, onScreen);
        // A mask that leaves part of the widget in sight clips its children
        // to that part.
        if (const QRegion mask = w->mask(); !mask.isEmpty() && mask.intersects(w->rect()))
            inner.visible = clip(inner.visible, frame.toScreen(QRectF(mask.boundingRect().translated(w->mapTo(root, QPoint(0, 0))))).boundingRect());
        // What a scroll area's viewport leaves out is reached by scrolling:
        // with its bar, or with the wheel where it keeps its bar off (a
        // list of slots). A graphics view that scales a page is no list.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w) {
            const bool list = !qobject_cast<QGraphicsView*>(area);
            const auto reaches = [list](const QScrollBar* bar, Qt::ScrollBarPolicy policy) {
                return bar->maximum() > 0 && (bar->isVisible() || (list && policy == Qt::ScrollBarAlwaysOff));
            };
            inner.scrollsX = frame.scrollsX || reaches(area->horizontalScrollBar(), area->horizontalScrollBarPolicy());
            inner.scrollsY = frame.scrollsY || reaches(area->verticalScrollBar(), area->verticalScrollBarPolicy());
        }
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && shows(child))
                walk(child, root, inner);
        }

        // Pages a graphics view hosts through proxies.
        if (auto* view = qobject_cast<QGraphicsView*>(w); view && view->scene()) {
            QWidget* port = view->viewport();
            const QRectF portOnScreen = frame.toScreen(QRectF(port->mapTo(root, QPoint(0, 0)), QSizeF(port->size()))).boundingRect();
            for (QGraphicsItem* item : view->scene()->items()) {
                auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
                if (!proxy || !proxy->widget() || !proxy->isVisible())
                    continue;
                Frame hosted;
                const auto outer = frame.toScreen;
                const QPointF portAt = port->mapTo(root, QPoint(0, 0));
                hosted.toScreen = [outer, view, proxy, portAt](const QRectF& r) {
                    const QPolygonF inScene = proxy->mapToScene(r);
                    const QPolygonF inPort = view->viewportTransform().map(inScene);
                    return outer(inPort.translated(portAt).boundingRect());
                };
                hosted.visible = clip(inner.visible, portOnScreen);
                // A viewport masked to part of itself shows the page there only.
                if (const QRegion mask = port->mask(); !mask.isEmpty() && mask.intersects(port->rect()))
                    hosted.visible = clip(hosted.visible,
                                          frame.toScreen(QRectF(mask.boundingRect().translated(port->mapTo(root, QPoint(0, 0)))))
                                              .boundingRect());
                // A view that scales a page shows no bars: what it leaves
                // out is out of reach.
                hosted.scrollsX = inner.scrollsX
                    || (view->horizontalScrollBar()->isVisible() && view->horizontalScrollBar()->maximum() > 0);
                hosted.scrollsY = inner.scrollsY
                    || (view->verticalScrollBar()->isVisible() && view->verticalScrollBar()->maximum() > 0);
                QWidget* page = proxy->widget();
                if (shows(page))
                    walkHosted(page, hosted);
            }
        }
    }

    void walkHosted(QWidget* page, const Frame& hosted)
    {
        checkText(page);
        checkPainted(page, page, hosted);
        checkPlace(page, hosted, hosted.toScreen(QRectF(page->rect())).boundingRect());
        checkUnder(page, page, hosted, hosted.toScreen(QRectF(page->rect())).boundingRect());
        Frame frame = hosted;
        frame.visible = clip(hosted.visible, hosted.toScreen(QRectF(page->rect())).boundingRect());
        checkSiblings(page);
        for (QObject* o : page->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && shows(child))
                walk(child, page, frame);
        }
    }

    QStringList faults_;
    QRectF cover_;
    // The columns met on the walk, and the panes that stand over columns.
    struct Column {
        const QWidget* widget;
        QRectF onScreen;
        QRectF visible;
    };
    std::vector<Column> columns_;
    std::vector<QRectF> panes_;
    std::vector<Painted> painted_;
    bool reportPainted_ = false;
    bool collectPainted_ = false;
};
