#pragma once

#include "console/MixerProfile.h"
#include "console/Strip.h"
#include "model/Page.h"
#include "observation/Observation.h"
#include "pages/mixer/OverviewRows.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class GainBar;
class GainText;
class LevelCell;
class MeterHub;
class MiniDyn;
class MiniEQ;
class MiniPan;
class MixerModel;
class PreampIcons;
class SendOverview;

// One strip of the mixer overview, a narrow column of small cells: input
// gain and preamp keys, sends (or a level meter), gate, EQ, compressor and
// pan. Gain, pan and the preamp keys edit at once; every other click
// selects the strip and opens the page where that part is edited. A master
// column (the right end of a row) shows the level and the strip's own
// processing only. The column follows the selection (lighter ground and an
// accent frame) and marks the members of the DCA in question with a bar
// along its top. Row heights follow the column's height.
class OverviewColumn : public QWidget {
    Q_OBJECT
public:
    // Which cells a column shows.
    struct Plan {
        enum class Gain { controls, auxControls, blank, spacer };
        enum class Level { matrix, sends, meter };
        Gain gain = Gain::spacer;
        Level level = Level::meter;
        bool gate = false;
        bool eq = false;
        bool comp = false;
        bool pan = false;
        friend bool operator==(const Plan&, const Plan&) = default;
    };
    static Plan plan(const Strip& strip, const MixerProfile& profile, bool master, bool auxHeadamps);

    // Where each row lies in a column `w` wide.
    struct Rects {
        QRectF text, bar, icons, level, gate, eq, comp, pan;
    };
    static Rects rects(const OverviewRows& rows, double w);

    // The DCA whose members a (non-master) column marks: the DCA standing
    // in the master column, else the selected strip when it is a DCA.
    static std::optional<int> dcaNumber(MixerModel& model);
    static bool dcaMember(MixerModel& model, const Strip& strip, std::optional<int> dca);
    // What every click of a column does: select the strip, then open
    // `page` unless it is already open.
    static void go(MixerModel& model, const Strip& strip, Page page);

    OverviewColumn(MixerModel& model, const Strip& strip, bool master, QWidget* parent = nullptr,
                   MeterHub* hub = nullptr);

    const Strip& strip() const { return strip_; }
    bool master() const { return master_; }
    const Plan& currentPlan() const { return plan_; }
    const OverviewRows& rows() const { return rows_; }
    // The page a click at `pos` opens; none where the column has no click.
    std::optional<Page> pageAt(const QPointF& pos) const;
    // The hover text: the strip's name, else its label. Observed reads.
    QString tip();

    GainText* gainText() const { return gainText_; }
    GainBar* gainBar() const { return gainBar_; }
    PreampIcons* icons() const { return icons_; }
    SendOverview* sends() const { return sends_; }
    LevelCell* level() const { return level_; }
    MiniDyn* gate() const { return gate_; }
    MiniEQ* eq() const { return eq_; }
    MiniDyn* comp() const { return comp_; }
    MiniPan* pan() const { return pan_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    void place();
    std::function<void()> opener(Page page);

    QPointer<MixerModel> model_;
    Strip strip_;
    bool master_;
    MeterHub* hub_;
    ObservationTracker tracker_;
    Plan plan_;
    OverviewRows rows_;
    std::optional<Page> pressed_;

    GainText* gainText_ = nullptr;
    GainBar* gainBar_ = nullptr;
    PreampIcons* icons_ = nullptr;
    SendOverview* sends_ = nullptr;
    LevelCell* level_ = nullptr;
    MiniDyn* gate_ = nullptr;
    MiniEQ* eq_ = nullptr;
    MiniDyn* comp_ = nullptr;
    MiniPan* pan_ = nullptr;
    QWidget* overlay_ = nullptr;
};
