#pragma once

#include "state/AppDialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Scripted answers for the state file, offline document and copy-and-paste
// commands, and a record of every question and notice they showed.
class FakeStateDialogs final : public AppDialogs {
public:
    struct Shown {
        QString kind; // "info", "warning", "confirm", "save", "open", "discard", "beep"
        QString title;
        QString text;  // alert and confirm text; the proposed name of a save panel
        QString extra; // the OK button of a confirm; the folder of a save panel
    };

    std::vector<Shown> shown;
    std::optional<QString> savePath;
    std::optional<QString> openPath;
    std::vector<bool> confirmAnswers; // answered in order; false when used up
    std::vector<Discard> discardAnswers; // answered in order; cancel when used up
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
        return openDocument(title, QString());
    }
    std::optional<QString> openDocument(const QString& title, const QString& folder) override
    {
        shown.push_back({ QStringLiteral("open"), title, {}, folder });
        if (duringOpen)
            duringOpen();
        return openPath;
    }
    Discard discard(const QString& title, const QString& text) override
    {
        shown.push_back({ QStringLiteral("discard"), title, text, {} });
        if (discardAnswers.empty())
            return Discard::cancel;
        const Discard answer = discardAnswers.front();
        discardAnswers.erase(discardAnswers.begin());
        return answer;
    }
    void beep() override { shown.push_back({ QStringLiteral("beep"), {}, {}, {} }); }

    QStringList kinds() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.kind;
        return out;
    }
    const Shown& last() const { return shown.back(); }
};
