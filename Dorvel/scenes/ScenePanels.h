#pragma once

#include "observation/Observation.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class LitKey;
class QLabel;
class QPushButton;
class ScenesSheet;
class SectionTitle;

// The X Air recall-scope panel: which channels and parameter groups a
// recall of the chosen snapshot changes. It shows the console's scope or
// the user's unsaved edit and writes the edit back on request.
class SceneScopePanel : public QWidget {
    Q_OBJECT
public:
    SceneScopePanel(ScenesSheet& sheet, QWidget* parent = nullptr);

    // 59 switches from a "+"/"-" text: missing positions off, extra
    // characters ignored.
    static std::vector<bool> parseScope(const QString& text);
    static QString scopeText(const std::vector<bool>& bits);

    std::optional<std::vector<bool>> mixerScope() const;
    std::optional<std::vector<bool>> shownScope() const;
    bool editable() const;
    bool unsaved() const;
    QString status() const;

    void toggle(int bit);
    void setAll(bool on);
    void revert();
    void save();

    QPushButton* saveButton() const { return save_; }
    QPushButton* revertButton() const { return revert_; }
    QLabel* statusLabel() const { return status_; }
    // A grid of LitKeys over bits offset…offset+names−1.
    QWidget* scopeGrid(const QString& title, const QStringList& names, int offset, int columns);

    void refresh();

private:
    ScenesSheet& sheet_;
    SectionTitle* title_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* none_ = nullptr;
    std::vector<LitKey*> keys_;
    std::vector<QWidget*> grids_;
    QLabel* status_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* save_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};

// The X32 scene panel: the scene the console has selected and the safes of
// the chosen scene, edited locally and written back on request.
class X32ScenePanel : public QWidget {
    Q_OBJECT
public:
    X32ScenePanel(ScenesSheet& sheet, QWidget* parent = nullptr);

    static constexpr int allSafes = 510;

    bool received() const;
    int heard() const;
    std::optional<int> shownSafes() const;
    bool editable() const;
    bool unsaved() const;
    QString status() const;
    QString selection() const;
    // "콘솔이 {0} 모드" while the console's show control is not on scenes.
    std::optional<QString> modeNote() const;

    void toggle(int bit);
    void setAll(bool on);
    void revert();
    void save();

    QPushButton* saveButton() const { return save_; }
    QPushButton* revertButton() const { return revert_; }
    QLabel* statusLabel() const { return status_; }
    const std::vector<LitKey*>& keys() const { return keys_; }

    void refresh();

private:
    ScenesSheet& sheet_;
    QLabel* selection_ = nullptr;
    QLabel* mode_ = nullptr;
    SectionTitle* title_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* none_ = nullptr;
    QWidget* grid_ = nullptr;
    std::vector<LitKey*> keys_;
    QLabel* status_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* save_ = nullptr;
    ObservationTracker tracker_ { this, [this] { refresh(); } };
};
