// The save command: nothing to save, the panel's title, folder and proposed
// name, the values captured before the panel, offline documents and failures.
#include "StateModel.h"

#include "state/StateCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs the save command against scripted dialogs and checks which dialogs it showed and what it
// wrote. A test gives the model values with hear, sets the panel's answer in dialogs.savePath and,
// for offline documents, the hooks in offline. The command is finished when the call returns, so
// the record and the file can be examined at once. With no savePath set the panel counts as
// cancelled.
class StateSaveTest : public StateModel {
protected:
    // A file that cannot be opened is reported as a failure and then reads as an empty object, as
    // does text that is not JSON.
    QJsonObject written(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QTemporaryDir out;
};

TEST_F(StateSaveTest, NothingToSaveSaysSoWithoutAPanel)
{
    saveStateToFile(*m, commands());
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("info") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("저장할 값이 없습니다"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("믹서에 연결해 전체 읽기가 끝난 뒤 저장하세요."));
}

TEST_F(StateSaveTest, ADemoSessionSavesNothingAndSaysNothing)
{
    // Gives the model something to save. The silence below then comes from the demo session, not
    // from an empty model, which would show an info box.
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    offline.demo = [] { return true; };
    // A running offline session would normally get a save panel. Setting both shows that demo
    // takes precedence.
    offline.running = [] { return true; };
    saveStateToFile(*m, commands());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StateSaveTest, ProposesTheConsolesNameAndTimeAndWritesTheValuesOfBeforeThePanel)
{
    identify(QStringLiteral("FOH/Main"), QStringLiteral("X32"));
    hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.25f));
    const QString path = out.filePath(QStringLiteral("chosen.dorvel"));
    dialogs.savePath = path;
    dialogs.duringSave = [&] { hear(QStringLiteral("/ch/01/mix/fader"), OSC::Arg::f(0.75f)); };

    saveStateToFile(*m, commands());
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("믹서 상태 저장"));
    EXPECT_TRUE(dialogs.last().extra.isEmpty()) << "the panel's default folder";
    // The slash of FOH/Main would split the path, so it becomes a hyphen. Eight digits of date and
    // four of time follow.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^FOH-Main-\\d{8}-\\d{4}\\.dorvel$")).match(dialogs.last().text).hasMatch())
        << dialogs.last().text.toStdString();

    const QJsonObject doc = written(path);
    // The fader moved to 0.75 while the panel was open, but the file holds the value from before.
    // 0.25 is exact in binary, so plain equality works.
    EXPECT_EQ(doc.value(QLatin1String("values")).toObject().value(QLatin1String("/ch/01/mix/fader")).toObject().value(QLatin1String("v")).toDouble(),
              0.25);
    EXPECT_TRUE(doc.contains(QLatin1String("channelAliases")));
}

TEST_F(StateSaveTest, AConsoleNamedAsLongAsItMayBeStillSaves)
{
    // 128 Hangul syllables are 384 bytes: more than one file name holds.
    identify(QStringLiteral("한").repeated(128), QStringLiteral("X32"));
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    // The panel answers with its suggestion in the folder, as Enter does.
    dialogs.duringSave = [&] { dialogs.savePath = out.filePath(dialogs.last().text); };
    saveStateToFile(*m, commands());
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    const QString name = dialogs.last().text;
    // 78 syllables of 3 bytes make 234, the date and time with their hyphens 14 and the extension
    // 7: 255 bytes together, the usual limit for a file name. One more syllable would make 258.
    EXPECT_TRUE(name.startsWith(QStringLiteral("한").repeated(78) + QLatin1Char('-'))) << name.toStdString();
    // The suggestion is used as it stands, so this shows that the file system accepts its length.
    EXPECT_TRUE(QFileInfo::exists(out.filePath(name))) << "the mix is written";
    EXPECT_FALSE(written(out.filePath(name)).isEmpty());
}

TEST_F(StateSaveTest, WithoutAnIdentityTheModelNamesTheFileAndCancellingWritesNothing)
{
    build(QStringLiteral("XR18"), false);
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    saveStateToFile(*m, commands());
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    EXPECT_TRUE(dialogs.last().text.startsWith(QLatin1String("XR18-"))) << dialogs.last().text.toStdString();
    // The folder must be wholly empty, so not even a temporary file may stay behind after
    // cancelling.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST_F(StateSaveTest, AnOfflineDocumentSavesOverItsOwnFileWithItsOwnMixerRecord)
{
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    const QString own = out.filePath(QStringLiteral("Sunday.dorvel"));
    const QJsonObject mixer { { QStringLiteral("name"), QStringLiteral("Church") },
                              { QStringLiteral("model"), QStringLiteral("XR12") } };
    QString taken;
    offline.running = [] { return true; };
    offline.url = [own] { return std::optional<QString>(own); };
    offline.fileMixer = [mixer] { return mixer; };
    offline.fileName = [] { return QStringLiteral("Sunday"); };
    // Holds taken by reference, so the hook may be called only while this test's locals exist.
    offline.didSave = [&](const QString& path, MixerModel&) { taken = path; };
    dialogs.savePath = own;

    saveStateToFile(*m, commands());
    ASSERT_EQ(dialogs.kinds(), QStringList { QStringLiteral("save") });
    EXPECT_EQ(dialogs.last().title, QStringLiteral("오프라인 문서 저장"));
    // The document's own path supplies both the panel's folder and its file name, here without a
    // date.
    EXPECT_EQ(dialogs.last().extra, out.path());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Sunday.dorvel"));
    // The mixer record comes from the document's hook and is written unchanged, in place of one
    // describing the model.
    EXPECT_EQ(written(own).value(QLatin1String("mixer")).toObject(), mixer);
    EXPECT_EQ(taken, own);

    // A document without a file is named by its title.
    offline.url = {};
    // Cancels the second panel. Its proposed name is recorded all the same, which is all the next
    // check needs.
    dialogs.savePath.reset();
    saveStateToFile(*m, commands());
    EXPECT_TRUE(dialogs.last().text.startsWith(QLatin1String("Sunday-"))) << dialogs.last().text.toStdString();
}

TEST_F(StateSaveTest, AWriteFailureIsReported)
{
    hear(QStringLiteral("/ch/01/mix/on"), OSC::Arg::i(1));
    // The folders in this path do not exist, so the panel is answered but the file cannot be
    // created.
    dialogs.savePath = out.filePath(QStringLiteral("no/such/folder/mix.dorvel"));
    saveStateToFile(*m, commands());
    ASSERT_EQ(dialogs.kinds(), (QStringList { QStringLiteral("save"), QStringLiteral("warning") }));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("저장하지 못했습니다"));
    EXPECT_FALSE(dialogs.last().text.isEmpty());
}

} // namespace
