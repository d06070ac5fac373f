#pragma once

#include "controls/shared/DorTypedSelect.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTextItem>
#include <QToolButton>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <vector>

// Walks what a user can read on screen and reports every text that still
// holds Hangul (and, in any language, the words of another platform: "Mac",
// "⌘", "⌥", "⌃"): labels, buttons, line edits, combo box items, tab bars,
// window titles, tooltips (the static ones and those a widget answers a
// tooltip event with), menus behind buttons and the menu bar, and every text
// a widget paints itself (each visible widget is painted once into a device
// that keeps the texts it is asked to draw). Meant for English mode, where
// the only Korean left on screen should be data the user or the console
// named: list those names in `data`; a text whose Hangul all lies inside one
// of them (whole, cut short by elision or split into script runs by the text
// engine) passes.
//
// Texts painted from a cached pixmap are out of its reach, and so are menus
// built only when clicked (the choices of the program's own pull-downs are
// read from the control).
class HangulProbe {
public:
    struct Finding {
        QString where;  // the widget's class and object names, root first
        QString kind;   // "painted", "text", "tooltip", "menu", "title", "item", "placeholder"
        QString text;
    };

    QStringList data;
    // Off in Korean: then only the words of another platform are reported.
    bool reportHangul = true;

    static bool hasHangul(const QString& text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    }

    // Words of another platform: the Mac's modifier signs and the Mac itself
    // (this program runs on "this computer", its chords read Ctrl, Alt).
    static bool hasPlatformWord(const QString& text)
    {
        static const QRegularExpression mac(QStringLiteral("\\bMac\\b|\\bTHIS MAC\\b|[\u2318\u2325\u2303]|\uB9E5"));
        return mac.match(text).hasMatch();
    }

    // True when every Hangul syllable of `text` belongs to a data name.
    bool isData(const QString& text) const
    {
        if (!hasHangul(text))
            return true;
        QString rest = text;
        QStringList names = data;
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& name : names) {
            if (!name.isEmpty())
                rest.replace(name, QStringLiteral(" "));
        }
        if (!hasHangul(rest))
            return true;
        // A piece of a name: elided ("보컬 마…") or one script run of it.
        QString piece = text.trimmed();
        if (piece.endsWith(QChar(0x2026)))
            piece.chop(1);
        piece = piece.trimmed();
        return !piece.isEmpty() && std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.contains(piece); });
    }

    // Everything under `root` (itself included) that a user can see.
    std::vector<Finding> scan(QWidget* root)
    {
        std::vector<Finding> out;
        seen_.clear();
        walk(root, QString(), out);
        return out;
    }

    // Every visible top-level window (the main window, sheets, popovers).
    std::vector<Finding> scanWindows()
    {
        std::vector<Finding> out;
        seen_.clear();
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets())
            tops.append(top);
        for (const QPointer<QWidget>& top : tops) {
            if (top && top->isVisible() && !top->inherits("QTipLabel"))
                walk(top, QString(), out);
        }
        return out;
    }

    static QString report(const std::vector<Finding>& findings)
    {
        QStringList lines;
        for (const Finding& f : findings)
            lines << QStringLiteral("  [%1] %2\n      %3").arg(f.kind, f.text, f.where);
        lines.removeDuplicates();
        return lines.join(QLatin1Char('\n'));
    }

private:
    // A paint device that draws nothing and keeps the texts.
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts.append(item.text()); }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };
    class Device : public QPaintDevice {
    public:
        explicit Device(QSize size) : size_(size.expandedTo(QSize(1, 1))) {}
        ~Device() override = default;
        QPaintEngine* paintEngine() const override { return &engine; }
        mutable Engine engine;

    protected:
        int metric(PaintDeviceMetric m) const override
        {
            switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
            default: return 0;
            }
        }

    private:
        QSize size_;
    };

    void add(std::vector<Finding>& out, const QString& where, const char* kind, const QString& text)
    {
        if (text.isEmpty() || ((!reportHangul || isData(text)) && !hasPlatformWord(text)))
            return;
        const QString key = where + QLatin1Char('\n') + text;
        if (seen_.contains(key))
            return;
        seen_.insert(key);
        out.push_back(Finding { where, QString::fromLatin1(kind), text });
    }

    void menu(QMenu* m, const QString& where, std::vector<Finding>& out, int depth = 0)
    {
        if (!m || depth > 6)
            return;
        add(out, where, "menu", m->title());
        for (QAction* a : m->actions()) {
            if (!a->isVisible())
                continue;
            add(out, where, "menu", a->text());
            add(out, where, "tooltip", a->toolTip() == a->text().remove(QLatin1Char('&')) ? QString() : a->toolTip());
            menu(a->menu(), where, out, depth + 1);
        }
    }

    void walk(QWidget* w, const QString& parent, std::vector<Finding>& out)
    {
        if (!w->isVisible())
            return;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                         : QString::fromLatin1(w->metaObject()->className())
                                                               + QLatin1Char('#') + w->objectName();
        const QString where = parent.isEmpty() ? name : parent + QStringLiteral(" > ") + name;

        Device device(w->size());
        w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        for (const QString& t : device.engine.texts)
            add(out, where, "painted", t);

        add(out, where, "tooltip", w->toolTip());
        if (w->isWindow())
            add(out, where, "title", w->windowTitle());
        if (auto* l = qobject_cast<QLabel*>(w))
            add(out, where, "text", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(out, where, "text", b->text());
        if (auto* b = qobject_cast<QPushButton*>(w))
            menu(b->menu(), where, out);
        if (auto* b = qobject_cast<QToolButton*>(w))
            menu(b->menu(), where, out);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            add(out, where, "text", e->text());
            add(out, where, "placeholder", e->placeholderText());
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int k = 0; k < c->count(); ++k)
                add(out, where, "item", c->itemText(k));
        }
        // The program's own pull-down: every choice, not just the shown one.
        if (auto* select = qobject_cast<DorTypedSelect*>(w)) {
            for (const QString& label : select->labels())
                add(out, where, "item", label);
            add(out, where, "title", select->title());
        }
        if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int k = 0; k < t->count(); ++k) {
                add(out, where, "item", t->tabText(k));
                add(out, where, "tooltip", t->tabToolTip(k));
            }
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                menu(a->menu(), where, out);
        }
        for (QAction* a : w->actions()) {
            add(out, where, "menu", a->text());
            menu(a->menu(), where, out);
        }
        // A tooltip the widget works out when asked.
        if (w->toolTip().isEmpty() && !w->isWindow()) {
            const QPoint centre = w->rect().center();
            hideTips();
            QHelpEvent ask(QEvent::ToolTip, centre, w->mapToGlobal(centre));
            QApplication::sendEvent(w, &ask);
            if (QToolTip::isVisible())
                add(out, where, "tooltip", QToolTip::text());
            hideTips();
        }

        // Painting or asking for a tooltip may make or drop children.
        QList<QPointer<QWidget>> children;
        for (QObject* child : w->children()) {
            if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow())
                children.append(cw);
        }
        for (const QPointer<QWidget>& cw : children) {
            if (cw)
                walk(cw, where, out);
        }
    }

    // Hidden at once (QToolTip::hideText lets a tip linger for a while).
    static void hideTips()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible())
                top->hide();
        }
    }

    QSet<QString> seen_;
};
