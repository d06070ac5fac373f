#include "assistant/panel/AIAccountRow.h"

#include "assistant/AIShared.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIPanelLook.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "l10n/LanguageSettings.h"
#include "look/Theme.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

namespace {

// The status dot: a 7-point circle in the state's colour.
class AccountStatusDot final : public QWidget {
public:
    explicit AccountStatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(7, 7); }
    void setColour(const QColor& colour)
    {
        if (colour_ == colour)
            return;
        colour_ = colour;
        update();
    }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(QRectF(0, 0, 7, 7));
    }

private:
    QColor colour_ = Theme::faint;
};

QString accountProviderTitle(AIProvider provider)
{
    switch (provider) {
    case AIProvider::chatgpt:
        return QStringLiteral("ChatGPT");
    case AIProvider::claude:
        return QStringLiteral("Claude");
    case AIProvider::gemini:
        return QStringLiteral("Gemini");
    }
    return QString();
}

void tintLabel(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

AIAccountRow::AIAccountRow(AIAssistant& ai, std::function<void()> askLogout, QWidget* parent)
    : QWidget(parent), ai_(&ai), askLogout_(std::move(askLogout)), tracker_(this, [this] { refresh(); })
{
    openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    build();
    refresh();
    // Texts the engines made (a failure, a note) are in the language they
    // were made in: the account is read again for the new one.
    connect(&LanguageSettings::shared(), &LanguageSettings::languageChanged, this, [this] {
        refresh();
        if (ai_ && ai_->visible())
            ai_->currentEngine().refresh();
    });
}

QString AIAccountRow::accountText(const AIAccount& account)
{
    QStringList parts;
    if (account.email && !account.email->isEmpty())
        parts << *account.email;
    if (account.plan && !account.plan->isEmpty()) {
        // A sign-in by key is said in the panel's own words, in the
        // screen's language, as its failures say it; a plan ("plus",
        // "max") is shown as named.
        parts << (account.signIn() == AIAccount::SignIn::key ? L10n::text("API 키") : account.plan->toUpper());
    }
    const QString joined = parts.join(QStringLiteral(" · "));
    return joined.isEmpty() ? L10n::text("로그인됨") : joined;
}

QList<std::pair<QString, QString>> AIAccountRow::modelOptions(const std::vector<AIModelChoice>& models,
                                                              const QString& model)
{
    QList<std::pair<QString, QString>> options;
    bool present = false;
    // Engines name their own choices in Korean ("기본", "자동"); the tools'
    // model names are shown as they come.
    for (const AIModelChoice& choice : models) {
        options.append({ choice.id, L10n::displayStored(choice.title) });
        present = present || choice.id == model;
    }
    if (!present)
        options.append({ model, model.isEmpty() ? L10n::text("기본") : model });
    return options;
}

QString AIAccountRow::missingText(AIProvider provider)
{
    switch (provider) {
    case AIProvider::chatgpt:
        return L10n::text("Codex 가 이 컴퓨터에 없음");
    case AIProvider::claude:
        return L10n::text("Claude Code 가 이 컴퓨터에 없음");
    case AIProvider::gemini:
        return L10n::text("Gemini CLI 가 이 컴퓨터에 없음");
    }
    return QString();
}

void AIAccountRow::build()
{
    setFixedHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, 9, 0);
    row->setSpacing(7);
    busy_ = new AIBusyIndicator(12, this);
    row->addWidget(busy_);
    dot_ = new AccountStatusDot(this);
    row->addWidget(dot_);
    text_ = AIPanelLook::label(this, QString(), 12, QFont::Medium, Theme::text);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text_->installEventFilter(this);
    row->addWidget(text_, 1);

    retry_ = AIPanelLook::smallButton(this, QString(), false);
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->currentEngine().refresh();
    });
    row->addWidget(retry_);
    login_ = AIPanelLook::smallButton(this, QString(), true);
    connect(login_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->currentEngine().login();
    });
    row->addWidget(login_);
    browser_ = new AIIconButton(QStringLiteral("safari"), 13, Theme::text, QSize(24, 20), this);
    connect(browser_, &QAbstractButton::clicked, this, [this] {
        // Only web addresses reach the browser: a tool's sign-in address is
        // not trusted to name a local file or another program.
        const QString scheme = loginURL_.scheme().toLower();
        if (openURL && loginURL_.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
            openURL(loginURL_);
    });
    row->addWidget(browser_);
    cancel_ = AIPanelLook::smallButton(this, QString(), false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->currentEngine().cancelLogin();
    });
    row->addWidget(cancel_);

    modelMenu_ = new DorTypedSelect(
        QString(),
        std::function<QString()>([this] { return ai_ ? ai_->currentEngine().model() : QString(); }),
        std::function<void(const QString&)>([this](const QString& id) {
            if (ai_)
                ai_->currentEngine().setModel(id);
        }),
        QList<std::pair<QString, QString>> {}, this);
    modelMenu_->setFaceWidth(125);
    modelMenu_->setFaceHeight(24);
    modelMenu_->setFontSize(12);
    modelMenu_->setEnabledWhen([this] { return ai_ && !ai_->running() && !ai_->isApplying(); });
    row->addWidget(modelMenu_);

    logout_ = new AIIconButton(QStringLiteral("rectangle.portrait.and.arrow.right"), 13, Theme::dim, QSize(22, 22), this);
    connect(logout_, &QAbstractButton::clicked, this, [this] {
        if (askLogout_)
            askLogout_();
    });
    row->addWidget(logout_);
}

void AIAccountRow::refresh()
{
    if (!ai_)
        return;
    ObservationScope scope(tracker_);
    AIEngine& engine = ai_->currentEngine();
    const AIProvider provider = ai_->provider();
    const AIAccount account = engine.account();
    using S = AIAccount::State;
    // A sign-in read by a tool that has ended is not shown as known while
    // the tool starts again: the row checks, as at first.
    const S state = account.rechecking ? S::checking : account.state;

    const bool startFailed = state == S::checking && account.startFailed;
    busy_->setVisible((state == S::checking && !startFailed) || state == S::signingIn);
    dot_->setVisible(startFailed || state == S::noCLI || state == S::signedOut || state == S::signedIn || state == S::refused);
    auto* dot = static_cast<AccountStatusDot*>(dot_);
    dot->setColour(state == S::noCLI || state == S::refused || startFailed ? Theme::mute
                   : state == S::signedIn                   ? Theme::on
                                                            : Theme::faint);

    QString text;
    QColor ink = Theme::text;
    switch (state) {
    case S::checking:
        text = startFailed && account.note ? L10n::display(*account.note) : L10n::text("로그인 상태 확인 중…");
        ink = Theme::dim;
        break;
    case S::noCLI:
        text = missingText(provider);
        break;
    case S::signedOut:
        text = L10n::text("로그인 안 됨");
        ink = Theme::dim;
        break;
    case S::signingIn:
        text = account.note ? L10n::display(*account.note) : L10n::text("로그인 기다리는 중…");
        break;
    case S::signedIn:
        text = accountText(account);
        break;
    case S::refused: {
        // The guide below says which file or folder and why.
        const std::optional<ControlInfo::Problem> problem = engine.refusal();
        text = problem && (problem->message == AIShared::toolFileRefusal() || problem->message == AIShared::toolFolderRefusal())
            ? L10n::text("AI 도구가 있는 곳을 믿지 않아 실행하지 않음")
            : L10n::text("작업 폴더를 믿지 않아 시작하지 않음");
        break;
    }
    }
    tintLabel(text_, ink);
    // A refusal's tooltip names the folder, who may write it and what mends it.
    const std::optional<ControlInfo::Problem> refused = state == S::refused ? engine.refusal() : std::nullopt;
    text_->setToolTip(refused ? AIShared::problemText(*refused) : text);
    // Refreshed on every proposal while signed in (the model menu follows
    // the assistant's work): the text is measured again only when it changed.
    const Qt::TextElideMode mode = state == S::signedIn ? Qt::ElideMiddle : Qt::ElideRight;
    if (text != fullText_ || mode != elideMode_) {
        elideMode_ = mode;
        fullText_ = text;
        elide();
    }

    // Both look again: for the tool, or at a folder the user has mended.
    // A tool that did not start is started again.
    retry_->setText(state == S::refused ? L10n::text("다시 확인")
                    : startFailed       ? L10n::text("다시 시도")
                                        : L10n::text("다시 찾기"));
    retry_->setVisible(state == S::noCLI || state == S::refused || startFailed);
    login_->setText(L10n::text(QStringLiteral("{0} 로 로그인"), accountProviderTitle(provider)));
    login_->setVisible(state == S::signedOut);
    loginURL_ = account.loginURL.value_or(QUrl());
    browser_->setVisible(state == S::signingIn && account.loginURL.has_value());
    browser_->setToolTip(L10n::text("브라우저 다시 열기"));
    cancel_->setText(L10n::text("취소"));
    cancel_->setVisible(state == S::signingIn);

    const bool signedIn = state == S::signedIn;
    modelMenu_->setVisible(signedIn);
    logout_->setVisible(signedIn);
    if (signedIn) {
        // Read only when signed in, so a signed-out row does not follow
        // every proposal.
        const bool busyAI = ai_->running() || ai_->isApplying();
        QList<std::pair<QString, QString>> options = modelOptions(engine.models(), engine.model());
        if (options != shownOptions_) {
            shownOptions_ = options;
            modelMenu_->setOptions<QString>(options);
        }
        modelMenu_->setToolTip(L10n::text("모델"));
        modelMenu_->setEnabled(!busyAI);
        logout_->setToolTip(L10n::text("로그아웃"));
        logout_->setEnabled(!busyAI);
    }
}

void AIAccountRow::elide()
{
    const int width = text_->contentsRect().width();
    const int room = width > 10 ? width : 4000;
    text_->setText(QFontMetrics(text_->font()).elidedText(fullText_, elideMode_, room));
}

bool AIAccountRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::Resize)
        elide();
    return QWidget::eventFilter(watched, event);
}

void AIAccountRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 7, 7);
    p.fillPath(plate, Theme::well);
    p.setPen(QPen(Theme::edge, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
}
