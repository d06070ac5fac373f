#pragma once

#include "console/Strip.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MixerModel;
class QHBoxLayout;

// An X32 bus's, Main LR's or mono's sends to the six matrices: one row of
// tap dots across the top (a pair of matrices shares the odd one's tap) and
// a column per matrix with its on key, the pan of a linked pair, the level
// as text, the send fader and the matrix's name. Laid out for its width:
// the columns are built again when a resize changes their width.
class MatrixSendsView : public QWidget {
    Q_OBJECT
public:
    MatrixSendsView(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    const Strip& strip() const { return strip_; }
    // The width of a matrix column for a card W wide inside its margin.
    static double columnWidth(double W, int matrices);
    // The column of matrix M.
    QWidget* column(int M, double colW) const;
    // The matrix whose tap M shares (M itself when odd).
    static int tapPartner(int M) { return M % 2 == 1 ? M : M - 1; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build(double colW);

    QPointer<MixerModel> model_;
    Strip strip_;
    std::optional<double> builtW_;
    QPointer<QWidget> content_;
};
