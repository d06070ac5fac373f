#pragma once

#include "model/Page.h"

#include <QWidget>

class ChTitle;
class MixerModel;
class QVBoxLayout;

// The frame of one channel page section: a soft-cornered panel with a thin
// outline, its title on top (a click opens the section's own page) and the
// section's content hanging below it, `pad` in from every edge.
class ChCard : public QWidget {
    Q_OBJECT
public:
    ChCard(MixerModel& model, const QString& title, Page page, double pad, QWidget* parent = nullptr);

    ChTitle* title() const { return title_; }
    // The content column under the title (6 points below it); it takes
    // the card's whole height below the title, so content that should hang
    // from the top ends in a stretch.
    QVBoxLayout* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChTitle* title_;
    QVBoxLayout* content_;
};
