/*
 * Holds the one shared cache, built on first use, and the thread test that answers false without
 * an application object.
 */
#include "controls/canvas/SpriteCache.h"

#include <QCoreApplication>
#include <QThread>

SpriteCache& SpriteCache::shared()
{
    static SpriteCache sprites;
    return sprites;
}

bool SpriteCache::onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
