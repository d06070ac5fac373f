/*
 * Explains in up to three labels how to get the current AI tool ready, or why it was refused.
 * refresh() is the tracker's callback and tries three cases in order: a refusal, a missing tool,
 * then the sign-in introduction. Kinds of refusal are told apart by comparing the problem's
 * message with what the refusal functions return, so the two must stay equal strings.
 * AIRequestInput asks needsRestart() too, which keeps its note in line with this one.
 */
#include "assistant/panel/AISignInGuide.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/AIEngines.h"
#include "assistant/AIShared.h"
#include "assistant/panel/AIPanelLook.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

AISignInGuide::AISignInGuide(AIAssistant& ai, QWidget* parent)
    : QWidget(parent), ai_(&ai), tracker_(this, [this] { refresh(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(8);
    main_ = AIPanelLook::label(this, QString(), 12.5, QFont::Normal, Theme::text);
    main_->setWordWrap(true);
    column->addWidget(main_);
    switch_ = AIPanelLook::label(this, QString(), 12, QFont::Normal, Theme::dim);
    switch_->setWordWrap(true);
    column->addWidget(switch_);
    note_ = AIPanelLook::label(this, QString(), 12, QFont::Normal, Theme::mute);
    note_->setWordWrap(true);
    column->addWidget(note_);
    column->addStretch(1);
    refresh();
}

QString AISignInGuide::introduction(AIProvider provider)
{
    switch (provider) {
    case AIProvider::chatgpt:
        return L10n::text("자기 ChatGPT 계정으로 로그인하면 여기서 믹서에 말로 시킬 수 있습니다. 로그인은 브라우저에서 하고, "
                          "로그인 정보는 Codex 가 Dorvel 전용 폴더에 보관합니다 — Dorvel은 비밀번호 · 토큰을 보지 않습니다.");
    case AIProvider::claude:
        return L10n::text("이 컴퓨터의 Claude Code 로그인을 씁니다. 로그인 단추를 누르면 터미널 창에서 claude 로그인이 열립니다 — "
                          "Dorvel은 비밀번호 · 토큰을 보지 않습니다.");
    case AIProvider::gemini:
        return L10n::text("자기 Google 계정으로 Gemini 에 로그인합니다. 로그인 단추를 누르면 터미널 창에서 Gemini CLI 가 브라우저 "
                          "로그인을 엽니다. 로그인 정보는 Gemini CLI 가 Dorvel 전용 폴더에 보관합니다 — Dorvel은 비밀번호 · "
                          "토큰을 보지 않습니다.");
    }
    // Reached only by a value outside the enumerators. Without a default label, a compiler can
    // warn when a new provider has no case above.
    return QString();
}

namespace {

bool toolPlace(const ControlInfo::Problem& problem)
{
    return problem.message == AIShared::toolFileRefusal() || problem.message == AIShared::toolFolderRefusal();
}

} // namespace

// True only when every other way out is ruled out: a problem with mendedInPlace set gives false at
// once, and one about a foreign file or the tool's place gives false by its message.
bool AISignInGuide::needsRestart(const ControlInfo::Problem& problem)
{
    // A file moved away, or a tool installed elsewhere, is looked at again
    // on the button, as is a folder mended where it is.
    return !problem.mendedInPlace && problem.message != AIEngines::foreignFileRefusal() && !toolPlace(problem);
}

QString AISignInGuide::refusalNote(const ControlInfo::Problem& problem)
{
    if (problem.message == AIEngines::foreignFileRefusal())
        return L10n::text("AI 도구의 폴더에는 Dorvel 이 쓴 파일만 둡니다. 위 파일을 다른 곳으로 옮긴 뒤 다시 확인을 누르세요.");
    if (toolPlace(problem))
        return L10n::text("AI 도구는 이 사용자나 root 만 바꿀 수 있는 파일과 폴더에 있을 때만 실행합니다. 위 경로를 "
                          "고치거나 도구를 그런 폴더에 설치한 뒤 다시 확인을 누르세요.");
    // A variable set in a shell reaches only what starts after it.
    if (needsRestart(problem))
        return L10n::text("AI 도구는 이 사용자만 쓸 수 있는 폴더에서만 시작합니다. 이 Dorvel 은 제어 폴더를 바꿀 수 없으니, 위처럼 "
                          "DORVEL_CONTROL_DIR 를 지정한 셸에서 Dorvel 과 AI 도구를 다시 시작하세요.");
    // Left for problems with mendedInPlace set, where the folder can be put right while Dorvel
    // keeps running.
    return L10n::text("AI 도구는 이 사용자만 쓸 수 있는 폴더에서만 시작합니다. 제어 폴더(DORVEL_CONTROL_DIR)를 "
                      "확인한 뒤 다시 확인을 누르세요.");
}

void AISignInGuide::refresh()
{
    if (!ai_)
        return;
    ObservationScope scope(tracker_);
    AIEngine& engine = ai_->currentEngine();
    const AIProvider provider = ai_->provider();
    const AIAccount account = engine.account();
    const bool missing = account.state == AIAccount::State::noCLI;
    // Both are needed: a problem without the refused state goes on to the texts below.
    if (const std::optional<ControlInfo::Problem> problem = engine.refusal();
        problem && account.state == AIAccount::State::refused) {
        main_->setText(AIShared::problemText(*problem));
        main_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The early return skips the code that sets switch_ and note_, so both are set here;
        // otherwise they would keep what an earlier state showed.
        switch_->setVisible(false);
        note_->setText(refusalNote(*problem));
        note_->setVisible(true);
        return;
    }
    if (missing) {
        main_->setText(L10n::text(engine.installHint()));
        main_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else {
        main_->setText(introduction(provider));
        // The label is reused, so selection turned on for a hint or a refusal has to be turned off
        // again.
        main_->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    switch_->setText(L10n::text("또는 위에서 Claude 로 바꿔 쓸 수 있습니다."));
    switch_->setVisible(missing && provider != AIProvider::claude);
    // The account's note counts only while signed out. Otherwise the label is emptied and hidden,
    // which also clears a refusal's advice.
    const bool note = account.state == AIAccount::State::signedOut && account.note.has_value();
    note_->setText(note ? L10n::display(*account.note) : QString());
    note_->setVisible(note);
}
