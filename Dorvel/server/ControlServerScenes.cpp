// The scenes operation: which scene slots hold a named scene, read afresh
// from the console at most every 10 s.
// Texts in this file are not translated: they are written for the AI tools.
#include "server/ControlServer.h"

#include "console/SceneNumber.h"
#include "model/MixerModel.h"
#include "x32/X32Scenes.h"
#include "x32/X32Tools.h"
#include "xair/XR18Choices.h"

#include <QJsonArray>

namespace {

// Reports which scene slots are used, empty or unread, through a short exchange spread over
// several calls. A call more than askSpacing after the last request sends a new one and returns a
// "reading" placeholder at once. Later calls return the placeholder until every slot has been
// heard since that request or readWait has passed, then answer from what the model holds.
// scenesAskedAt_ carries the round between calls, both as its timer and as the mark for fresh
// names.
constexpr double askSpacing = 10.0;
// Must stay below askSpacing. The list can be given between 3 and 10 s after a request; with a
// longer wait, one silent slot would make every round end in a new request.
constexpr double readWait = 3.0;

QJsonObject readingForm()
{
    return QJsonObject {
        { QStringLiteral("reading"), true },
        { QStringLiteral("note"), QStringLiteral("씬 이름을 읽는 중. 잠시 뒤 다시") },
    };
}

} // namespace

// Expects ascending numbers and joins neighbours into runs, so 1, 2, 3, 7 becomes "1~3, 7". An
// empty list gives the word for none.
QString ControlServer::ranges(const std::vector<int>& numbers)
{
    if (numbers.empty())
        return QStringLiteral("없음");
    QStringList runs;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t j = i;
        // Widened to 64 bits so that adding 1 to the largest int cannot overflow.
        while (j + 1 < numbers.size() && int64_t(numbers[j + 1]) == int64_t(numbers[j]) + 1)
            ++j;
        runs << (j == i ? QString::number(numbers[i])
                        : QString::number(numbers[i]) + u'~' + QString::number(numbers[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QJsonObject ControlServer::scenes(MixerModel& model)
{
    const MixerProfile profile = model.profile();
    const bool x32 = profile.isX32();
    const int count = x32 ? 100 : 64;
    const double now = model.now();

    if (now - scenesAskedAt_ > askSpacing) {
        // Stamped before the request goes out, so its replies pass the heardAt test below.
        scenesAskedAt_ = now;
        model.refreshSnapshots();
        // The link may be absent. This preference is asked for because it decides further down
        // whether a current scene is reported.
        if (x32 && model.link())
            model.link()->ask({ X32::Prefs::showControl() });
        return readingForm();
    }

    int fresh = 0;
    for (int k = 1; k <= count; ++k) {
        const ParamBox& cell = model.box(XR18::snapName(k));
        if (cell.v() && cell.heardAt >= scenesAskedAt_)
            ++fresh;
    }
    if (fresh < count && now - scenesAskedAt_ < readWait)
        return readingForm();

    QJsonArray used;
    std::vector<int> empty;
    std::vector<int> unknown;
    for (int k = 1; k <= count; ++k) {
        const ParamBox::Value& v = model.box(XR18::snapName(k)).v();
        // A slot never heard is kept apart from an empty one, so it is not offered as free.
        if (!v) {
            unknown.push_back(SceneNumber::shown(x32, k));
            continue;
        }
        // Each slot by the number the desk and the Scenes sheet show.
        const int shown = SceneNumber::shown(x32, k);
        const QString name = v->type() == OSC::Arg::Type::s ? v->text() : QString();
        if (name.isEmpty())
            empty.push_back(shown);
        else
            used.append(QString::number(shown) + u' ' + name);
    }
    QJsonObject result {
        { QStringLiteral("count"), count },
        { QStringLiteral("numbers"), QString::number(SceneNumber::lowest(x32)) + u'~' + QString::number(SceneNumber::highest(x32)) },
        { QStringLiteral("used"), used },
        { QStringLiteral("empty"), ranges(empty) },
        { QStringLiteral("rule"),
          QStringLiteral("저장 = propose_changes 의 scene_save {slot, name}. 빈 칸만. 이름 있는 칸 덮어쓰기는 사용자가 "
                         "그 번호를 말했을 때만 overwrite: true. 불러오기는 제안하지 않음(사용자가 Scenes 창에서).") },
    };
    // The loop runs upward through the slots, so the front is the first empty one it met.
    if (!empty.empty())
        result.insert(QStringLiteral("firstEmpty"), empty.front());
    if (!unknown.empty())
        result.insert(QStringLiteral("unknown"), ranges(unknown) + QStringLiteral(" (이름을 못 읽음. 저장 안 됨)"));
    if (x32) {
        const ParamBox::Value& current = model.box(X32::sceneCurrent()).v();
        const ParamBox::Value& show = model.box(X32::Prefs::showControl()).v();
        // The current scene is given only when the show control preference has been read and
        // equals 1.
        if (current && show && show->asInt() == 1)
            result.insert(QStringLiteral("current"), qint64(current->asInt().value_or(0)));
    } else {
        const ParamBox::Value& index = model.box(QStringLiteral("/-snap/index")).v();
        if (index)
            result.insert(QStringLiteral("current"), qint64(index->asInt().value_or(0)));
    }
    return result;
}
