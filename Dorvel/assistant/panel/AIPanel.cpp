/*
 * Builds the assistant's side panel once and then keeps it in step with the assistant. The
 * constructor lays out the widgets in build(), mostly without text, and refresh() fills in texts,
 * visibility and switch state; refresh() is also the callback of `tracker_`, so it must stay
 * repeatable. Clicks don't change the widgets directly: they call the assistant or its current
 * engine, and the result is read back in refresh(). The log-out question follows its own path,
 * through setAskLogout() and presentLogout(), with `askLogout_` and `logoutDialog_` as its state.
 * The assistant is held by a QPointer and may go before the panel does, so later uses test it
 * first.
 */
#include "assistant/panel/AIPanel.h"

#include "model/MixerModel.h" // AIAssistant.h needs the complete type
#include "assistant/AIAssistant.h"
#include "assistant/panel/AIAccountRow.h"
#include "assistant/panel/AIChatList.h"
#include "assistant/panel/AIPanelLook.h"
#include "assistant/panel/AIQueuedRequests.h"
#include "assistant/panel/AIRequestInput.h"
#include "controls/PanelClose.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/SlideSwitch.h"
#include "controls/shared/FaceText.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/MixerModel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

AIPanel::AIPanel(AIAssistant& ai, MixerModel& model, QWidget* parent) : AIPanel(ai, model, Options {}, parent) {}

AIPanel::AIPanel(AIAssistant& ai, MixerModel& model, Options options, QWidget* parent)
    : QWidget(parent), ai_(&ai), model_(model), options_(options), tracker_(this, [this] { refresh(); })
{
    // Must come before refresh(), which uses the widgets made here without testing them for null.
    build();
    refresh();
    // The window coming back is told by the keyboard's window: a window
    // system without a window manager changes no application state, and a
    // widget inside the window hears no activation change of its own.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        // windowHandle() is null until the window has a native one, and `now` is null when the
        // focus leaves the application; testing `now` first keeps two nulls from counting as a
        // match.
        if (now && window() && now == window()->windowHandle())
            windowCameBack();
    });
}

AIPanel::~AIPanel()
{
    // The dialog is a child of the panel, so the base class would delete it anyway, but only after
    // this class's members are gone. Deleting it here ends it while they still exist.
    if (logoutDialog_)
        delete logoutDialog_.data();
}

QString AIPanel::providerTitle(AIProvider provider)
{
    switch (provider) {
    case AIProvider::chatgpt:
        return QStringLiteral("ChatGPT");
    case AIProvider::claude:
        return QStringLiteral("Claude");
    case AIProvider::gemini:
        return QStringLiteral("Gemini");
    }
    // Reached only by a value outside the listed providers; the switch has no default, so a
    // compiler can point out a provider added without a title.
    return QString();
}

QString AIPanel::logoutMessage(AIProvider provider)
{
    // The wording differs by provider because the reach differs: the Claude text announces a
    // log-out for the whole computer, the other two only for Dorvel's own sign-in.
    switch (provider) {
    case AIProvider::chatgpt:
        return L10n::text("Dorvel 전용 ChatGPT 로그인만 지웁니다 (다른 Codex · ChatGPT 앱은 그대로).");
    case AIProvider::claude:
        return L10n::text("이 컴퓨터의 Claude Code 전체(터미널의 claude 포함)에서 로그아웃됩니다.");
    case AIProvider::gemini:
        return L10n::text("Dorvel 전용 Gemini 로그인만 지웁니다 (터미널에서 쓰는 gemini 로그인은 그대로).");
    }
    return QString();
}

bool AIPanel::signedIn() const
{
    if (!ai_)
        return false;
    // A tool that could not start before its account was read takes
    // requests too: each tries to start it again, and fails where it is seen.
    const AIAccount account = ai_->currentEngine().account();
    // `checking` alone counts as not signed in; `checking` with `startFailed` set counts as signed
    // in. Both fields come from the one copy taken above, so they belong to the same reading.
    return account.state == AIAccount::State::signedIn || (account.state == AIAccount::State::checking && account.startFailed);
}

// Runs once, from the constructor: a widget takes only one layout, and a second run would make
// every child again. Here `ai_` is dereferenced without a test, since the constructor has just set
// it from a reference.
void AIPanel::build()
{
    setFixedWidth(panelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(10);

    header_ = new QWidget(this);
    auto* header = new QHBoxLayout(header_);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto* sparkles = new QLabel(header_);
    sparkles->setPixmap(Icons::pixmap(QStringLiteral("sparkles"), 16, Theme::accent, devicePixelRatioF()));
    header->addWidget(sparkles);
    header->addWidget(AIPanelLook::label(header_, QStringLiteral("AI"), 15, QFont::Bold, Theme::text));
    QList<std::pair<AIProvider, QString>> providers;
    for (AIProvider p : AIProviders::selectable())
        providers.append({ p, providerTitle(p) });
    // The picker keeps no provider of its own: it asks the assistant through the first function
    // and hands a choice back through the second. Claude is only the answer for when the assistant
    // is gone.
    provider_ = new DorTypedSelect(
        QString(), std::function<AIProvider()>([this] { return ai_ ? ai_->provider() : AIProvider::claude; }),
        std::function<void(const AIProvider&)>([this](const AIProvider& p) {
            if (ai_)
                ai_->setProvider(p);
        }),
        providers, header_);
    provider_->setFaceWidth(100);
    provider_->setFaceHeight(26);
    provider_->setFontSize(12);
    // The provider can't be changed while a turn runs or a proposal is being applied.
    provider_->setEnabledWhen([this] { return ai_ && !ai_->running() && !ai_->isApplying(); });
    header->addWidget(provider_);
    header->addStretch(1);
    autoApply_ = new SlideSwitch(header_);
    // The click flips the assistant's setting, not the switch; refresh() sets the switch from
    // autoApply(), so the two can't drift apart.
    connect(autoApply_, &QAbstractButton::clicked, this, [this] {
        if (ai_)
            ai_->setAutoApply(!ai_->autoApply());
    });
    header->addWidget(autoApply_);
    QColor pencil = Qt::white;
    pencil.setAlphaF(0.8f);
    newChat_ = new AIIconButton(QStringLiteral("square.and.pencil"), 12, pencil, QSize(24, 24), header_);
    QColor circle = Qt::white;
    circle.setAlphaF(0.08f);
    newChat_->setCircle(circle);
    connect(newChat_, &QAbstractButton::clicked, this, [this] {
        if (ai_)
            ai_->newConversation();
    });
    header->addWidget(newChat_);
    // Closing only tells the assistant it is no longer visible; the panel does not hide itself
    // here.
    close_ = new PanelClose([this] {
        if (ai_)
            ai_->setVisible(false);
    }, header_);
    header->addWidget(close_);
    column->addWidget(header_);

    account_ = new AIAccountRow(*ai_, [this] { setAskLogout(true); }, this);
    column->addWidget(account_);

    venueRow_ = new QWidget(this);
    auto* venue = new QHBoxLayout(venueRow_);
    venue->setContentsMargins(0, 0, 0, 0);
    venue->setSpacing(6);
    venueSummary_ = AIPanelLook::label(venueRow_, QString(), 10.5, QFont::Normal, Theme::dim);
    // Ignored makes the layout disregard the label's own width, so a long summary can't press the
    // edit button out of the row.
    venueSummary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    venue->addWidget(venueSummary_, 1);
    venueEdit_ = AIPanelLook::textButton(venueRow_, QString(), 10.5, QFont::DemiBold, Theme::accent);
    connect(venueEdit_, &QPushButton::clicked, this, [this] {
        if (ai_)
            ai_->setShowVenueSetup(true);
    });
    venue->addWidget(venueEdit_);
    column->addWidget(venueRow_);
    venueFade_.bind(venueRow_);

    chat_ = new AIChatList(*ai_, model_, [this] { return signedIn(); }, options_.cards, options_.motion, this);
    // The only item with a stretch, so the conversation takes the height the other rows leave and
    // gives it back when they appear.
    column->addWidget(chat_, 1);

    queue_ = new AIQueuedRequests(*ai_, this);
    column->addWidget(queue_);
    input_ = new AIRequestInput(*ai_, [this](const QString& text) {
        if (ai_)
            ai_->chatDraftChanged(text);
    }, this);
    column->addWidget(input_);

    hint_ = AIPanelLook::label(this, QString(), 12, QFont::Normal, Theme::solo);
    hint_->setWordWrap(true);
    column->addWidget(hint_);
}

void AIPanel::refresh()
{
    if (!ai_)
        return;
    // Opened before the reads that follow, so they happen within the tracker's scope; a read moved
    // above this line would fall outside it.
    ObservationScope scope(tracker_);
    const bool signedIn = this->signedIn();
    const bool setup = ai_->showVenueSetup();
    const std::optional<AIVenueBrief>& venue = ai_->activeVenue();

    provider_->setToolTip(L10n::text("AI 서비스 — 사용자 계정으로 로그인"));
    autoApply_->setText(L10n::text("자동 적용"));
    autoApply_->setOn(ai_->autoApply());
    autoApply_->setToolTip(L10n::text("활성화 시 AI 제안을 승인 없이 믹서에 적용합니다"));
    autoApply_->updateGeometry();
    newChat_->setToolTip(L10n::text("새 대화"));

    // The row comes and goes with the questionnaire, fading when that is
    // what moved it.
    const bool fade = lastVenueSetup_ && *lastVenueSetup_ != setup;
    // `lastVenueSetup_` is empty on the first refresh, so the row then takes its state without a
    // fade. Later, with a venue set, `setup` going from true to false fades the row in, while a
    // venue that arrives with `setup` unchanged shows at once.
    venueFade_.setShown(venue.has_value() && !setup, fade, options_.motion);
    if (venue) {
        const QString summary = venue->summary();
        venueSummary_->setToolTip(summary);
        // The column is 380 - 2 * 14 = 352 wide. With 250 for the summary and 6 of spacing, 96
        // remain for the edit button, so a longer translation of that button needs a smaller limit
        // here. The tooltip keeps the full summary.
        venueSummary_->setText(QFontMetrics(venueSummary_->font()).elidedText(summary, Qt::ElideRight, 250));
    }
    venueEdit_->setText(L10n::text("현장 설명 수정"));
    venueEdit_->adjustSize();

    queue_->setVisible(signedIn && !ai_->queuedRequests().empty());
    // A tool that is missing or not trusted keeps the box: what is typed
    // stays, and the box says why it cannot go yet.
    const AIAccount::State state = ai_->currentEngine().account().state;
    // The box is hidden only when signedIn() is false and canTakeRequests() is true for the state.
    input_->setVisible(signedIn || !AIAccount::canTakeRequests(state));

    hint_->setText(L10n::text("믹서 연결 · 동기화 완료 후 읽기 · 적용 가능"));
    // Shown until both hold: the mixer is connected and its scene has finished loading.
    hint_->setVisible(model_.status() != MixerModel::Status::connected || model_.sceneLoading());

    // The field takes focus when the questionnaire closes.
    if (lastVenueSetup_ && *lastVenueSetup_ && !setup && signedIn)
        QTimer::singleShot(0, input_->field(), [field = input_->field()] { field->setFocus(Qt::OtherFocusReason); });
    // Must stay after the fade and focus tests, which compare the previous value with the new one;
    // set earlier, neither would ever see a change.
    lastVenueSetup_ = setup;

    // The question may be open while the provider changes. Its confirm button logs out the engine
    // current at the press, so the text has to name that same provider.
    if (logoutDialog_) {
        const AIProvider p = ai_->provider();
        logoutDialog_->setText(L10n::text(QStringLiteral("{0} 에서 로그아웃할까요?"), providerTitle(p)));
        logoutDialog_->setInformativeText(logoutMessage(p));
    }
}

void AIPanel::windowCameBack()
{
    // Back from a terminal where the user signed in or out, or installed
    // the tool: the tool is looked for again where it was missing or not
    // trusted, and the account read again (off the window's thread) where
    // its sign-in files changed, unless a look or a sign-in is under way or
    // a turn runs.
    if (!ai_ || !isVisible() || ai_->running())
        return;
    AIEngine& engine = ai_->currentEngine();
    const AIAccount account = engine.account();
    // A failed start also leaves the state at `checking`, but nothing is under way then, so it
    // goes on to the test below.
    if (account.state == AIAccount::State::signingIn || (account.state == AIAccount::State::checking && !account.startFailed))
        return;
    // signInChanged() is asked only when the state is neither `noCLI` nor `refused`; those two
    // refresh every time the window comes back.
    if (account.state == AIAccount::State::noCLI || account.state == AIAccount::State::refused || engine.signInChanged())
        engine.refresh();
}

void AIPanel::setReduceMotion(bool reduce)
{
    // The venue fade is given `options_.motion` at each refresh and needs no telling; the
    // conversation is handed the new value here.
    options_.motion.reduceMotion = reduce;
    chat_->setMotion(options_.motion);
}

void AIPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Deferred to the next event-loop turn, when the show has been dealt with. The field is the
    // timer's context object, so the call is dropped if the field is destroyed first.
    if (ai_ && !ai_->showVenueSetup() && signedIn())
        QTimer::singleShot(0, input_->field(), [field = input_->field()] { field->setFocus(Qt::OtherFocusReason); });
}

void AIPanel::setAskLogout(bool ask)
{
    // Makes repeated calls harmless: a second true opens no second dialog, and the false that
    // follows a dismissal ends here.
    if (askLogout_ == ask)
        return;
    askLogout_ = ask;
    if (ask) {
        presentLogout();
    } else if (logoutDialog_) {
        QMessageBox* dialog = logoutDialog_;
        // Cleared before close(), because closing emits finished(), whose handler compares
        // `logoutDialog_` with the dialog and would otherwise call back into this method.
        logoutDialog_ = nullptr;
        dialog->close();
        // This may run inside the dialog's own finished() signal, when the user answered it, so
        // the dialog can't be deleted on the spot.
        dialog->deleteLater();
    }
}

void AIPanel::presentLogout()
{
    auto* dialog = new QMessageBox(this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setIcon(QMessageBox::Question);
    dialog->setTextFormat(Qt::PlainText);
    const AIProvider p = ai_ ? ai_->provider() : AIProvider::claude;
    dialog->setText(L10n::text(QStringLiteral("{0} 에서 로그아웃할까요?"), providerTitle(p)));
    dialog->setInformativeText(logoutMessage(p));
    QPushButton* confirm = dialog->addButton(L10n::text("로그아웃"), QMessageBox::DestructiveRole);
    dialog->addButton(QMessageBox::Cancel);
    dialog->setObjectName(QStringLiteral("aiLogoutQuestion"));
    confirm->setObjectName(QStringLiteral("aiLogoutConfirm"));
    connect(confirm, &QPushButton::clicked, this, [this] {
        // The engine current at the moment of the press.
        if (ai_)
            ai_->currentEngine().logout();
    });
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A dialog already replaced or dismissed no longer matches, so its late signal can't close
        // a newer question.
        if (logoutDialog_ == dialog)
            setAskLogout(false);
    });
    logoutDialog_ = dialog;
    // open() returns at once; the answer arrives through the two connections above.
    dialog->open();
}

QString AIPanel::text() const
{
    return input_->text();
}

void AIPanel::setText(const QString& text)
{
    input_->setText(text);
}

QStringList AIPanel::shownItems() const
{
    QStringList items;
    const auto add = [&](QWidget* w, const char* name) {
        // isVisibleTo() leaves out whether the panel itself is on screen, so the list is right
        // even before the panel is shown.
        if (w->isVisibleTo(this))
            items << QString::fromLatin1(name);
    };
    add(header_, "header");
    add(account_, "account");
    add(venueRow_, "venue");
    add(chat_, "chat");
    add(queue_, "queue");
    add(input_, "input");
    add(hint_, "hint");
    return items;
}

void AIPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(plate, Theme::panel);
    p.setPen(QPen(Theme::edge, 1));
    // The half-pixel inset centres the 1-pixel line inside the widget's edge pixels, and the
    // radius shrinks with it, 12 - 0.5 = 11.5, to stay parallel to the plate.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}
