/*
 * Builds the default bindings and converts layouts to and from JSON. Reading descends from
 * fromJson through readLayer and readKnob to readBinding, with readList walking the arrays and one
 * decoder passed all the way down. The first missing or unsuitable value makes a reader return
 * false, which travels up until fromJson returns no layout. List lengths are not checked on the
 * way, so a decoded layout needs isValid before code relies on its shape.
 */
#include "surface/XTouchLayout.h"

#include "console/Human.h"
#include "presets/PresetJson.h"

#include <QJsonArray>

namespace {

QString bankTarget(int n) { return QStringLiteral("bank:") + QString::number(n); }

// Controls not assigned here keep the none action of a default XTouchBinding, for example buttons
// 32 and 35-38 and the pushes of encoders 8-14. Layer 0 works mostly on the bank strips, any other
// layer number on the selected strip's EQ and dynamics.
XTouchLayer defaultLayer(int layer)
{
    using A = XTouchAction;
    const QString selected = QStringLiteral("selected");
    XTouchLayer out;
    // Both lists get their full size up front, because the code below assigns by index instead of
    // appending.
    out.knobs = QList<XTouchKnob>(XTouchLayout::knobCount);
    out.buttons = QList<XTouchBinding>(XTouchLayout::buttonCount);
    for (int k = 0; k < 8; ++k) {
        auto& knob = out.knobs[k];
        if (layer == 0) {
            knob.turn = XTouchBinding::make(A::pan, bankTarget(k));
            knob.push = XTouchBinding::make(A::centerPan, bankTarget(k));
        } else {
            // Frequency and gain of EQ bands 1-4, in pairs.
            knob.turn = XTouchBinding::make(k % 2 == 0 ? A::eqFrequency : A::eqGain, selected, k / 2);
        }
    }
    for (int k = 8; k < 14; ++k) {
        // Layer 0 spreads send positions 0-5 over encoders 8-13. The other layer has only four
        // bands to place, on 8-11, which leaves 12 and 13 for the block below.
        if (layer == 0)
            out.knobs[k].turn = XTouchBinding::make(A::send, selected, k - 8);
        else if (k < 12)
            out.knobs[k].turn = XTouchBinding::make(A::eqQ, selected, k - 8);
    }
    if (layer == 1) {
        out.knobs[12].turn = XTouchBinding::make(A::lowCut, selected);
        out.knobs[13].turn = XTouchBinding::make(A::compressorThreshold, selected);
    }
    out.knobs[14].turn = XTouchBinding::make(A::bank, selected);
    out.knobs[15].turn = XTouchBinding::make(A::page, selected);
    out.knobs[15].push = XTouchBinding::make(A::nextPage, selected);

    // Rows three and four both select the bank strips.
    for (int b = 0; b < 8; ++b) {
        out.buttons[b] = XTouchBinding::make(A::solo, bankTarget(b));
        out.buttons[8 + b] = XTouchBinding::make(A::mute, bankTarget(b));
        out.buttons[16 + b] = XTouchBinding::make(A::select, bankTarget(b));
        out.buttons[24 + b] = XTouchBinding::make(A::select, bankTarget(b));
    }
    out.buttons[33] = XTouchBinding::make(A::previousPage, selected);
    out.buttons[34] = XTouchBinding::make(A::nextPage, selected);
    return out;
}

QJsonObject bindingJson(const XTouchBinding& b)
{
    // The cast to qint64 matters where int64_t is long: QJsonValue has no constructor for long,
    // and the choice among its numeric ones would be ambiguous.
    return {{QStringLiteral("action"), b.action.rawValue()},
            {QStringLiteral("target"), b.target},
            {QStringLiteral("index"), qint64(b.index)},
            {QStringLiteral("fine"), b.fine}};
}

// The target is written straight into out, so after a failure out may be half changed and must be
// discarded. An action text that fromRaw does not know fails the binding instead of falling back
// to none.
bool readBinding(PresetJson::Decoder& d, const QJsonValue& v, XTouchBinding& out)
{
    QJsonObject o;
    QString action;
    qint64 index = 0;
    // An optional distinguishes an absent key from false; the final !fine test then makes absence
    // a failure.
    std::optional<bool> fine;
    if (!d.object(v, o) || !d.string(o, QStringLiteral("action"), action)
        || !d.string(o, QStringLiteral("target"), out.target) || !d.integer(o, QStringLiteral("index"), index)
        || !d.optBool(o, QStringLiteral("fine"), fine) || !fine)
        return false;
    const auto a = XTouchAction::fromRaw(action);
    if (!a)
        return false;
    out.action = *a;
    out.index = index;
    out.fine = *fine;
    return true;
}

bool readKnob(PresetJson::Decoder& d, const QJsonValue& v, XTouchKnob& out)
{
    QJsonObject o;
    QJsonValue turn;
    QJsonValue push;
    QString encoding;
    if (!d.object(v, o) || !d.member(o, QStringLiteral("turn"), turn) || !readBinding(d, turn, out.turn)
        || !d.member(o, QStringLiteral("push"), push) || !readBinding(d, push, out.push)
        || !d.string(o, QStringLiteral("encoding"), encoding))
        return false;
    // An unknown encoding text rejects the knob, and with it the whole layout.
    const auto e = XTouchEncoding::fromRaw(encoding);
    if (!e)
        return false;
    out.encoding = *e;
    return true;
}

// Serves layers, knobs and buttons alike; the element reader is passed as a function pointer. Any
// array length is accepted, including an empty one, and one bad element fails the whole list,
// leaving the earlier elements in out.
template <class T>
bool readList(PresetJson::Decoder& d, const QJsonObject& o, const QString& key, QList<T>& out,
              bool (*read)(PresetJson::Decoder&, const QJsonValue&, T&))
{
    QJsonValue v;
    QJsonArray a;
    if (!d.member(o, key, v) || !d.array(v, a))
        return false;
    out.clear();
    out.reserve(a.size());
    for (const auto& item : a) {
        T t;
        if (!read(d, item, t))
            return false;
        out.append(std::move(t));
    }
    return true;
}

bool readLayer(PresetJson::Decoder& d, const QJsonValue& v, XTouchLayer& out)
{
    QJsonObject o;
    return d.object(v, o) && readList(d, o, QStringLiteral("knobs"), out.knobs, &readKnob)
        && readList(d, o, QStringLiteral("buttons"), out.buttons, &readBinding);
}

// Accepts ASCII digits only, unlike QChar::isDigit, which also accepts decimal digits of other
// scripts.
bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString XTouchLayout::defaultName() { return QStringLiteral("기본 공연 배치"); }

XTouchLayout::XTouchLayout(const QString& layoutName)
    : id(QUuid::createUuid()), name(layoutName), layers{defaultLayer(0), defaultLayer(1)}
{
}

// Code that reaches layers, knobs or buttons by fixed index needs this to be true first, since a
// default-constructed layout has no layers at all.
bool XTouchLayout::isValid() const
{
    if (layers.size() != 2)
        return false;
    for (const auto& layer : layers)
        if (layer.knobs.size() != knobCount || layer.buttons.size() != buttonCount)
            return false;
    return true;
}

// The name is written in full; its length limit applies only in fromJson.
QJsonObject XTouchLayout::toJson() const
{
    QJsonArray layerArray;
    for (const auto& layer : layers) {
        QJsonArray knobs;
        for (const auto& k : layer.knobs)
            knobs.append(QJsonObject{{QStringLiteral("turn"), bindingJson(k.turn)},
                                     {QStringLiteral("push"), bindingJson(k.push)},
                                     {QStringLiteral("encoding"), k.encoding.rawValue()}});
        QJsonArray buttons;
        for (const auto& b : layer.buttons)
            buttons.append(bindingJson(b));
        layerArray.append(QJsonObject{{QStringLiteral("knobs"), knobs}, {QStringLiteral("buttons"), buttons}});
    }
    return {{QStringLiteral("id"), xtouchUuidText(id)},
            {QStringLiteral("name"), name},
            {QStringLiteral("layers"), layerArray}};
}

// The name's size counts UTF-16 units, and a character takes at least one, so a name of up to 64
// units cannot exceed the limit and skips the cut. A longer one is first bounded to 64 * 16 = 1024
// units.
std::optional<XTouchLayout> XTouchLayout::fromJson(const QJsonValue& value)
{
    PresetJson::Decoder d;
    QJsonObject o;
    QJsonValue idValue;
    XTouchLayout out;
    if (!d.object(value, o) || !d.member(o, QStringLiteral("id"), idValue)
        || !d.string(o, QStringLiteral("name"), out.name)
        || !readList(d, o, QStringLiteral("layers"), out.layers, &readLayer))
        return std::nullopt;
    const auto id = xtouchUuid(idValue);
    if (!id)
        return std::nullopt;
    out.id = *id;
    // Cut in whole characters; the text handed to the cut is bounded first,
    // so a huge name costs no more than a long one.
    if (out.name.size() > maximumNameLength)
        out.name = Human::leftGraphemes(out.name.left(qsizetype(maximumNameLength) * 16), maximumNameLength);
    return out;
}

// The form is checked by hand because QUuid::fromString also accepts braces and reports bad text
// as a null id rather than an error. Testing the length first keeps the indexing in the loop
// within the string.
std::optional<QUuid> xtouchUuid(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString s = value.toString();
    if (s.size() != 36)
        return std::nullopt;
    for (int i = 0; i < 36; ++i) {
        // The hyphens separate groups of 8, 4, 4, 4 and 12 digits, hence these positions.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? s[i] != u'-' : !isHex(s[i]))
            return std::nullopt;
    }
    return QUuid::fromString(s);
}

// QUuid writes lower-case digits, hence the conversion; xtouchUuid reads the result back to the
// same id.
QString xtouchUuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
