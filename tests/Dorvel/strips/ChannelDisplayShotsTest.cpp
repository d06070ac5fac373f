// The name plates and both channel display sheets drawn offscreen in Korean
// and English: no label cut short, the plate colours where they belong.
// With DORVEL_CHANNEL_SHOTS naming a folder the pictures are written there.
#include "Dorvel/controls/ControlEvents.h"
#include "Dorvel/model/RecordingModel.h"

#include "l10n/L10n.h"
#include "look/Theme.h"
#include "look/ThemeFonts.h"
#include "strips/ChannelDisplayEditor.h"
#include "strips/ChannelHeaderMenu.h"
#include "strips/ChannelIconPicker.h"
#include "strips/NameHeader.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ControlEvents;

// With the variable unset this does nothing, so a normal run leaves no pictures behind.
// QImage::save does not create directories, so the named folder has to exist already.
void save(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("DORVEL_CHANNEL_SHOTS");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

// The widget drawn at `ratio` device pixels per point.
QImage shot(QWidget* w, qreal ratio)
{
    // The image is sized in device pixels: at ratio 3 a plate 70 points wide becomes 210 pixels.
    // Setting the ratio on the image before rendering makes the painter work in points and fill
    // the larger image.
    QImage img(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    // A new QImage holds undefined memory, so it is cleared first; where the widget paints
    // nothing, the picture stays transparent.
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

// Labels and buttons whose text does not fit their width.
QStringList clipped(QWidget* root)
{
    QStringList out;
    // The search covers the whole tree under root. isVisible() is true only once the window itself
    // is shown, so callers have to show the sheet and let it lay out first, otherwise the list
    // comes back empty and proves nothing.
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        // A wrapping label may be narrower than its one-line size hint, so it is judged by the
        // height its text needs at the present width. A label on one line is judged by both width
        // and height. One point of slack absorbs rounding.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if ((!label->wordWrap() && label->sizeHint().width() > label->width() + 1) || needed > label->height() + 1)
            out << label->text();
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->isVisible()
            && (button->sizeHint().width() > button->width() + 1 || button->sizeHint().height() > button->height() + 1))
            out << button->text();
    }
    return out;
}

class ChannelDisplayShots : public RecordingModel {
protected:
    void SetUp() override
    {
        // The base fixture is set up before anything here, and the old palette is kept before the
        // dark one replaces it, so that TearDown has something to put back.
        RecordingModel::SetUp();
        Theme::installFonts();
        // The application's dark scheme, as the program sets it at start.
        saved = QApplication::palette();
        QPalette p;
        p.setColor(QPalette::Window, Theme::bg);
        p.setColor(QPalette::WindowText, Theme::text);
        p.setColor(QPalette::Base, Theme::well);
        p.setColor(QPalette::Text, Theme::text);
        p.setColor(QPalette::Button, Theme::raised);
        p.setColor(QPalette::ButtonText, Theme::text);
        p.setColor(QPalette::Highlight, Theme::accent);
        p.setColor(QPalette::HighlightedText, Theme::bg);
        p.setColor(QPalette::Light, Theme::raised.lighter(130));
        p.setColor(QPalette::Midlight, Theme::raised);
        p.setColor(QPalette::Mid, Theme::panel);
        p.setColor(QPalette::Dark, Theme::well);
        QApplication::setPalette(p);
    }
    // Language and application palette are shared by the whole process. Both are put back here, so
    // a test that ended in English or stopped at a failed ASSERT does not change what later tests
    // draw.
    void TearDown() override
    {
        L10n::setLanguage(AppLanguage::korean);
        QApplication::setPalette(saved);
    }

    QPalette saved;

    // Feeds the model a channel's display values as if the console had sent them. The number is
    // padded to two digits, so channel 3 becomes /ch/03. An empty name is not sent, which leaves
    // that parameter as build() left it.
    void channel(int n, int color, const QString& name, int icon)
    {
        const QString base = QStringLiteral("/ch/%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!name.isEmpty())
            hear(base + QStringLiteral("/config/name"), OSC::Arg::s(name));
        hear(base + QStringLiteral("/config/color"), OSC::Arg::i(color));
        hear(base + QStringLiteral("/config/icon"), OSC::Arg::i(icon));
    }
    // One row of plates: colours 0, 1 and 9, with an icon and without.
    std::unique_ptr<QWidget> plates(const char* model)
    {
        // The model is built anew first, since the values that follow are heard by that model.
        // This also lets a test call plates() repeatedly with another model or language.
        build(QString::fromLatin1(model));
        channel(1, 0, QString(), 1);
        channel(2, 1, QStringLiteral("Kick In"), 4);
        channel(3, 9, QStringLiteral("Snare"), 5);
        channel(4, 0, QStringLiteral("Room"), 47);
        channel(5, 1, QStringLiteral("Bass DI"), 1);
        channel(6, 9, QStringLiteral("Keys L"), 29);
        // Channel 4 has both a console name, "Room", and an alias. Alias keys use the plain
        // number, "ch:4", unlike the padded OSC address /ch/04.
        m->setChannelAliases({ { QStringLiteral("ch:4"), QStringLiteral("리드 보컬 마이크") } });
        return row();
    }
    // The plates of channels 1 to 6 side by side in a window.
    std::unique_ptr<QWidget> row()
    {
        auto window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Theme::bg);
        window->setPalette(palette);
        auto* row = new QHBoxLayout(window.get());
        // The margin of 6, the spacing of 3 and the plate width of 70 put plate n at x = 6 + (n -
        // 1) * 73. The pixel checks in the Plates test rely on these numbers, so change them
        // together.
        row->setContentsMargins(6, 6, 6, 6);
        row->setSpacing(3);
        for (int n = 1; n <= 6; ++n) {
            auto* plate = new NameHeader(*m, Strip::ch(n), window.get());
            plate->setFixedWidth(70);
            row->addWidget(plate);
        }
        // The window is shown and its events are handled before it is returned, so callers find
        // the plates laid out and ready to draw.
        window->show();
        settle();
        return window;
    }
};

TEST_F(ChannelDisplayShots, Plates)
{
    for (const char* model : { "X32", "XR18" }) {
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            L10n::setLanguage(language);
            const auto window = plates(model);
            const QImage picture = shot(window.get(), 3);
            save(picture, QStringLiteral("plates-%1-%2.png")
                              .arg(QString::fromLatin1(model), language == AppLanguage::korean ? "ko" : "en"));
            // Plate 2 is red; plate 3 black inside a red frame.
            const auto at = [&](int plate, double x, double y) {
                // Turns a point inside a plate into a device pixel, as QImage::pixel ignores the
                // device pixel ratio. The last factor has to match the ratio given to shot(). For
                // at(2, 3, 3) it reads x = (6 + 73 + 3) * 3 = 246 and y = (6 + 3) * 3 = 27.
                return picture.pixel(int((6 + (plate - 1) * 73 + x) * 3), int((6 + y) * 3));
            };
            EXPECT_EQ(at(2, 3, 3), Theme::strip(1).rgb());
            // Half a point in from the left lands on the frame, at pixel 457 where the plate
            // begins at 456. Four points in from the corner is already past the frame, on the
            // black face.
            EXPECT_EQ(at(3, 0.5, 15), Theme::strip(9).rgb());
            EXPECT_EQ(at(3, 4, 4), QColor(Qt::black).rgb());
        }
    }
}

TEST_F(ChannelDisplayShots, Sheets)
{
    for (const char* model : { "X32", "XR18" }) {
        for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
            SCOPED_TRACE(std::string(model) + (language == AppLanguage::korean ? " ko" : " en"));
            // The language is set before the plates, menu and editor are made, so their texts are
            // in it from the start.
            L10n::setLanguage(language);
            const QString suffix = QStringLiteral("%1-%2.png")
                                       .arg(QString::fromLatin1(model), language == AppLanguage::korean ? "ko" : "en");
            const auto window = plates(model);
            auto* plate = window->findChild<NameHeader*>(QStringLiteral("channel-name:ch:2"));
            ASSERT_TRUE(plate);
            QMenu* menu = plate->menu()->popup(plate->mapToGlobal(QPoint(20, 20)));
            ASSERT_TRUE(menu);
            settle();
            save(shot(menu, 2), QStringLiteral("menu-") + suffix);
            EXPECT_GE(menu->width(), menu->sizeHint().width());
            menu->close();

            // The timer is declared before the editor, which keeps a pointer to it, so the editor
            // is destroyed first.
            ManualTaskTimer timer(clock);
            ChannelDisplayEditor editor(*m, Strip::ch(2), nullptr, &timer);
            editor.show();
            settle();
            // The picker's delayed first scroll runs on the manual timer. Without this step the
            // picture would show the icon list before it has scrolled.
            timer.advance(ChannelIconPicker::firstScrollDelay);
            settle();
            EXPECT_TRUE(clipped(&editor).isEmpty()) << clipped(&editor).join(QStringLiteral(" | ")).toStdString();
            save(shot(&editor, 1.5), QStringLiteral("editor-") + suffix);

            // Waiting, with a message from an earlier try.
            editor.findChild<QAbstractButton*>(QStringLiteral("channel.color.13"))->click();
            // No colour value is heard from the console after this, so the editor stays in its
            // waiting state long enough to be checked and drawn.
            editor.apply();
            ASSERT_TRUE(editor.waiting());
            settle();
            EXPECT_TRUE(clipped(&editor).isEmpty()) << clipped(&editor).join(QStringLiteral(" | ")).toStdString();
            save(shot(&editor, 1.5), QStringLiteral("editor-waiting-") + suffix);
            // Moves the manual timer on instead of really waiting, so that the last picture shows
            // the sheet after its wait has run out.
            timer.advance(3);
            settle();
            save(shot(&editor, 1.5), QStringLiteral("editor-timeout-") + suffix);
        }
    }
}

TEST_F(ChannelDisplayShots, DrumIcons)
{
    for (const AppLanguage language : { AppLanguage::korean, AppLanguage::english }) {
        SCOPED_TRACE(language == AppLanguage::korean ? "ko" : "en");
        L10n::setLanguage(language);
        const QString suffix = language == AppLanguage::korean ? QStringLiteral("ko.png") : QStringLiteral("en.png");
        build(QStringLiteral("X32"));
        // Icons and names are paired by index, and there are six of each because row() draws
        // channels 1 to 6. Odd channels get colour 3 and even ones colour 0.
        const int drums[] = { 5, 6, 7, 11, 13, 14 };
        const char* names[] = { "Snare", "Tom 1", "Tom 2", "Kit", "Bongo", "Conga" };
        for (int n = 1; n <= 6; ++n)
            channel(n, n % 2 ? 3 : 0, QString::fromLatin1(names[n - 1]), drums[n - 1]);
        const auto window = row();
        save(shot(window.get(), 3), QStringLiteral("drum-plates-") + suffix);

        // The editor's icon grid on the drums and percussion category.
        ManualTaskTimer timer(clock);
        ChannelDisplayEditor editor(*m, Strip::ch(1), nullptr, &timer);
        editor.show();
        settle();
        timer.advance(ChannelIconPicker::firstScrollDelay);
        auto* picker = editor.findChild<ChannelIconPicker*>();
        ASSERT_TRUE(picker);
        // The category is chosen by its Korean text in both languages, so this string acts as a
        // key and is not translated here.
        picker->setCategory(QStringLiteral("드럼·타악기"));
        settle();
        const std::vector<int> shown = picker->shown();
        // Each drum icon has to be offered in this category; a missing one is reported by its
        // number. Other icons may be listed too.
        for (const int id : drums)
            EXPECT_NE(std::find(shown.begin(), shown.end(), id), shown.end()) << id;
        EXPECT_TRUE(clipped(&editor).isEmpty()) << clipped(&editor).join(QStringLiteral(" | ")).toStdString();
        save(shot(&editor, 1.5), QStringLiteral("drum-editor-") + suffix);
    }
}

} // namespace
