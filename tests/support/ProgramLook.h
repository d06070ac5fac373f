#pragma once

#include "shell/DorvelApp.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QStyle>

// For pictures of a view as the program shows it: Qt's own controls in the
// program's style and dark palette while this lives; the test's look after.
class ProgramLook {
public:
    ProgramLook()
        : palette_(QApplication::palette())
        , style_(QApplication::style() ? QApplication::style()->name() : QString())
    {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(DorvelApp::darkPalette());
    }
    ~ProgramLook()
    {
        if (!style_.isEmpty())
            QApplication::setStyle(style_);
        QApplication::setPalette(palette_);
    }
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;

private:
    QPalette palette_;
    QString style_;
};
