#pragma once

#include "pages/StripFollower.h"
#include "console/Strip.h"

#include <QWidget>

class ChannelDetailPage;
class MixerModel;

// The channel page of the selected strip: a thin frame around the detail
// page. It follows a change of strip in place (setStrip), so its cards and
// their view state survive a change of selection.
class ChannelPage : public QWidget, public StripFollower {
    Q_OBJECT
public:
    ChannelPage(MixerModel& model, const Strip& strip, QWidget* parent = nullptr);

    void setStrip(const Strip& strip) override;
    const Strip& strip() const;
    ChannelDetailPage* detail() const { return detail_; }

private:
    ChannelDetailPage* detail_;
};
