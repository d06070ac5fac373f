#pragma once

#include "Dorvel/model/FakeLinkPort.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"
#include "runtime/Clock.h"
#include "start/StartCard.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The connection card over a model on a driven clock and a fake link that
// counts sweeps, with user defaults in a temporary folder, in Korean. The
// link starts off, as it is when the start screen first shows.
class StartCardFixture : public ::testing::Test {
protected:
    using Status = MixerModel::Status;

    void SetUp() override
    {
        L10n::setLanguage(AppLanguage::korean);
        settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        auto port = std::make_unique<FakeLinkPort>(&log);
        MixerModel::Options o;
        o.clock = &clock;
        o.link = std::move(port);
        o.timers = false;
        o.settings = settings.get();
        m = std::make_unique<MixerModel>(std::move(o));
    }
    void TearDown() override
    {
        delete card;
        card = nullptr;
        m.reset();
    }

    // A card with no back action unless asked, on this computer's networks
    // as the test gives them.
    StartCard* make(bool withBack = true)
    {
        card = new StartCard(
            *m, [this] { ++closes; }, withBack ? std::function<void()>([this] { ++backs; }) : std::function<void()>());
        card->setWallClock([this] { return wall; });
        card->setInterfaces([this] { return named; }, [this] { return masks; });
        return card;
    }
    void showCard()
    {
        card->show();
        QApplication::processEvents();
    }
    void to(Status s, std::optional<MixerInfo> info = std::nullopt) { m->handleStatus(s, info); }
    static MixerInfo console(const char* ip, uint16_t port, const char* name, const char* model = "XR18")
    {
        return MixerInfo { QString::fromLatin1(ip), port, QString::fromUtf8(name), QString::fromLatin1(model),
                           QStringLiteral("1.19") };
    }
    // Korean source text as the translation layer shows it.
    static QString shown(const char* source) { return L10n::readable(QString::fromUtf8(source)); }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    ManualClock clock { 1000.0 };
    FakeLinkPort::Log log;
    std::unique_ptr<MixerModel> m;
    StartCard* card = nullptr;
    int closes = 0;
    int backs = 0;
    int64_t wall = 1000; // not a multiple of 3
    std::vector<UDPSocket::NamedAddress> named;
    std::vector<UDPSocket::AddressMask> masks;
};
