#pragma once

#include "console/MixerProfile.h"
#include "l10n/AppLanguage.h"
#include "observation/Observation.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class LitKey;
class MixerModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The panel in which the user picks the strips of X32 user bank 1 or 2 from
// key grids by strip kind (channels; aux inputs and FX returns; mix buses;
// matrices; DCAs). Each click takes effect and is saved at once: the bank is
// rebuilt in console order from the strips picked, so the order of the
// clicks does not matter and no strip is in it twice. The console has no
// address for user banks; they live on this computer only.
class X32UserBankEditor : public QWidget {
    Q_OBJECT
public:
    X32UserBankEditor(MixerModel& model, int user, QWidget* parent = nullptr);

    struct Section {
        QString title;
        std::vector<Strip> strips;
    };
    // The sections the profile offers keys in, empty ones left out.
    static std::vector<Section> sections(const MixerProfile& profile);

    int user() const { return user_; }
    // The bank being edited (observed read); empty when the model holds
    // fewer banks.
    std::vector<Strip> bank();
    // Stores `strips` as the bank (adding empty banks before it when the
    // model holds fewer), which saves every bank.
    void set(std::vector<Strip> strips);
    // What a click on the key of `strip` does.
    void toggle(const Strip& strip);

    // The key of `strip`; null when the editor offers none.
    LitKey* keyFor(const Strip& strip) const;
    QString countText() const;
    QPushButton* clearButton() const { return clear_; }

    static constexpr int panelWidth = 470;
    static constexpr int inset = 16;
    static constexpr int keyWidth = 52;
    static constexpr int gridColumns = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shape {
        MixerProfile profile;
        AppLanguage language = AppLanguage::korean;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void check();
    void rebuild();

    QPointer<MixerModel> model_;
    int user_;
    QVBoxLayout* box_;
    QWidget* body_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* clear_ = nullptr;
    std::vector<std::pair<Strip, QPointer<LitKey>>> keys_;
    std::optional<Shape> shape_;
    ObservationTracker tracker_;
};
