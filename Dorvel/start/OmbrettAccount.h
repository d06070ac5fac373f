#pragma once

// A narrow stand-in for the maker's account client until it is built: always
// signed out, with a preset store that is bound to nobody, so the user's own
// presets are refused with the store's sign-in error rather than written to
// a local file.

#include <QObject>

#include <memory>
#include <optional>

class AccountPresetStore;

class OmbrettAccount : public QObject {
    Q_OBJECT
public:
    static OmbrettAccount& shared();
    ~OmbrettAccount() override;

    AccountPresetStore& presets() const { return *presets_; }
    std::optional<qint64> accountId() const { return std::nullopt; }

private:
    OmbrettAccount();
    std::unique_ptr<AccountPresetStore> presets_;
};
