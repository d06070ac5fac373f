#include "account/TokenStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace {

// Runs one keychain job to its end or to the time limit; `onSuccess` sees
// the job only when it finished without error in time. The job deletes
// itself once finished, also when we stopped waiting for it (the
// connection dies with the local loop, so a late answer touches nothing).
bool runKeychainJob(QKeychain::Job* job, std::chrono::milliseconds limit,
                    const std::function<void(QKeychain::Job*)>& onSuccess = {})
{
    job->setAutoDelete(true);
    bool finished = false;
    bool ok = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        finished = true;
        ok = j->error() == QKeychain::NoError;
        if (ok && onSuccess)
            onSuccess(j);
        loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && ok;
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service, QString account, std::chrono::milliseconds timeLimit)
    : service_(std::move(service)), account_(std::move(account)), timeLimit_(timeLimit)
{
}

std::optional<QString> KeychainTokenStore::read()
{
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(account_);
    job->setInsecureFallback(false);
    std::optional<QString> token;
    const bool ok = runKeychainJob(job, timeLimit_, [&token](QKeychain::Job* j) {
        token = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
    });
    if (!ok)
        return std::nullopt;
    if (token && token->isEmpty())
        return std::nullopt;
    return token;
}

void KeychainTokenStore::save(const QString& token)
{
    remove();
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(account_);
    job->setInsecureFallback(false); // a token never lands in a plain file
    job->setTextData(token);
    runKeychainJob(job, timeLimit_);
}

void KeychainTokenStore::remove()
{
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(account_);
    job->setInsecureFallback(false);
    runKeychainJob(job, timeLimit_);
}
