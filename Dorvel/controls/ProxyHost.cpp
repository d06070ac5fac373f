#include "controls/ProxyHost.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QWidget>

void ProxyHost::host(QWidget* content, QWidget* viewport, QGraphicsScene* scene, QGraphicsProxyWidget*& proxy,
                     bool direct)
{
    if (direct) {
        if (proxy) {
            proxy->setWidget(nullptr);
            delete proxy;
            proxy = nullptr;
        }
        content->setParent(viewport);
        content->move(0, 0);
        content->show();
    } else {
        content->hide();
        content->setParent(nullptr);
        proxy = scene->addWidget(content);
        proxy->setPos(0, 0);
        // Taken off the viewport, the content was hidden; the proxy shows it again.
        proxy->show();
    }
}
