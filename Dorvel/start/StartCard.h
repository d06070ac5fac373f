#pragma once

#include "controls/RowList.h"
#include "start/FittedCard.h"

#include "link/MixerInfo.h"
#include "link/XAirLink.h"
#include "observation/Observation.h"
#include "osc/UDPSocket.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MixerModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace StartCardParts {
class Badge;
class FoundRow;
class ProgressLine;
class Placeholder;
} // namespace StartCardParts

// The start screen's connection card: it keeps a discovery sweep going
// while it is on screen, lists the consoles that answered, connects to a
// clicked one or a typed address, shows the first read's progress and,
// when nothing answers for more than four seconds, this computer's networks
// with the usual causes. It holds no console state: everything it shows is
// read from the model, and it connects only through the model's connect
// with the address remembered.
//
// Time: "since" and "now" are read from the model's clock; whether a tick
// sends a sweep follows the wall clock (whole seconds since 1970), which a
// test may replace.
class StartCard : public FittedCard {
    Q_OBJECT
public:
    using Status = XAirLink::Status;
    static constexpr int cardWidth = 600;
    static constexpr double searchGrace = 4.0;

    // `close` stops searching and connecting and goes idle; `back`, when
    // given, returns to the start choices (and adds the back button).
    StartCard(MixerModel& model, std::function<void()> close, std::function<void()> back = {},
              QWidget* parent = nullptr);
    ~StartCard() override;

    // ---- rules (also used by the view) ---------------------------------------
    // "<name> · <host>" when the last console's name is known, else the host.
    static QString consoleLabel(const QString& lastName, const QString& host);
    static QString title(Status status, double syncProgress, bool notFound);
    static QString subtitle(Status status, bool notFound, const QString& host, const QString& lastName,
                            const std::optional<MixerInfo>& info);
    // How an interface is named in the network line; none for the tunnels,
    // bridges and virtual links that are left out.
    static std::optional<QString> networkLabel(const QString& interfaceName);
    // The interfaces the network line lists, in order.
    static std::vector<UDPSocket::NamedAddress> computerNetworks(const std::vector<UDPSocket::NamedAddress>& all);
    // The warning shown when none of this computer's networks is the
    // console's subnet; none when one is, or when nothing can be said
    // (empty, malformed or loopback host; no local address).
    static std::optional<QString> subnetWarning(const QString& host, const QStringList& localAddresses,
                                                const std::vector<UDPSocket::AddressMask>& masks);

    // ---- the card ------------------------------------------------------------
    // The warning for the model's host against this computer's interfaces.
    std::optional<QString> subnetWarning(const QStringList& localAddresses) const;
    // The panel of network hints (owned by the card).
    QWidget* hints() const { return hints_; }
    // One bullet line of the hints panel.
    static QWidget* hint(const QString& text, QWidget* parent = nullptr);

    bool notFound() const;
    bool bad() const { return bad_; }
    double since() const { return since_; }
    double now() const { return now_; }
    // The connect action with the field's text.
    void connectTyped();
    // Runs one tick of the discovery task now (the card's timer calls it
    // every second while the card is on screen).
    void tick();
    bool ticking() const;

    // Test seams: the wall clock in whole seconds since 1970, and the
    // interface listings of this computer.
    void setWallClock(std::function<int64_t()> seconds) { wallClock_ = std::move(seconds); }
    void setInterfaces(std::function<std::vector<UDPSocket::NamedAddress>()> named,
                       std::function<std::vector<UDPSocket::AddressMask>()> masks);

    QLineEdit* addressField() const { return field_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* closeButton() const { return close_; }
    QWidget* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* badLine() const { return badLine_; }
    QWidget* foundList() const { return foundBox_; }
    std::vector<QWidget*> foundRows() const;
    // The found rows' scroll area: it shows `foundRowsShown` rows and, while
    // the card keeps the hidden hints' room, takes that room too; it
    // scrolls past what it shows.
    QScrollArea* foundScroll() const { return rowsScroll_; }
    static constexpr int foundRowsShown = 5;
    QWidget* progressBar() const;
    // The texts of the hints panel as shown, top to bottom.
    QStringList hintTexts() const;


protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void appear();
    void refresh();
    void buildHints(QVBoxLayout* column);
    void refreshHints();
    void rebuildFound(const std::vector<MixerInfo>& found);
    void sizeFoundList();
    // Whether the found list takes the hints' room: more consoles answered
    // than it shows at once.
    bool lending() const;
    int rowsHeight(int rows) const;
    void connectRow(const QString& endpoint);
    void placeProgress();
    QString lastName() const;

    MixerModel& m_;
    std::function<void()> close_fn_;
    std::function<void()> back_fn_;
    bool bad_ = false;
    double since_ = 0;
    double now_ = 0;
    bool appeared_ = false;
    std::function<int64_t()> wallClock_;
    std::function<std::vector<UDPSocket::NamedAddress>()> named_;
    std::function<std::vector<UDPSocket::AddressMask>()> masks_;
    RowList<MixerInfo> found_;

    QTimer* timer_ = nullptr;
    QWidget* header_ = nullptr;
    StartCardParts::Badge* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    StartCardParts::ProgressLine* progress_ = nullptr;
    QWidget* foundBox_ = nullptr;
    QLabel* foundCaption_ = nullptr;
    StartCardParts::Placeholder* placeholder_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QScrollArea* rowsScroll_ = nullptr;
    QLabel* entryLabel_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* connect_ = nullptr;
    QLabel* badLine_ = nullptr;
    QWidget* hints_ = nullptr;
    // The card keeps the hints' room while it searches.
    bool hintsKeepRoom_ = false;
    QLabel* hintsHere_ = nullptr;
    QLabel* hintsNetworks_ = nullptr;
    QLabel* hintsNone_ = nullptr;
    QLabel* hintsWarning_ = nullptr;
    std::vector<QWidget*> hintLines_;
    QWidget* back_ = nullptr;
    QPushButton* close_ = nullptr;
    ObservationTracker tracker_;
};
