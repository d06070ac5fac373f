/*
 * Holds the fixed texts and positions of the lit windows as function-local statics, built on the
 * first call of their accessor and handed out by const reference, so a reference stays valid for
 * the rest of the run. Lookups match the key exactly, and a key with no entry has to be handled by
 * the caller. ArtWindowView takes an ArtWindow by value and turns its parameter numbers into live
 * text.
 */
#include "rack/ArtWindow.h"

const QHash<QString, ArtWindow>& ArtWindow::table()
{
    using S = ArtWindow::Style;
    // A rect height of 40 or more makes ArtWindowView stack the lines; PIT at 33 becomes one row
    // instead, and a header would not show there. PLAT has neither header nor title, so its pairs
    // get a row each. The empty label in D/RV shows parameter 2 as a bare value beside TIME and
    // DECAY.
    static const QHash<QString, ArtWindow> windows {
        { QStringLiteral("GATE"),
          { QRectF(184, 33, 258, 57), S::lcd, QStringLiteral("REVERB"), QStringLiteral("GATED"),
            { { QStringLiteral("PRE"), 1 }, { QStringLiteral("DECAY"), 2 }, { QStringLiteral("ATT"), 3 } } } },
        { QStringLiteral("RVRS"),
          { QRectF(193, 37, 246, 48), S::lcd, QStringLiteral("REVERB"), QStringLiteral("REVERSE"),
            { { QStringLiteral("PRE"), 1 }, { QStringLiteral("DECAY"), 2 }, { QStringLiteral("RISE"), 3 } } } },
        { QStringLiteral("D/RV"),
          { QRectF(126, 44.5, 233, 45), S::vfd, std::nullopt, QStringLiteral("DELAY AND CHAMBER"),
            { { QStringLiteral("TIME"), 1 }, { QString(), 2 }, { QStringLiteral("DECAY"), 8 } } } },
        { QStringLiteral("CR/R"),
          { QRectF(145.5, 26, 192, 48.5), S::vfd, std::nullopt, QStringLiteral("CHORUS AND CHAMBER"),
            { { QStringLiteral("SPEED"), 1 }, { QStringLiteral("DECAY"), 8 } } } },
        { QStringLiteral("PLAT"),
          { QRectF(148, 40, 197, 52), S::vfd, std::nullopt, std::nullopt,
            { { QStringLiteral("PRE DELAY"), 1 }, { QStringLiteral("DECAY"), 2 } } } },
        { QStringLiteral("PIT"),
          { QRectF(180, 51, 252, 33), S::vfd, std::nullopt, QStringLiteral("STEREO PITCH"),
            { { QStringLiteral("SEMI"), 1 }, { QStringLiteral("CENT"), 2 } } } },
    };
    return windows;
}

const QHash<QString, QHash<int, QString>>& ArtWindow::captions()
{
    static const QHash<QString, QHash<int, QString>> captions {
        { QStringLiteral("MODD"),
          { { 1, QStringLiteral("DELAY TIME") }, { 7, QStringLiteral("MOD RATE") }, { 10, QStringLiteral("REV DECAY") } } },
    };
    return captions;
}

const QHash<QString, int>& ArtWindow::extraReadout()
{
    static const QHash<QString, int> extra { { QStringLiteral("D/CR"), 12 } };
    return extra;
}

const QHash<QString, QString>& ArtWindow::modeTitle()
{
    static const QHash<QString, QString> titles { { QStringLiteral("mode"), QStringLiteral("CROSS FEED MODE") } };
    return titles;
}

const QHash<QString, QString>& ArtWindow::modeWord()
{
    static const QHash<QString, QString> words {
        { QStringLiteral("ST"), QStringLiteral("STEREO") },
        { QStringLiteral("X"), QStringLiteral("CROSS") },
        { QStringLiteral("M"), QStringLiteral("MONO") },
    };
    return words;
}
