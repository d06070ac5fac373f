/*
 * Loads small part pictures by name, cutting out one frame when the name has a selector after "@".
 * image() tries the cache, then finds and decodes the file, lets partFrame() cut it and stores the
 * result under the full name.
 */
#include "rack/FXPart.h"

#include "rack/RackResources.h"

#include <QStringList>

namespace {

QHash<QString, QImage>& partCache()
{
    static int generation = -1;
    static QHash<QString, QImage> cache;
    if (generation != RackResources::generation()) {
        generation = RackResources::generation();
        cache.clear();
    }
    return cache;
}

// The frame a selector names, or the whole picture when it names none.
QImage partFrame(const QImage& picture, QString selector)
{
    bool horizontal = false;
    while (selector.startsWith(u'h')) {
        horizontal = true;
        selector.remove(0, 1);
    }
    QList<int64_t> numbers;
    for (const QString& piece : selector.split(u'/', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong n = piece.toLongLong(&ok);
        if (ok)
            numbers << n;
    }
    // Anything but two numbers with a count of at least 1 means the whole picture; this also keeps
    // the divisions below from dividing by zero.
    if (numbers.size() != 2 || numbers[1] < 1)
        return picture;
    const int64_t i = numbers[0];
    const int64_t n = numbers[1];
    QRect rect;
    if (horizontal) {
        // Whole pixels only: 100 wide in 3 frames gives 33 each, frame 1 starts at 33 and the last
        // column goes unused.
        const int64_t fw = picture.width() / n;
        rect = QRect(int(fw * i), 0, int(fw), picture.height());
    } else {
        const int64_t fh = picture.height() / n;
        rect = QRect(0, int(fh * i), picture.width(), int(fh));
    }
    const QImage frame = RackResources::cut(picture, rect);
    return frame.isNull() ? picture : frame;
}

} // namespace

namespace FXPart {

QImage image(const QString& name)
{
    QHash<QString, QImage>& cache = partCache();
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    const QStringList pieces = name.split(u'@', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    const std::optional<QString> file = RackResources::path(QStringLiteral("fxparts"), pieces[0], QStringLiteral("png"));
    if (!file)
        return {};
    QImage picture = RackResources::decode(*file);
    if (picture.isNull())
        return {};
    if (pieces.size() == 2)
        picture = partFrame(picture, pieces[1]);
    // Reached only with a usable picture, so failures are tried again.
    cache.insert(name, picture);
    return picture;
}

QStringList cachedNames()
{
    QStringList names = partCache().keys();
    // QHash keeps no order, so sorting makes the result repeatable.
    names.sort();
    return names;
}

} // namespace FXPart
