#pragma once

#include "state/StateDialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Scripted answers for the state file commands, and a record of every
// question and notice they showed.
class FakeStateDialogs final : public StateDialogs {
public:
    struct Shown {
        QString kind; // "info", "warning", "confirm", "save", "open"
        QString title;
        QString text;  // alert and confirm text; the proposed name of a save panel
        QString extra; // the OK button of a confirm; the folder of a save panel
    };

    std::vector<Shown> shown;
    std::optional<QString> savePath;
    std::optional<QString> openPath;
    std::vector<bool> confirmAnswers; // answered in order; false when used up
    // Runs while a confirmation is open (the user may do things meanwhile).
    std::function<void()> duringConfirm;
    std::function<void()> duringOpen;
    std::function<void()> duringSave;

    void alert(Style style, const QString& title, const QString& text) override
    {
        shown.push_back({ style == Style::warning ? QStringLiteral("warning") : QStringLiteral("info"), title, text, {} });
    }
    bool confirm(const QString& title, const QString& text, const QString& ok) override
    {
        shown.push_back({ QStringLiteral("confirm"), title, text, ok });
        if (duringConfirm)
            duringConfirm();
        if (confirmAnswers.empty())
            return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.erase(confirmAnswers.begin());
        return answer;
    }
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& name) override
    {
        shown.push_back({ QStringLiteral("save"), title, name, folder });
        if (duringSave)
            duringSave();
        return savePath;
    }
    std::optional<QString> openFile(const QString& title) override
    {
        shown.push_back({ QStringLiteral("open"), title, {}, {} });
        if (duringOpen)
            duringOpen();
        return openPath;
    }

    QStringList kinds() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.kind;
        return out;
    }
    const Shown& last() const { return shown.back(); }
};
