/*
 * Turns raw recorder values into display text, with a fixed result for values that cannot be used.
 */
#include "utility/USBRecorder.h"

QString USBRecorder::time(const std::optional<OSC::Arg>& value)
{
    const std::optional<int64_t> n = value ? value->asInt() : std::nullopt;
    if (!n || *n < 0)
        return QStringLiteral("–:––");
    const int64_t s = *n;
    const auto two = [](int64_t k) { return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')); };
    if (s < 3600)
        return QString::number(s / 60) + QLatin1Char(':') + two(s % 60);
    // Traced for 3725: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5, giving "1:02:05".
    return QString::number(s / 3600) + QLatin1Char(':') + two((s / 60) % 60) + QLatin1Char(':') + two(s % 60);
}

QString USBRecorder::fileName(const std::optional<OSC::Arg>& value)
{
    if (!value || !value->isString())
        return QString();
    // Empty parts are skipped, so "/REC/" gives REC and "/" gives nothing.
    const QStringList pieces = value->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}
