#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <mutex>

// How many processes of each AI tool run now, by the tool's name ("claude",
// "codex", "gemini"). What a tool writes into its own folders while it
// runs is its own: the folder rules note the folders' entries when the
// tool's runs end (`allEnded`), so that a newer tool writing new entries
// is not refused for them at its next start.
class ToolRuns final : public QObject {
    Q_OBJECT
public:
    static ToolRuns& shared();

    // A process of `tool` started or ended; from any thread. The last end
    // of a tool's processes is told on the GUI thread. An empty name counts
    // for no tool.
    static void started(const QString& tool);
    static void ended(const QString& tool);
    static int running(const QString& tool);

    // Counts one process of `tool` for the life of the object.
    class Run {
    public:
        explicit Run(QString tool) : tool_(std::move(tool)) { started(tool_); }
        ~Run() { ended(tool_); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        QString tool_;
    };

signals:
    // No process of `tool` runs any longer (GUI thread).
    void allEnded(const QString& tool);

private:
    ToolRuns() = default;

    std::mutex mutex_;
    QHash<QString, int> counts_;
};
