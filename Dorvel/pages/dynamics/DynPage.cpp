/*
 * Lays out a dynamics page as a single card holding one row of columns, or a placeholder when the
 * strip has no such stage. Strip changes, resizes and language changes all end in rebuild(), which
 * throws the old body away and makes a new one from the fit computed for the current size. The
 * derived page supplies the fit and the row through virtual calls, building the row from the
 * helpers at the end.
 */
#include "pages/dynamics/DynPage.h"

#include "controls/Card.h"
#include "controls/NotHere.h"
#include "l10n/L10n.h"
#include "pages/dynamics/DynScaler.h"
#include "pages/dynamics/SideChainColumn.h"
#include "pages/dynamics/ThresholdFader.h"
#include "pages/dynamics/TransferGraph.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Below 289 pt of height or the design width, the row is laid out larger and drawn smaller. Given
// 144.5 pt of height and enough width, s is 0.5 and the content is 289 pt high, so avail is 200, g
// 106 and b 94.
DynPage::Fit DynPage::fit(const QSizeF& given, double designWidth, const std::function<double(double, double)>& need)
{
    const double W = given.width(), H = given.height();
    Fit f;
    f.content = given;
    if (W > 0 && H > 0) {
        double s = H / 289;
        if (W / designWidth < 1)
            s = std::min(s, W / designWidth);
        if ((W / designWidth < 1 || H / 289 < 1) && s < 1) {
            f.s = s;
            f.content = QSizeF(W / s, H / s);
        }
    }
    const double avail = std::max(f.content.height() - 89, 200.0);
    double g = std::min(std::round(0.53 * avail), 300.0);
    const double b = std::min(std::round(avail - g), 300.0);
    double col = 120;
    // Width is won from the bar columns first, down to 60, then from the graph, down to 84. If the
    // columns still do not fit, the loop gives up instead of spinning; b keeps its value
    // throughout.
    while (f.content.width() - 80 < need(g, col)) {
        if (col > 60)
            col -= 2;
        else if (g > 84)
            g -= 2;
        else
            break;
    }
    f.size = DynSize { g, b, col };
    return f;
}

// Nothing is built here, because rebuild() calls pure virtual functions that exist only once the
// derived constructor runs.
DynPage::DynPage(MixerModel& model, const Strip& strip, MeterHub* hub, QWidget* parent)
    : QWidget(parent), model_(model), strip_(strip), hub_(hub), language_(this, [this] { rebuild(); })
{
    // The page takes whatever space it is given; what it holds is placed by
    // hand, so the row's own minimum never pushes on the window.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool DynPage::scaled() const
{
    return row_ && fit_.s < 1;
}

void DynPage::setStrip(const Strip& strip)
{
    if (strip == strip_ && built_)
        return;
    strip_ = strip;
    rebuild();
}

void DynPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The laid-out size is part of the comparison, so an unscaled page is rebuilt even when its
    // graphs would keep their sizes.
    if (hasStage(strip_) && fitFor(QSizeF(size())) != fit_)
        rebuild();
    else if (body_)
        body_->setGeometry(rect());
}

void DynPage::rebuild()
{
    built_ = true;
    {
        // Reading the language inside the scope is what brings the tracker back here; the scope
        // closes before the columns are made, so their own reads cause no rebuild.
        ObservationScope scope(language_);
        L10n::language();
    }
    if (body_) {
        // The row and the placeholder live inside the body and die with it, hence the cleared
        // pointers.
        delete body_;
        body_ = nullptr;
        row_ = nullptr;
        placeholder_ = nullptr;
    }
    if (!hasStage(strip_)) {
        fit_ = Fit {};
        placeholder_ = new NotHere(placeholderText(), this);
        body_ = placeholder_;
        body_->setGeometry(rect());
        body_->show();
        return;
    }
    fit_ = fitFor(QSizeF(size()));
    auto* card = new Card(0, this);
    // The row must come back without a parent, since a graphics scene embeds only top-level
    // widgets.
    row_ = buildRow(fit_);
    if (fit_.s < 1) {
        row_->setFixedSize(fit_.content.toSize());
        card->column()->addWidget(new DynScaler(row_, fit_.content, fit_.s));
    } else {
        card->column()->addWidget(row_);
    }
    body_ = card;
    body_->setGeometry(rect());
    body_->show();
}

void DynPage::Row::add(QWidget* column) const
{
    line->addWidget(column, 0, Qt::AlignTop);
}

void DynPage::Row::gap() const
{
    // The 16 is a preferred width; the Expanding policy also lets the gap shrink below it.
    line->addSpacerItem(new QSpacerItem(16, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

DynPage::Row DynPage::openRow(const Fit& fit, OnAndPresets* presets)
{
    auto* widget = new QWidget;
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(0);
    const Row row { widget, line, presets };
    presets->setFixedHeight(int(std::round(fit.content.height() - 16)));
    row.add(presets);
    row.gap();
    return row;
}

QHBoxLayout* DynPage::innerLine(QWidget* holder, int spacing)
{
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

TransferGraph* DynPage::addTransfer(QHBoxLayout* line, bool gate, double g)
{
    auto* transfer = new TransferGraph(model_, strip_, gate, nullptr, hub_);
    transfer->setFixedSize(int(g), int(g));
    line->addWidget(transfer, 0, Qt::AlignTop);
    return transfer;
}

ThresholdFader* DynPage::addThreshold(QHBoxLayout* line, const QString& prefix, double floor, const QColor& tint,
                                      const DynSize& size)
{
    auto* threshold = new ThresholdFader(model_, { strip_, prefix + QStringLiteral("thr"), floor, tint, size.col, size.b },
                                         nullptr, hub_);
    line->addWidget(threshold, 0, Qt::AlignTop);
    return threshold;
}

// No gap is added before the column, so the caller places one first.
SideChainColumn* DynPage::closeRow(const Row& row, const QString& prefix, const QColor& tint, const Fit& fit)
{
    auto* side = new SideChainColumn(model_, prefix, tint, fit.size);
    row.add(side);
    return side;
}
