#pragma once

#include "observation/Observation.h"
#include "surface/XTouchLibrary.h"
#include "surface/XTouchPicturePart.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

class DorButtonStyle;
class DorSegment;
class DorToggleFace;
class DorTypedSelect;
class MixerModel;
class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QVBoxLayout;
class XTouchController;
class XTouchDeviceView;

// The Setup sheet's X-Touch tab: the bridge's switch, device, mode and
// channel, the layout library (choose, duplicate, reset, delete, rename),
// the layer being edited and pushing it to the device, and, on a picture of
// the device, what each knob and button does on that layer.
//
// It keeps only the edited layer, the picked control and the open question;
// everything else lives in the controller and its layout library, and every
// change is stored there at once. Follows the controller, the model's
// console and the language.
class XTouchSetupTab : public QWidget {
    Q_OBJECT
public:
    // A readable and writable value inside the active layout.
    template<class T>
    struct Binding {
        std::function<T()> get;
        std::function<void(const T&)> set;
    };
    // Where a value lies in a layout; none when the layout has no such place.
    template<class T>
    using Path = std::function<T*(XTouchLayout&)>;

    // Over the shared controller.
    explicit XTouchSetupTab(MixerModel& model, QWidget* parent = nullptr);
    XTouchSetupTab(MixerModel& model, XTouchController& controller, QWidget* parent = nullptr);
    ~XTouchSetupTab() override;

    // The last control picked while DORVEL_UI_SMOKE is set, for the
    // interface audit.
    static inline std::optional<XTouchPicturePart> smokeSelected;

    XTouchController& controller() const { return x_; }
    int editLayer() const { return editLayer_; }
    void setEditLayer(int layer);
    const XTouchPicturePart& selected() const { return selected_; }
    // What a pick on the picture does.
    void select(const XTouchPicturePart& part);

    // The device choices (value, label): automatic, the devices found, and a
    // saved device that is missing now.
    QList<std::pair<QString, QString>> deviceOptions() const;

    // ---- the editor of the picked control ------------------------------------------
    // A value of the active layout: read from the controller's library (an
    // observed read), written as a whole new layout through updateLayout.
    template<class T>
    Binding<T> edit(Path<T> path)
    {
        auto read = std::make_shared<Path<T>>(std::move(path));
        return {[this, read]() -> T {
                    XTouchLayout layout = activeLayout();
                    const T* value = (*read)(layout);
                    return value ? *value : T{};
                },
                [this, read](const T& value) {
                    XTouchLayout layout = activeLayout();
                    if (T* place = (*read)(layout)) {
                        *place = value;
                        storeLayout(layout);
                    }
                }};
    }
    // The text the picture gives a control: its title, and for a knob or a
    // button what it does (a knob's turn) on the edited layer.
    QString controlLabel(const XTouchPicturePart& part) const;
    // A new editor for the picked control on the edited layer.
    QWidget* inspector();
    // The editor of one binding; `rotation` for a knob's turn.
    QWidget* bindingEditor(const QString& title, Binding<XTouchBinding> binding, bool rotation);
    // The strips a binding may act on (value, label), for the model's console.
    QList<std::pair<QString, QString>> targetOptions() const;

    // ---- questions -------------------------------------------------------------------
    void askReset();
    void askDelete();
    QMessageBox* resetQuestion() const { return resetQuestion_; }
    QMessageBox* deleteQuestion() const { return deleteQuestion_; }

    // Widgets by role, for tests and the screenshot harness.
    DorToggleFace* enabledSwitch() const { return enabled_; }
    QLabel* deviceLine() const { return device_; }
    DorTypedSelect* modeSelect() const { return mode_; }
    DorTypedSelect* layoutSelect() const { return layout_; }
    QAction* duplicateAction() const { return duplicate_; }
    QAction* resetAction() const { return reset_; }
    QAction* deleteAction() const { return delete_; }
    DorSegment* layerSegment() const { return layer_; }
    QPushButton* applyButton() const { return apply_; }
    XTouchDeviceView* picture() const { return picture_; }
    QLabel* partTitle() const { return partTitle_; }
    QLabel* layerLine() const { return layerLine_; }
    // The inspector shown now.
    QWidget* shownInspector() const { return inspector_; }
    QWidget* details() const { return details_; }
    QAbstractButton* detailsToggle() const { return detailsToggle_; }
    DorTypedSelect* deviceSelect() const { return deviceSelect_; }
    DorTypedSelect* channelSelect() const { return channel_; }
    QLineEdit* nameField() const { return name_; }
    QPushButton* encodingReset() const { return encodingReset_; }
    QLabel* unknownLine() const { return unknown_; }

private:
    void build();
    void refresh();
    QWidget* buildStatusRow();
    QWidget* buildLayoutRow();
    QWidget* buildPictureArea();
    QWidget* buildDetails();
    void showInspector();
    XTouchLayout activeLayout() const;
    void storeLayout(const XTouchLayout& layout);
    // The encoding of knob n on the edited layer, when the layout has it.
    std::optional<XTouchEncoding> knobEncoding(int n) const;
    void resetKnobEncoding();
    // Asks with one destructive button; `shown` holds the question while it is open.
    QMessageBox* question(QPointer<QMessageBox>& shown, const QString& text, const QString& action,
                          std::function<void()> effect);

    MixerModel& m_;
    XTouchController& x_;
    int editLayer_ = 0;
    XTouchPicturePart selected_ = XTouchPicturePart::knob(15);
    QPointer<QMessageBox> resetQuestion_;
    QPointer<QMessageBox> deleteQuestion_;

    DorButtonStyle* look_ = nullptr;
    DorToggleFace* enabled_ = nullptr;
    QLabel* device_ = nullptr;
    DorTypedSelect* mode_ = nullptr;
    DorTypedSelect* layout_ = nullptr;
    QList<std::pair<QUuid, QString>> layoutEntries_;
    QAbstractButton* manage_ = nullptr;
    QAction* duplicate_ = nullptr;
    QAction* reset_ = nullptr;
    QAction* delete_ = nullptr;
    DorSegment* layer_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLabel* pictureLead_ = nullptr;
    XTouchDeviceView* picture_ = nullptr;
    QLabel* pictureNote_ = nullptr;
    QLabel* partTitle_ = nullptr;
    QLabel* layerLine_ = nullptr;
    QVBoxLayout* inspectorPlace_ = nullptr;
    QWidget* inspector_ = nullptr;
    // What the shown inspector was built for: the part, the layer and the
    // language.
    std::optional<std::tuple<XTouchPicturePart, int, int>> inspectorKey_;
    QAbstractButton* detailsToggle_ = nullptr;
    QWidget* details_ = nullptr;
    DorTypedSelect* deviceSelect_ = nullptr;
    QList<std::pair<QString, QString>> deviceEntries_;
    DorTypedSelect* channel_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* encodingReset_ = nullptr;
    QLabel* encodingNote_ = nullptr;
    QLabel* usage_ = nullptr;
    QLabel* unknown_ = nullptr;
    ObservationTracker tracker_{this, [this] { refresh(); }};
};
