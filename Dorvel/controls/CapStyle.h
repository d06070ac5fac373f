#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// The look of the fader caps, one choice for every fader of the program
// (the user default "capStyle"). "xtouch" is drawn in code; the other looks
// are pictures stretched to the cap's frame. Each look has its proportions
// and the place of its grip line, the line that marks the fader position.
class CapStyle {
public:
    enum Value { xtouch, chrome, b6, a28, x32, black, analog, metal };

    // Proportions of a look: only the ratio w / h matters; the grip line
    // runs from lineTop to lineBottom, as fractions of the cap's height.
    struct Meta {
        double w = 120;
        double h = 240;
        double lineTop = 0.49;
        double lineBottom = 0.52;
        friend bool operator==(const Meta&, const Meta&) = default;
    };

    constexpr CapStyle(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }

    // All eight looks, in menu order.
    static const std::vector<CapStyle>& allCases();
    // Exactly the eight raw values; none for anything else.
    static std::optional<CapStyle> fromRaw(const QString& raw);
    // The chosen look (observed read of "capStyle"); a value that names no
    // look means xtouch.
    static CapStyle current();

    QString raw() const;
    // xtouch: 144 × 240 with the line at 0.49…0.51; other looks: their
    // entry in the cap metrics table, else 120 × 240 at 0.49…0.52.
    Meta meta() const;
    // The picture of a look other than xtouch: the bundled artwork
    // ":/dorvel/controls/cap-<raw>.png" when there is one, else a picture
    // drawn here. Made once per look and kept; null for xtouch.
    QImage image() const;

    // The cap metrics table ":/dorvel/controls/caps.json", read once: raw
    // value to w, h, lineTop, lineBottom. Empty when the resource is
    // missing or broken.
    static const QHash<QString, Meta>& metas();
    // The table in a document; empty unless every entry has all four numbers.
    static QHash<QString, Meta> parseMetas(const QByteArray& json);

    friend constexpr bool operator==(CapStyle a, CapStyle b) { return a.value_ == b.value_; }

private:
    Value value_;
};
