/*
 * Supplies the fixed tables behind routing: the selectable source names, the rows pairing an
 * address with its list, the output groups and the path builders for outputs, iQ settings and user
 * routing. Larger lists are assembled from smaller ones so that shared entries keep the same
 * positions. Most tables are function-local statics handed out by reference, built once and not
 * changed later; the short lists are returned by value. An entry's position matters as much as its
 * text, so inserting one in the middle shifts the meaning of those after it.
 */
#include "x32/X32Routing.h"

#include "x32/X32Address.h"

namespace X32 {

namespace {

// Both ends are included, so 1 to 16 gives 16 entries; the width goes to padded for the number
// alone, not the prefix.
QStringList numbered(const QString& prefix, int from, int to, int width = 1)
{
    QStringList out;
    out.reserve(to - from + 1);
    for (int i = from; i <= to; ++i)
        out.append(prefix + padded(i, width));
    return out;
}

} // namespace

QStringList routingBlocks()
{
    // These strings serve both as the last address component and as the visible label, so
    // rewording one for display would also change the address.
    return { QStringLiteral("1-8"), QStringLiteral("9-16"), QStringLiteral("17-24"), QStringLiteral("25-32") };
}

QStringList userInBlocks()
{
    return { QStringLiteral("UIN1-8"), QStringLiteral("UIN9-16"), QStringLiteral("UIN17-24"),
             QStringLiteral("UIN25-32") };
}

QString routSwitch()
{
    return QStringLiteral("/config/routing/routswitch");
}

namespace {
// The first 20 sources shared by input and output blocks.
QStringList blockSources()
{
    return { "AN1-8", "AN9-16", "AN17-24", "AN25-32", "A1-8", "A9-16", "A17-24", "A25-32", "A33-40", "A41-48",
             "B1-8", "B9-16", "B17-24", "B25-32", "B33-40", "B41-48", "CARD1-8", "CARD9-16", "CARD17-24",
             "CARD25-32" };
}
} // namespace

const QStringList& routingIn()
{
    // The user inputs take positions 20 to 23 here, after the shared 20.
    static const QStringList list = blockSources() + userInBlocks();
    return list;
}

const QStringList& routingAux()
{
    static const QStringList list { "AUX1-4", "AN1-2", "AN1-4", "AN1-6", "A1-2", "A1-4", "A1-6", "B1-2",
                                    "B1-4", "B1-6", "CARD1-2", "CARD1-4", "CARD1-6", "UIN1-2", "UIN1-4",
                                    "UIN1-6" };
    return list;
}

const QStringList& routingOut()
{
    // Positions 0 to 19 agree with the input list, but the user inputs come last, at 32 to 35,
    // behind twelve output-only sources. A position above 19 therefore cannot be carried over from
    // one list to the other.
    static const QStringList list = blockSources()
        + QStringList { "OUT1-8", "OUT9-16", "P161-8", "P169-16", "AUX1-6/Mon", "AuxIN1-6/TB", "UOUT1-8",
                        "UOUT9-16", "UOUT17-24", "UOUT25-32", "UOUT33-40", "UOUT41-48" }
        + userInBlocks();
    return list;
}

const QStringList& routingXLR1()
{
    // Holds the first four channels of each eight, with 36 entries in step with routingOut:
    // position 1 is "AN9-16" there, "AN9-12" here and "AN13-16" in the XLR5 list. The three lists
    // have to be extended together.
    static const QStringList list { "AN1-4", "AN9-12", "AN17-20", "AN25-28", "A1-4", "A9-12", "A17-20",
                                    "A25-28", "A33-36", "A41-44", "B1-4", "B9-12", "B17-20", "B25-28",
                                    "B33-36", "B41-44", "CARD1-4", "CARD9-12", "CARD17-20", "CARD25-28",
                                    "OUT1-4", "OUT9-12", "P161-4", "P169-12", "AUX/CR", "AUX/TB", "UOUT1-4",
                                    "UOUT9-12", "UOUT17-20", "UOUT25-28", "UOUT33-36", "UOUT41-44", "UIN1-4",
                                    "UIN9-12", "UIN17-20", "UIN25-28" };
    return list;
}

const QStringList& routingXLR5()
{
    // The second four channels of each eight, in the same order; the two "AUX" entries at 24 and
    // 25 are the same in both lists.
    static const QStringList list { "AN5-8", "AN13-16", "AN21-24", "AN29-32", "A5-8", "A13-16", "A21-24",
                                    "A29-32", "A37-40", "A45-48", "B5-8", "B13-16", "B21-24", "B29-32",
                                    "B37-40", "B45-48", "CARD5-8", "CARD13-16", "CARD21-24", "CARD29-32",
                                    "OUT5-8", "OUT13-16", "P165-8", "P1613-16", "AUX/CR", "AUX/TB", "UOUT5-8",
                                    "UOUT13-16", "UOUT21-24", "UOUT29-32", "UOUT37-40", "UOUT45-48", "UIN5-8",
                                    "UIN13-16", "UIN21-24", "UIN29-32" };
    return list;
}

const std::vector<RoutingRow>& routingRows()
{
    // The 30 rows are five each for IN and PLAY, six for each AES50 port, four for CARD and four
    // for OUT. Their order is also the order in which routingAddresses lists them.
    static const std::vector<RoutingRow> rows = [] {
        std::vector<RoutingRow> out;
        out.reserve(30);
        const QStringList blocks = routingBlocks();
        for (const QString& section : { QStringLiteral("IN"), QStringLiteral("PLAY") }) {
            // The section name goes into the address, while this group name is only the text
            // passed along with the row.
            const QString group = section == u"IN" ? QStringLiteral("Inputs") : QStringLiteral("Play");
            const QString base = QStringLiteral("/config/routing/") + section + QLatin1Char('/');
            for (const QString& block : blocks)
                out.emplace_back(group, base + block, routingIn(), QStringLiteral("Ch ") + block);
            out.emplace_back(group, base + QStringLiteral("AUX"), routingAux(), QStringLiteral("Aux In"));
        }
        // An AES50 port carries 48 channels, so two more blocks of eight follow the four that
        // inputs and card use.
        const QStringList aesBlocks = blocks + QStringList { "33-40", "41-48" };
        for (const QString& port : { QStringLiteral("AES50A"), QStringLiteral("AES50B") }) {
            for (const QString& block : aesBlocks)
                out.emplace_back(port, QStringLiteral("/config/routing/") + port + QLatin1Char('/') + block,
                                 routingOut(), block);
        }
        for (const QString& block : blocks)
            out.emplace_back(QStringLiteral("CARD"), QStringLiteral("/config/routing/CARD/") + block,
                             routingOut(), block);
        const QStringList outs { "1-4", "5-8", "9-12", "13-16" };
        // Even positions are "1-4" and "9-12", the lower halves, and get the XLR1 list; odd ones
        // get XLR5. Reordering the blocks above would break this pairing.
        for (qsizetype i = 0; i < outs.size(); ++i)
            out.emplace_back(QStringLiteral("OUT"), QStringLiteral("/config/routing/OUT/") + outs[i],
                             i % 2 == 0 ? routingXLR1() : routingXLR5(), QStringLiteral("Out ") + outs[i]);
        return out;
    }();
    return rows;
}

bool affectsHeadamps(const QString& address)
{
    // The prefixes end in a slash so that only blocks below those sections match; the switch is a
    // single address and is compared whole. Output routing such as "/config/routing/OUT/1-4" gives
    // false, and so does "/config/userrout/out/12".
    return address.startsWith(u"/config/routing/IN/") || address.startsWith(u"/config/routing/PLAY/")
        || address == u"/config/routing/routswitch" || address.startsWith(u"/config/userrout/in/");
}

const std::vector<OutputGroup>& outputGroups()
{
    // Each entry holds the address component, the label and the number of outputs. The counts add
    // up to 42, and routingAddresses loops from 1 to each of them for a source and a tap address.
    static const std::vector<OutputGroup> groups {
        { QStringLiteral("main"), QStringLiteral("Out 1-16"), 16 },
        { QStringLiteral("aux"), QStringLiteral("Aux Out"), 6 },
        { QStringLiteral("p16"), QStringLiteral("Ultranet"), 16 },
        { QStringLiteral("aes"), QStringLiteral("AES/EBU"), 2 },
        { QStringLiteral("rec"), QStringLiteral("Rec Out"), 2 },
    };
    return groups;
}

const QStringList& outputSources()
{
    // The resulting positions are 0 to 3 for the fixed entries, buses 4 to 19, matrices 20 to 25,
    // channels 26 to 57, aux 58 to 65, effects 66 to 73, monitor 74 and 75, and talkback 76.
    static const QStringList list = [] {
        QStringList out { "OFF", "Main L", "Main R", "M/C" };
        out += numbered(QStringLiteral("MixBus "), 1, 16, 2);
        out += numbered(QStringLiteral("Matrix "), 1, 6);
        out += numbered(QStringLiteral("Ch "), 1, 32, 2);
        out += numbered(QStringLiteral("Aux "), 1, 8);
        out += QStringList { "FX 1L", "FX 1R", "FX 2L", "FX 2R", "FX 3L", "FX 3R", "FX 4L", "FX 4R",
                             "Monitor L", "Monitor R", "Talkback" };
        return out;
    }();
    return list;
}

const QStringList& outputPositions()
{
    // Apart from the final "POST", the entries come in pairs, the plain tap at an even position
    // and its "+M" form right after it.
    static const QStringList list { "IN/LC", "IN/LC+M", "<-EQ", "<-EQ+M", "EQ->", "EQ->+M", "PRE", "PRE+M", "POST" };
    return list;
}

QString outputDelayOn(int64_t output)
{
    // Only the "main" group has delay paths here. The number is not checked against its 16
    // outputs, so the caller keeps it in range.
    return QStringLiteral("/outputs/main/") + padded(output, 2) + QStringLiteral("/delay/on");
}

QString outputDelayTime(int64_t output)
{
    return QStringLiteral("/outputs/main/") + padded(output, 2) + QStringLiteral("/delay/time");
}

namespace IQ {

QStringList leaves()
{
    // The kind rules match these words under an "iQ" parent, so a leaf renamed here needs its rule
    // renamed as well.
    return { QStringLiteral("group"), QStringLiteral("speaker"), QStringLiteral("eq"), QStringLiteral("model") };
}

QString address(int64_t output, const QString& leaf)
{
    // address(12, "eq") gives "/outputs/p16/12/iQ/eq".
    return QStringLiteral("/outputs/p16/") + padded(output, 2) + QStringLiteral("/iQ/") + leaf;
}

QStringList groups()
{
    return { QStringLiteral("OFF"), QStringLiteral("A"), QStringLiteral("B") };
}

QStringList speakers()
{
    return { "none", "iQ8", "iQ10", "iQ12", "iQ15", "iQ15B", "iQ18B" };
}

QStringList eqs()
{
    return { "Linear", "Live", "Speech", "Playback", "User" };
}

const std::vector<QStringList>& models()
{
    // Indexed by position in speakers(): the empty first list belongs to "none", and each other
    // list opens with the speaker's own name. The longest have eight entries, which fits the "0"
    // to "7" choice the kind rules give for "model".
    static const std::vector<QStringList> list {
        {},
        { "iQ8", "E8", "F8+", "UPJunior", "PS8", "NuQ8-DP" },
        { "iQ10", "F10+", "UPJ-1P", "PS10-R2", "NuQ10-DP" },
        { "iQ12", "E12", "JF29NT", "ELX112P", "PRX612M", "F12+", "UPA-1P", "NuQ12-DP" },
        { "iQ15", "JF59NT", "ELX115P", "PRX615M", "F15+", "UPQ-1P", "PS15-R2", "NuQ15-DP" },
        { "iQ15B", "E15X", "S15+", "B-15DP" },
        { "iQ18B", "ELX18P", "PRX6118S", "S18+", "B-18DP" },
    };
    return list;
}

} // namespace IQ

QString userIn(int64_t n)
{
    return QStringLiteral("/config/userrout/in/") + padded(n, 2);
}

QString userOut(int64_t n)
{
    return QStringLiteral("/config/userrout/out/") + padded(n, 2);
}

const QStringList& userInSources()
{
    static const QStringList list = [] {
        // Positions run 0 for "OFF", local 1 to 32, AES50-A 33 to 80, AES50-B 81 to 128, card 129
        // to 160, aux 161 to 166 and talkback 167 and 168.
        QStringList out { QStringLiteral("OFF") };
        out += numbered(QStringLiteral("Local "), 1, 32);
        out += numbered(QStringLiteral("AES50-A "), 1, 48);
        out += numbered(QStringLiteral("AES50-B "), 1, 48);
        out += numbered(QStringLiteral("Card "), 1, 32);
        out += numbered(QStringLiteral("Aux In "), 1, 6);
        out += QStringList { "TB Internal", "TB External" };
        return out;
    }();
    return list;
}

const QStringList& userOutSources()
{
    static const QStringList list = [] {
        // Starts from a copy of the 169 input sources, so their positions stay the same. The
        // outputs follow at 169, the P16 sends at 185, aux at 201 and monitor at 207 and 208; a
        // source added to the input list moves all of these.
        QStringList out = userInSources();
        out += numbered(QStringLiteral("Out "), 1, 16);
        out += numbered(QStringLiteral("P16 "), 1, 16);
        out += numbered(QStringLiteral("AUX "), 1, 6);
        out += QStringList { "Monitor L", "Monitor R" };
        return out;
    }();
    return list;
}

} // namespace X32
