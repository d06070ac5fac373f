// The real dialogs, driven headless: texts stay plain text, and only the
// first button of a confirmation answers yes.
#include "state/WidgetStateDialogs.h"

#include "LayoutProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the message box once it is up.
void whenShown(std::function<void(QMessageBox&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            whenShown(act);
            return;
        }
        act(*box);
    });
}

class WidgetStateDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a widget application";
    }
    WidgetStateDialogs dialogs;
};

TEST_F(WidgetStateDialogsTest, FileNamesAndTitlesAreShownAsPlainText)
{
    QStringList formats;
    whenShown([&](QMessageBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1String("<b>")))
                formats << (label->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("rich"));
        }
        box.accept();
    });
    dialogs.alert(StateDialogs::Style::warning, QStringLiteral("<b>title</b>"), QStringLiteral("<b>name</b>.dorvel"));
    EXPECT_EQ(formats, (QStringList { QStringLiteral("plain"), QStringLiteral("plain") }));
}

// A console named with 128 characters and no space (Latin or Hangul), or a
// list of sixty names a load leaves out, asks in a box that fits a
// laptop's window: the name wraps inside it, the list scrolls, the keys
// stay on it, nothing cut, and every line can be read in the box.
TEST_F(WidgetStateDialogsTest, ALongTextStaysInsideTheBoxAndWhole)
{
    QStringList names;
    for (int n = 1; n <= 60; ++n)
        names << QStringLiteral("CH %1: \"Name%1\" (X32·M32 본체 이름은 최대 12자: 지금 13자)").arg(n, 2, 10, QLatin1Char('0'));
    const QString texts[] = {
        QString(128, QLatin1Char('W')) + QStringLiteral(" 연결을 끊습니다. 믹서 값은 바뀌지 않습니다."),
        QString(128, QChar(0xD55C)) + QStringLiteral(" 연결을 끊습니다. 믹서 값은 바뀌지 않습니다."),
        names.join(QLatin1Char('\n')),
    };
    for (const QString& text : texts) {
        QSize size;
        QStringList faults;
        QString shown;
        whenShown([&](QMessageBox& box) {
            QApplication::processEvents();
            size = box.size();
            faults = LayoutProbe::faults(&box);
            for (QLabel* label : box.findChildren<QLabel*>())
                shown += label->text().remove(QChar(0x200B)) + QLatin1Char('\n');
            box.reject();
        });
        dialogs.confirm(QStringLiteral("믹서 연결을 끊고 오프라인으로 엽니다"), text, QStringLiteral("끊고 열기"));
        EXPECT_LE(size.width(), 640) << text.left(20).toStdString();
        EXPECT_LE(size.height(), 600) << text.left(20).toStdString();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(shown.contains(text)) << text.left(20).toStdString();
    }
}

TEST_F(WidgetStateDialogsTest, OnlyTheOkButtonConfirms)
{
    for (const bool pressOk : { true, false }) {
        whenShown([pressOk](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == (pressOk ? QStringLiteral("적용") : QStringLiteral("취소")))
                    button->click();
            }
        });
        EXPECT_EQ(dialogs.confirm(QStringLiteral("title"), QStringLiteral("text"), QStringLiteral("적용")), pressOk);
    }
}

TEST_F(WidgetStateDialogsTest, TheDiscardQuestionAnswersByItsThreeButtons)
{
    struct Case {
        const char* button; // none: the window is closed
        AppDialogs::Discard answer;
    };
    const Case cases[] = {
        { "저장…", AppDialogs::Discard::save },
        { "버리기", AppDialogs::Discard::discard },
        { "취소", AppDialogs::Discard::cancel },
        { nullptr, AppDialogs::Discard::cancel },
    };
    for (const Case& c : cases) {
        QStringList order;
        whenShown([&order, c](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                order << button->text();
            if (!c.button) {
                box.reject();
                return;
            }
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QString::fromUtf8(c.button))
                    button->click();
            }
        });
        EXPECT_EQ(dialogs.discard(QStringLiteral("title"), QStringLiteral("text")), c.answer)
            << (c.button ? c.button : "closed");
        EXPECT_EQ(QSet<QString>(order.begin(), order.end()),
                  (QSet<QString> { QStringLiteral("저장…"), QStringLiteral("버리기"), QStringLiteral("취소") }));
    }
}

} // namespace
