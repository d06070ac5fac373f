/*
 * Holds a request back while changed sign-in files leave the account in doubt, and settles the
 * account from turns that complete. A wait number ties each account read to its request, so a late
 * answer is dropped. A count of completed turns tells a failed status check whether one finished
 * meanwhile.
 */
#include "assistant/engines/AccountWait.h"

#include "assistant/AIAssistant.h"
#include "assistant/engines/FileStamp.h"
#include "l10n/L10n.h"

void SignInFiles::note()
{
    seen_ = FileStamp::of(paths_());
}

bool SignInFiles::changed() const
{
    return seen_ && FileStamp::of(paths_()) != *seen_;
}

AccountWait::AccountWait(Steps steps)
    : steps_(std::move(steps))
    , files_(steps_.files)
{
}

void AccountWait::request(AIAssistant* ai, const Read& read, std::function<void()> start,
                          std::function<QString(const AIAccount&)> refused)
{
    if (!files_.changed()) {
        start();
        return;
    }
    // Request 1 waits, a cancel moves the number to 2, and the read's answer for 1 then fails the
    // test below.
    const int wait = ++wait_;
    waiting_ = true;
    ai->setRunning(true);
    const QPointer<AIAssistant> guard(ai);
    read([this, wait, guard, start = std::move(start), refused = std::move(refused)] {
        if (wait != wait_ || !waiting_)
            return;
        waiting_ = false;
        if (!guard)
            return;
        const AIAccount now = steps_.account();
        if (now.state == AIAccount::State::signedIn) {
            start();
            // When no child came of the start, the running state set before the read has to be
            // taken back here.
            if (!steps_.started())
                guard->setRunning(false);
            return;
        }
        guard->setRunning(false);
        // The request stays, to be sent again once signed in.
        guard->turnFailed(refused(now));
    });
}

bool AccountWait::cancel()
{
    const bool was = waiting_;
    waiting_ = false;
    ++wait_;
    return was;
}

void AccountWait::checkFailed(int begun, std::chrono::milliseconds limit)
{
    const AIAccount account = steps_.account();
    if (account.state == AIAccount::State::signingIn)
        return;
    // Begun at 4 and now 5: a turn completed during the check.
    if (turnsDone_ != begun) {
        if (account.state != AIAccount::State::signedIn)
            steps_.setAccount(AIAccount { AIAccount::State::signedIn, {}, {}, {}, {} });
        return;
    }
    // Nothing is known of the sign-in; the tool itself may well work, so a
    // request may be sent, and the row says it was the check that failed.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    AIAccount failed { AIAccount::State::checking, {}, {},
                       L10n::text(TranslationText { QStringLiteral("로그인 상태 확인이 {0}초 안에 끝나지 않음"),
                                                    { QString::number(seconds) } }),
                       {} };
    // turnWorked looks for this mark, so the next completed turn replaces the failed account with
    // a signed-in one.
    failed.startFailed = true;
    steps_.setAccount(std::move(failed));
}

void AccountWait::turnWorked()
{
    ++turnsDone_;
    if (steps_.account().startFailed)
        steps_.setAccount(AIAccount { AIAccount::State::signedIn, {}, {}, {}, {} });
}
