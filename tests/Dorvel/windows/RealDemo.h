#pragma once

#include "RealWindow.h"

#include "l10n/L10n.h"

#include <QApplication>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class DorvelApp;
struct AppHooks;
class MainWindow;
class MixerModel;

// One demo console in one window size and language, as a test's case;
// named "XR18_1280_en".
struct DemoCase {
    const char* model;
    QSize size;
    AppLanguage language;
};
inline std::string demoCaseName(const DemoCase& c)
{
    return std::string(c.model) + "_" + std::to_string(c.size.width())
        + (c.language == AppLanguage::english ? "_en" : "_ko");
}
inline void PrintTo(const DemoCase& c, std::ostream* os)
{
    *os << demoCaseName(c);
}

// The program on one of its demo consoles, its main window shown on the
// test's X server at a given size and language.
class RealDemo {
public:
    // `adjust`, when given, changes the program's hooks before it is made.
    explicit RealDemo(const std::function<void(AppHooks&)>& adjust = nullptr);
    ~RealDemo();
    RealDemo(const RealDemo&) = delete;
    RealDemo& operator=(const RealDemo&) = delete;

    // Starts the demo of `model` ("XR18", "X32"), shows the window at
    // `size` and waits until it is exposed and the console synced.
    bool start(const QString& model, QSize size, AppLanguage language);
    bool start(const DemoCase& c) { return start(QString::fromLatin1(c.model), c.size, c.language); }
    // Opens the program on its start screen (no console yet), the window
    // at `size`, as a user first meets it.
    bool launch(QSize size, AppLanguage language);
    // Resizes the window through the window system and waits for the
    // new size to arrive.
    bool resize(QSize size);

    DorvelApp& app() const { return *app_; }
    MixerModel& model() const;
    MainWindow& main() const;
    // What the screen shows of the window now, popups and boxes over it
    // included.
    QImage shot() const;

    // The first visible widget of type T in the main window that `wanted`
    // accepts.
    template<class T> T* find(const std::function<bool(T*)>& wanted = nullptr) const
    {
        for (T* w : findAll<T>()) {
            if (!wanted || wanted(w))
                return w;
        }
        return nullptr;
    }
    template<class T> QList<T*> findAll() const;

private:
    // The window at the screen's corner at `size`, active and settled.
    bool place(QSize size);
    QWidget* root() const;

    QTemporaryDir dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<DorvelApp> app_;
};

// Shown widgets of type T anywhere, also those a scaled page draws through
// its scene (they are not children of the main window).
template<class T> QList<T*> shownAll()
{
    QList<T*> out;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            out << t;
    }
    return out;
}

template<class T> QList<T*> RealDemo::findAll() const
{
    QList<T*> out;
    for (T* w : root()->findChildren<T*>()) {
        if (w->isVisible())
            out << w;
    }
    return out;
}
