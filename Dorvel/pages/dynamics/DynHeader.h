#pragma once

#include <QString>
#include <QWidget>

#include <vector>

// The heading row of a gain column: the column title centred over the
// graph and small captions ("Mode", "Knee") over the lists beside it, each
// in its own span of x.
class DynHeader : public QWidget {
    Q_OBJECT
public:
    struct Span {
        QString text;
        double x;
        double width;
        bool title; // the title face, centred; else a caption, leading
    };
    DynHeader(std::vector<Span> spans, double width, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Span> spans_;
};
