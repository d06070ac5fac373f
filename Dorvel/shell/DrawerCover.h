#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QTimer>

#include <vector>

class QWidget;

// What a drawer lying over part of the mixer row does to the pages beneath
// it, one rule for every page: a piece of a page that the drawer covers in
// part (a card, a page column, or a single control or text outside any)
// is blanked whole while the drawer lies there, and so is one it covers
// whole (it would show through the drawer while it fades in or out), so no
// sliver of it shows beside the drawer. Only the drawer's body counts: a
// piece its shadow alone reaches stays in sight, darkened. A blanked
// piece is masked to nothing (CoveredPart::blankMask): it stays shown, so
// it keeps its room and nothing beside it moves, but paints nothing, takes
// no click and holds no keyboard focus; it shows again once the drawer
// closes or no longer covers it. The page's own showing and hiding of a
// piece stay its own: the cover never shows or hides one. A piece wider
// than the drawer (a page's body) is not blanked: its own pieces are.
class DrawerCover : public QObject {
    Q_OBJECT
public:
    // `root` is what the drawer lies over.
    explicit DrawerCover(QWidget* root);
    ~DrawerCover() override;

    // Where the drawer's body lies, in the window's coordinates
    // (empty: nowhere). Applied at once and again whenever a piece of the
    // page is shown, moved or resized while the drawer lies there.
    void setCover(const QRect& inWindow);
    QRect cover() const { return cover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void collect(QWidget* w, std::vector<QWidget*>& blank) const;
    void visit(QWidget* w, std::vector<QWidget*>& blank) const;
    bool ours(const QWidget* w) const;
    static bool shown(const QWidget* w);

    QWidget* root_;
    QRect cover_;
    // Each piece blanked, with the mask it had of its own before (empty:
    // none), given back when the drawer goes.
    struct Blanked {
        QPointer<QWidget> piece;
        QRegion own;
    };
    std::vector<Blanked> blanked_;
    QTimer again_;
    bool applying_ = false;
    bool watching_ = false;
};
