#include "assistant/ErrTail.h"

#include <QMutexLocker>

void ErrTail::append(const QByteArray& chunk)
{
    QMutexLocker locker(&lock_);
    data_.append(chunk);
    if (data_.size() > limit_)
        data_.remove(0, data_.size() - limit_);
}

QString ErrTail::text() const
{
    QMutexLocker locker(&lock_);
    return QString::fromUtf8(data_);
}
