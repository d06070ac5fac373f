#pragma once

#include "console/Strip.h"
#include "controls/channel/ChLayout.h"
#include "observation/Observation.h"
#include "pages/channel/ChannelPageSizing.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class ChSection;
class Clock;
class MeterHub;
class MixerModel;
class NotHere;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QScrollArea;
class QStackedLayout;
struct MixerProfile;

// Every processing section of one strip side by side: a row of cards
// (input, gate, EQ, compressor, sends, main output) as the strip has them
// on the connected console. The cards fill the page's height (at least 320
// points) and grow up to 270 points wide; a row that nearly fits is drawn
// slightly smaller, otherwise it scrolls. A strip without sections (a DCA)
// shows a note instead. The page keeps no console state; it follows a
// change of strip or console in place.
class ChannelDetailPage : public QWidget {
    Q_OBJECT
public:
    enum class Sec { input, gate, eq, comp, sends, main };
    // The section's text form ("input", "gate", ...), used in marker names.
    static QString name(Sec sec);
    // The sections a strip has on a console, in page order.
    static std::vector<Sec> sections(const Strip& strip, const MixerProfile& profile);

    // `hub` and `clock` feed the live graphics (the shared hub when null).
    ChannelDetailPage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr, MeterHub* hub = nullptr,
                      const Clock* clock = nullptr);

    const Strip& strip() const { return strip_; }
    void setStrip(const Strip& strip);
    // The sections of the strip shown, on the connected console.
    std::vector<Sec> sections() const;
    // A new card view of one section.
    ChSection* section(Sec sec, const ChLayout& lay);

    // The current sizing and card layout, and the cards in page order.
    const ChannelPageSizing& sizing() const { return sizing_; }
    const ChLayout& lay() const { return lay_; }
    const std::vector<ChSection*>& cards() const { return cards_; }
    // The note shown for a strip without sections; null otherwise.
    NotHere* note() const;
    // The view that draws the row smaller when it nearly fits; at full size
    // the row is a plain scrolling widget (plain()).
    QGraphicsView* view() const { return view_; }
    QScrollArea* plain() const { return plain_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildCards(const std::vector<Sec>& secs);
    void relayout();

    MixerModel& model_;
    Strip strip_;
    MeterHub* hub_;
    const Clock* clock_;
    std::vector<Sec> shown_;
    std::vector<ChSection*> cards_;
    ChannelPageSizing sizing_;
    ChLayout lay_;
    QStackedLayout* stack_ = nullptr;
    QPointer<NotHere> note_;
    QGraphicsView* view_ = nullptr;
    QGraphicsScene* scene_ = nullptr;
    QScrollArea* plain_ = nullptr;
    QWidget* row_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
