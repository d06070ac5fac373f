#pragma once

#include "controls/shared/BoundedTextEdit.h"
#include "observation/Observation.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>

class AIAssistant;
class AIIconButton;
class QLabel;

// The field of the AI panel's input row: Return sends, Shift+Return breaks
// the line; one line high, growing to four, then scrolling. It holds a
// request of at most AIAssistant::requestLimit.
class AIRequestField : public BoundedTextEdit {
    Q_OBJECT
public:
    explicit AIRequestField(QWidget* parent = nullptr);
    // Height for the current text: one to four lines.
    int wantedHeight() const;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The input row at the foot of the AI panel: the request field, a stop
// button while a response runs, and the send button. Sending while the
// assistant is busy queues the request. `drafted` hears every change of
// the typed text.
class AIRequestInput : public QWidget {
    Q_OBJECT
public:
    AIRequestInput(AIAssistant& ai, std::function<void(const QString&)> drafted, QWidget* parent = nullptr);

    void refresh();
    // The send action of Return and the send button.
    void sendTyped();

    QString text() const;
    void setText(const QString& text);

    // ---- read by tests -------------------------------------------------------
    AIRequestField* field() const { return field_; }
    AIIconButton* stopButton() const { return stop_; }
    AIIconButton* sendButton() const { return send_; }
    QLabel* limitNote() const { return limitNote_; }
    QLabel* blockedNote() const { return blockedNote_; }

private:
    void textEdited();
    // The current tool is missing or not trusted: nothing can be sent.
    bool blocked() const;

    QPointer<AIAssistant> ai_;
    std::function<void(const QString&)> drafted_;
    ObservationTracker tracker_;
    QWidget* frame_ = nullptr;
    AIRequestField* field_ = nullptr;
    AIIconButton* stop_ = nullptr;
    AIIconButton* send_ = nullptr;
    // Shown from a cut until the field is empty again.
    QLabel* limitNote_ = nullptr;
    // Shown while the tool is missing or not trusted.
    QLabel* blockedNote_ = nullptr;
};
