/*
 * Provides one account object for the process, whose preset store gets a sign-in error for each
 * request it sends.
 */
#include "start/OmbrettAccount.h"

#include "presets/AccountPresetStore.h"

namespace {

// Nothing to talk to while signed out: every exchange fails at once.
class OfflineAccountTransport final : public AccountTransport {
public:
    // The callback runs inside send(), before it returns.
    void send(const AccountRequest&, Callback done) override
    {
        if (done)
            done(StoreError::loginRequired);
    }
};

} // namespace

OmbrettAccount::OmbrettAccount()
    : presets_(std::make_unique<AccountPresetStore>(AccountPresetStore::temporaryFolder(),
                                                    std::make_shared<OfflineAccountTransport>()))
{
}

OmbrettAccount& OmbrettAccount::shared()
{
    // Never deleted, so it stays usable during static destruction at exit.
    static OmbrettAccount* account = new OmbrettAccount();
    return *account;
}

// Defined here because unique_ptr needs the complete AccountPresetStore type to delete it.
OmbrettAccount::~OmbrettAccount() = default;
