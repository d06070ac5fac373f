// The real dialogs, driven headless: texts stay plain text, and only the
// first button of a confirmation answers yes.
#include "state/WidgetStateDialogs.h"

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

} // namespace
