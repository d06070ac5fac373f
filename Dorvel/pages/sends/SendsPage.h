#pragma once

#include "console/MixerProfile.h"
#include "console/SendTarget.h"
#include "console/Strip.h"
#include "observation/Observation.h"
#include "pages/StripFollower.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class MixerModel;
class QSettings;

// Where the selected strip sends: a grid of tap points per destination on
// top (for this strip, or every input at once) and a send column per bus
// and FX send under it. An X32 bus, Main LR or mono shows its matrix sends
// instead; a strip that sends nowhere shows a line saying so. The page
// keeps no console state; its one setting is the user default
// "sendsAllChannels".
class SendsPage : public QWidget, public StripFollower {
    Q_OBJECT
public:
    SendsPage(MixerModel& model, const Strip& strip, double gapW, QWidget* parent = nullptr);
    ~SendsPage() override;

    MixerModel& model() const { return model_; }
    const Strip& strip() const { return strip_; }
    double gapW() const { return gapW_; }
    void setStrip(const Strip& strip) override;

    // The tap-point names by value (0 "Input" … 5 "Sub Group").
    static const QStringList& tapNames();
    // The name of a tap value; values above 5 read "Sub Group".
    static QString tapName(int index);
    // The tap address a column shows and writes: on an X32 an even bus
    // shares the tap of the odd bus before it.
    static std::optional<QString> tap(const Strip& strip, const SendTarget& target, const MixerProfile& profile);
    // The send's on/off address (X32 family only).
    static std::optional<QString> sendOn(const Strip& strip, const SendTarget& target, const MixerProfile& profile);
    static QColor busYellow();
    static QColor fxBlue();
    // The send-level text: "-∞ dB" for silence, no plus sign.
    static QString levelText(double v);

    // Writes tap `value` for one strip, or for every input that has the
    // send when `all`; strips whose tap has not been received are skipped.
    static void chooseTap(MixerModel& model, const Strip& strip, const SendTarget& target, int value, bool all);

    // Whether the columns keep a row for the send pan of a linked bus pair.
    static bool panRowNeeded(MixerModel& model, const Strip& strip);

    enum class Form { sends, matrix, none };
    static Form formFor(const Strip& strip, const MixerProfile& profile);

    // The card's geometry for a reader of w × h.
    struct Layout {
        bool narrow = false;
        double leftW = 118;
        double rightW = 128;
        double colW = 124;
        double W = 0;
        double rowH = 21;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    static Layout layoutFor(double w, double h, int columns, double gapW);

    // The "sendsAllChannels" choice.
    bool allChannels() const;
    void setAllChannels(bool on);
    static QSettings* store();

    Form form() const { return form_; }
    QWidget* body() const { return body_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void placeBody();
    QWidget* sendsCard(const Layout& layout, bool panRow);

    MixerModel& model_;
    Strip strip_;
    double gapW_;
    Form form_ = Form::none;
    QPointer<QWidget> body_;
    QString builtFor_;
    ObservationTracker tracker_;
};
