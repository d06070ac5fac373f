#pragma once

#include "RackArtMaker.h"

#include "rack/RackResources.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Points the rack lookups at a fresh folder of drawn resources for one test
// and back at the application's afterwards.
class RackFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        RackResources::setRoot(root);
    }
    void TearDown() override { RackResources::setRoot(QString()); }

    // Writes a file under the root (folders made as needed).
    void put(const QString& relative, const QByteArray& data) { ASSERT_TRUE(RackArtMaker::writeBytes(root + u'/' + relative, data)); }
    void putImage(const QString& relative, const QImage& image, const char* format = "PNG")
    {
        ASSERT_TRUE(RackArtMaker::writeImage(root + u'/' + relative, image, format));
    }
    // Forgets every cache as a new run would, on the same folder.
    void restart() { RackResources::setRoot(root); }

    QTemporaryDir dir;
    QString root;
};
