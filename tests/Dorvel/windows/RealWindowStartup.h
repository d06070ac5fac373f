#pragma once
// The start screen in a real window, in the language a case's look names.

#include "RealWindow.h"

#include "Dorvel/start/StartupFixture.h"

#include "l10n/L10n.h"

#include <QSize>

#include <gtest/gtest.h>

#include <string>

// A window size and the language it opens in.
struct Look {
    QSize size;
    AppLanguage language;
};

inline std::string lookName(const Look& l)
{
    return std::to_string(l.size.width()) + (l.language == AppLanguage::english ? "_en" : "_ko");
}
inline void PrintTo(const Look& l, std::ostream* os)
{
    *os << lookName(l);
}

// The two looks these tests run in: Korean at 1280 x 800, English at 1600 x 980.
inline auto looks()
{
    return ::testing::Values(Look { { 1280, 800 }, AppLanguage::korean }, Look { { 1600, 980 }, AppLanguage::english });
}

template <class Look>
class RealWindowStartup : public StartupFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        RealWindow::requireX();
        if (IsSkipped() || HasFatalFailure())
            return;
        StartupFixture::SetUp();
        L10n::setLanguage(this->GetParam().language);
    }
    void TearDown() override
    {
        if (m)
            StartupFixture::TearDown();
        L10n::setLanguage(AppLanguage::korean);
    }
};
