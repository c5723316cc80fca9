/*
 * Prints Qt values in failed assertions through PrintTo overloads, which must stay in the global
 * namespace, where the Qt types live, for GoogleTest's argument-dependent lookup to find them.
 */
#pragma once

// Readable GoogleTest output for the Qt values of chart tests.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Two texts a and b print as [a|b], an empty list as [].
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join("|").toStdString() << ']';
}

inline void PrintTo(const QPointF& p, std::ostream* out)
{
    *out << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const QSizeF& s, std::ostream* out)
{
    *out << s.width() << " x " << s.height();
}

inline void PrintTo(const QRectF& r, std::ostream* out)
{
    *out << '(' << r.left() << ", " << r.top() << ", " << r.width() << " x " << r.height() << ')';
}

// Alpha comes first: opaque red prints as #ffff0000.
inline void PrintTo(const QColor& c, std::ostream* out)
{
    *out << c.name(QColor::HexArgb).toStdString();
}
