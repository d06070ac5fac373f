#pragma once
// The start screen in a real window, in the language a case's look names.

#include "RealWindow.h"

#include "Dorvel/start/StartupFixture.h"

#include "l10n/L10n.h"

#include <gtest/gtest.h>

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
