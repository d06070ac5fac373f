#pragma once

#include "console/Strip.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MixerModel;

// The main output page for the selected strip: the main output card and
// the group assignment card side by side; the X32 main bus card for Main LR
// and mono on the X32 family; a line of text for a DCA and for Main LR on
// X Air consoles. It follows the selection and the console family.
class MainPage : public QWidget {
    Q_OBJECT
public:
    enum class Form { noGroups, noAssign, mainBus, cards };

    explicit MainPage(MixerModel& model, QWidget* parent = nullptr);

    static Form form(const Strip& strip, bool hasMono);
    // Each card's width on a page `width` points wide.
    static double cardWidth(double width);

    Form shownForm() const { return form_; }
    QWidget* content() const { return content_; }
    QWidget* outputCard() const { return output_; }
    QWidget* groupCard() const { return groups_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void place();

    QPointer<MixerModel> model_;
    std::optional<Strip> strip_;
    std::optional<bool> mono_;
    Form form_ = Form::cards;
    QWidget* content_ = nullptr;
    QWidget* output_ = nullptr;
    QWidget* groups_ = nullptr;
    ObservationTracker tracker_;
};
