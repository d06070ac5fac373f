#pragma once
// How the Qt types tests compare print in a failure line and in gtest's
// listing of a parameterised case: by what they mean ("1280x800",
// "(3, 4)"), never as the bytes gtest falls back on. Every test file is
// compiled with this header first (tests/CMakeLists.txt), so every file
// prints a type alike; a printer only some files saw would make the one
// the linker keeps depend on which files were built together.
#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(texts[i], os);
    }
    *os << '}';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.left(2000).toStdString() << (bytes.size() > 2000 ? "\"…" : "\"");
}

inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }
inline void PrintTo(const QSizeF& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << 'x' << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << r.width() << 'x' << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
