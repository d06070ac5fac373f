#pragma once

#include <QObject>
#include <QPointer>

// The AI assistant as the shell sees it. The assistant is a QObject built
// elsewhere; the shell reaches it by name, the way the mixer model calls its
// connectionChanged()/bulkLoaded(QString) slots:
//   Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
//   Q_INVOKABLE void shutdown();
// Without an assistant (or without those members) the panel is never shown
// and shutting down does nothing.
class AssistantHandle : public QObject {
    Q_OBJECT
public:
    explicit AssistantHandle(QObject* parent = nullptr);

    // Follows `assistant` from now on (it may be null).
    void setAssistant(QObject* assistant);
    QObject* assistant() const { return assistant_; }

    bool visible() const;
    void setVisible(bool visible);
    void shutdown();

signals:
    void visibleChanged();

private:
    QPointer<QObject> assistant_;
    QMetaObject::Connection watch_;
};
