/*
 * Turns the current state into the table of the tool row, entry after entry in bar order. One
 * helper fills in id, symbol, title and mark, a second adds the lit state for tools tied to a
 * sheet, and each entry then sets its own flags before it is appended. Nothing is kept between
 * calls, so a changed input shows only once the table is built again.
 */
#include "topbar/TopBarTools.h"

#include "l10n/L10n.h"
#include "look/Theme.h"

namespace TopBarTools {

QString undoTitle(ManualEditLog::State state)
{
    using State = ManualEditLog::State;
    if (state == State::undone)
        return QStringLiteral("되돌림");
    if (state == State::verifyingUndo)
        return QStringLiteral("확인 중");
    // States without a title of their own, ready and empty among them, share this one; the enabled
    // flag in tools() tells them apart.
    return QStringLiteral("되돌리기");
}

std::vector<Tool> tools(const Inputs& in)
{
    using Sheet = MixerModel::Sheet;
    using State = ManualEditLog::State;
    auto tool = [](Id id, const char* symbol, const QString& title) {
        Tool t;
        t.id = id;
        t.symbol = QString::fromLatin1(symbol);
        t.title = title;
        // The mark is derived from the symbol, "folder" giving "tool folder", so a new symbol also
        // changes the mark.
        t.marks = QStringList { QStringLiteral("tool ") + t.symbol };
        return t;
    };
    auto sheetTool = [&](Id id, const char* symbol, const char* title, Sheet sheet) {
        Tool t = tool(id, symbol, QString::fromLatin1(title));
        // With no sheet set, the empty optional equals none of them and no sheet tool is lit.
        t.lit = in.sheet == sheet;
        return t;
    };

    std::vector<Tool> out;
    Tool undo = tool(Id::undo, "arrow.uturn.backward", L10n::text(undoTitle(in.undo)));
    undo.enabled = in.undo == State::ready;
    if (in.undo == State::undone)
        undo.dot = Theme::on;
    out.push_back(undo);

    Tool save = tool(Id::save, "square.and.arrow.down", QStringLiteral("Save"));
    save.marks.append(QStringLiteral("file-action-save"));
    // Hidden entries stay in the table, so the demo changes neither order nor count.
    save.shown = !in.demo;
    out.push_back(save);
    Tool load = tool(Id::load, "folder", QStringLiteral("Load"));
    load.marks.append(QStringLiteral("file-action-load"));
    load.shown = !in.demo;
    out.push_back(load);

    out.push_back(tool(Id::copy, "doc.on.doc", QStringLiteral("Copy")));
    Tool paste = tool(Id::paste, "doc.on.clipboard", QStringLiteral("Paste"));
    paste.enabled = in.canPaste;
    out.push_back(paste);

    Tool separator;
    separator.id = Id::separator;
    out.push_back(separator);

    out.push_back(sheetTool(Id::scenes, "square.stack.3d.up", "Scenes", Sheet::scenes));
    out.push_back(sheetTool(Id::presets, "slider.horizontal.below.rectangle", "Presets", Sheet::presets));
    Tool library = sheetTool(Id::library, "books.vertical", "Library", Sheet::library);
    library.shown = in.x32;
    out.push_back(library);
    out.push_back(sheetTool(Id::utility, "wrench.and.screwdriver", "Utility", Sheet::utility));

    Tool feedback = tool(Id::feedback, "waveform.badge.exclamationmark", QStringLiteral("Feedback"));
    feedback.lit = in.feedbackVisible;
    if (in.feedbackEnabled)
        feedback.dot = Theme::on;
    out.push_back(feedback);
    Tool ai = tool(Id::ai, "sparkles", QStringLiteral("AI"));
    ai.lit = in.aiVisible;
    out.push_back(ai);
    return out;
}

} // namespace TopBarTools
