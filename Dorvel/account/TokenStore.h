#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Where the account's access token persists between runs. Implementations
// never fail loudly and never log the token.
class TokenStore {
public:
    virtual ~TokenStore() = default;
    // The stored token, or none.
    virtual std::optional<QString> read() = 0;
    // Stores the token in place of any earlier one.
    virtual void save(const QString& token) = 0;
    // Forgets the token.
    virtual void remove() = 0;
};

// The store of test runs and of machines without a secret service: nothing
// outlives the process.
class MemoryTokenStore final : public TokenStore {
public:
    explicit MemoryTokenStore(std::optional<QString> value = std::nullopt) : value_(std::move(value)) {}
    std::optional<QString> read() override { return value_; }
    void save(const QString& token) override { value_ = token; }
    void remove() override { value_.reset(); }

private:
    std::optional<QString> value_;
};

// The store of normal runs: one secret of the desktop's secret service
// (through QtKeychain), found by service and account. Each call waits for
// its keychain job, at most `timeLimit`; a job that fails or takes longer
// counts as no token (read) or is given up (save, remove).
class KeychainTokenStore final : public TokenStore {
public:
    static inline const QString defaultService = QStringLiteral("kr.tallowbeck.dorvel.ombrett");
    static inline const QString defaultAccount = QStringLiteral("app-token");

    explicit KeychainTokenStore(QString service = defaultService, QString account = defaultAccount,
                                std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    std::optional<QString> read() override;
    void save(const QString& token) override;
    void remove() override;

    const QString& service() const { return service_; }
    const QString& account() const { return account_; }

private:
    const QString service_;
    const QString account_;
    const std::chrono::milliseconds timeLimit_;
};
