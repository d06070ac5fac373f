#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

// Width and caption size of the tool faces in one row; the top bar shrinks
// all its tools at once on narrow windows.
struct ToolFaceLayout {
    double width = 48; // the face's width when it has a caption
    double font = 10.5; // caption size
    friend bool operator==(const ToolFaceLayout&, const ToolFaceLayout&) = default;
};

// The face of every top-bar button, and the plain button around it: a tile
// 46 high with a picture on top and, when there is a title, a one-line
// caption under it. Lit faces are drawn in cyan, disabled ones dimmed; a
// coloured dot at the picture's top right is a status light. The picture is
// the bitmap "<xicon>-on"/"<xicon>-off" from the application's "xicons"
// folder when there is one, else the symbol in a thin outlined square. The
// caption is shown verbatim (callers translate it first). The whole tile
// takes clicks.
class ToolFace : public QAbstractButton {
    Q_OBJECT
public:
    static const QColor grey;
    static const QColor cyan;

    ToolFace(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    const QString& title() const { return title_; }
    // Also the caption's test mark, "caption-tool " and the title.
    void setTitle(const QString& title);
    bool lit() const { return lit_; }
    void setLit(bool lit);
    const std::optional<QString>& xicon() const { return xicon_; }
    void setXicon(const std::optional<QString>& xicon);
    const std::optional<QColor>& dot() const { return dot_; }
    void setDot(const std::optional<QColor>& dot);
    const ToolFaceLayout& faceLayout() const { return layout_; }
    void setFaceLayout(const ToolFaceLayout& layout);
    // Marks of the button itself; the caption's mark is added to them.
    void setMarks(const QStringList& marks);

    // The bitmap the face asks for ("mixer-on"), none without an xicon.
    std::optional<QString> pictureName() const;
    // The bitmap shown now; null when the symbol stands in.
    QImage picture() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // A bitmap of the "xicons" folder by name (without ".png"), loaded once
    // and kept for the life of the process; a miss is not remembered, so a
    // later call looks again. GUI thread only.
    static QImage image(const QString& name);
    // The folder looked in; the application's resources by default.
    static void setImageFolder(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void changed();
    void updateMarks();

    QString symbol_;
    QString title_;
    bool lit_ = false;
    std::optional<QString> xicon_;
    std::optional<QColor> dot_;
    ToolFaceLayout layout_;
    QStringList marks_;
};
