// The feedback panel's refresh: the blocks read the model and the
// controller again, the chip row and the log are rebuilt when what they
// list changed, and the two questions.
#include "pages/feedback/FeedbackPanel.h"

#include "console/Law.h"
#include "controls/ControlFonts.h"
#include "controls/EditRefusalTip.h"
#include "controls/PlainLabel.h"
#include "controls/HoldButton.h"
#include "controls/geq/GEQFaceMeter.h"
#include "controls/geq/GEQStrip.h"
#include "controls/shared/DorTypedSelect.h"
#include "controls/shared/LitKey.h"
#include "l10n/L10n.h"
#include "look/Icons.h"
#include "look/TestMark.h"
#include "look/Theme.h"
#include "model/MixerModel.h"
#include "pages/feedback/FeedbackPEQ.h"
#include "pages/feedback/RTAView.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The label starts empty; the callers set its text afterwards.
QLabel* fbPartLabel(double size, QFont::Weight weight, const QColor& colour, QWidget* parent, bool digits = false)
{
    return PlainLabel::make(QString(), size, weight, colour, parent, digits);
}

// Edits a copy of the label's own palette, so its other colours stay as they were.
void fbPartColour(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

// The round × of a chip.
class FbChipX : public QAbstractButton {
public:
    FbChipX(const QColor& colour, QWidget* parent) : QAbstractButton(parent), colour_(colour)
    {
        setFixedSize(15, 15);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the disc and the cross fade together when the button is
        // disabled.
        if (!isEnabled())
            p.setOpacity(0.4);
        QColor disc = colour_;
        disc.setAlphaF(0.18f);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(rect()));
        p.setPen(QPen(colour_, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(rect()).center();
        const double r = 2.8;
        p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    }
    // Clicks count only inside the circle of radius 7.5 that fits the 15 pixel square. The corner
    // (0, 0) is about 10.6 from the centre, so a click there misses.
    bool hitButton(const QPoint& pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= 7.5 * 7.5;
    }

private:
    QColor colour_;
};

// The capsule behind a chip's title and ×.
class FbChipBody : public QWidget {
public:
    FbChipBody(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedHeight(20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour_;
        fill.setAlphaF(0.12f);
        QColor edge = colour_;
        edge.setAlphaF(0.5f);
        // Half a pixel is taken off each side so the 1 pixel outline falls inside the widget. That
        // leaves a height of 19, and the radius of 9.5 makes the ends half circles.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    QColor colour_;
};

} // namespace

// Builds the chip without a parent, so the caller must put it into a layout or own it. The label
// and the × are children of the body and go with it.
QWidget* FeedbackPanel::chip(const QString& title, const QColor& color, const QString& id, const QString& help,
                             std::function<void()> clear)
{
    auto* body = new FbChipBody(color, nullptr);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(6, 0, 3, 0);
    row->setSpacing(3);
    QLabel* text = fbPartLabel(11, QFont::Bold, color, body, true);
    text->setText(title);
    row->addWidget(text);
    auto* x = new FbChipX(color, body);
    x->setToolTip(L10n::text(QStringLiteral("이 컷 지우기")));
    TestMark::set(x, { id });
    // The panel is the connection's context, so the callback, which may capture the panel, is not
    // called once the panel is gone.
    connect(x, &QAbstractButton::clicked, this, [clear = std::move(clear)] { clear(); });
    row->addWidget(x);
    body->setToolTip(help);
    return body;
}

// GEQ cuts and notches made in this run are cleared at once. A notch that is not ours only opens a
// question here; its clearing happens later in confirmClear.
void FeedbackPanel::clearChip(const Chip& c)
{
    if (c.kind == Chip::Kind::geq) {
        fb_.clearGEQ(c.key);
        return;
    }
    if (c.ours) {
        fb_.clearNotch(c.key);
        return;
    }
    // One question at a time: a second click while the box is up is ignored, so the stored notch
    // cannot change under the text being read.
    if (clearBox_)
        return;
    // The notch and its strip are remembered together, because a band number means something only
    // with its strip. confirmClear compares this strip with the target of that moment.
    askClear_ = c.notch;
    askClearStrip_ = fb_.target();
    const QString label = fb_.label(fb_.target());
    const QString title =
        L10n::text(QStringLiteral("%@ Hz 노치를 지울까요?")).replace(QStringLiteral("%@"), Law::hzText(c.notch.hz));
    QString message = L10n::text(QStringLiteral(
        "%@ EQ 밴드 %d 의 노치(%.0f dB · Q %.0f)는 이번에 Feedback 이 만든 것이 아닙니다 (지난 실행 · 다른 기기 · 직접 만든 것일 수 있음). 게인만 0 dB 로 바꾸고 종류 · 주파수 · Q 는 그대로 둡니다."));
    const QStringList values { label, QString::number(c.notch.band), QString::number(c.notch.db, 'f', 0),
                               QString::number(c.notch.q, 'f', 0) };
    const QStringList marks { QStringLiteral("%@"), QStringLiteral("%d"), QStringLiteral("%.0f"),
                              QStringLiteral("%.0f") };
    // The marks are filled from left to right, and each search starts behind the value just
    // inserted. A label that itself contains %d is therefore not taken for a mark, and the two
    // %.0f marks get gain and Q by their order, which a translation has to keep.
    int from = 0;
    for (int k = 0; k < marks.size(); ++k) {
        const int at = message.indexOf(marks[k], from);
        // With a mark missing from the translated text the rest is left unfilled, since later
        // values would land in the wrong places.
        if (at < 0)
            break;
        message.replace(at, marks[k].size(), values[k]);
        from = at + int(values[k].size());
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Cancel, this);
    // The label is shown letter for letter, so signs such as < in it are not read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(QStringLiteral("fb clear question"));
    QPushButton* yes = box->addButton(L10n::text(QStringLiteral("지우기 (게인 0 dB)")), QMessageBox::DestructiveRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() does not wait for an answer, so the result arrives through these signals. Cancelling
    // can raise both this one and rejected; the second dismissClear then finds nothing left to do.
    connect(box, &QMessageBox::buttonClicked, this, [this, yes](QAbstractButton* b) {
        if (b == yes)
            confirmClear();
        else
            dismissClear();
    });
    connect(box, &QMessageBox::rejected, this, [this] { dismissClear(); });
    clearBox_ = box;
    box->open();
}

// Takes the stored question into locals and empties the members first, so anything that runs while
// the notch is cleared or the box closes sees no open question.
void FeedbackPanel::confirmClear()
{
    const std::optional<FeedbackCore::LiveNotch> notch = askClear_;
    const std::optional<Strip> strip = askClearStrip_;
    askClear_.reset();
    askClearStrip_.reset();
    // Only on the strip the question was about: after a change of target
    // (or a new connection) the band number means another strip's band.
    if (notch && strip && *strip == fb_.target())
        fb_.clearNotch(notch->band);
    // The box deletes itself later; the question is over now.
    if (QMessageBox* box = clearBox_.data()) {
        // Emptied before close(), because closing a visible dialog rejects it and so calls
        // dismissClear again; with the pointer null that call does not close the box a second
        // time.
        clearBox_ = nullptr;
        box->close();
    }
}

// Ends the question without touching the EQ. It may run more than once for one box, as it does
// nothing when there is no stored question or box.
void FeedbackPanel::dismissClear()
{
    askClear_.reset();
    askClearStrip_.reset();
    // The box deletes itself later; the question is over now.
    if (QMessageBox* box = clearBox_.data()) {
        clearBox_ = nullptr;
        box->close();
    }
}

// Only asks; the mode is written in confirmMode after a yes. A pick made while the box is open is
// dropped.
void FeedbackPanel::pickMode(int mode)
{
    if (modeBox_)
        return;
    askMode_ = mode;
    askModeStrip_ = fb_.target();
    auto* box = new QMessageBox(QMessageBox::Warning, modeQuestion(fb_, askMode_), modeWarning(m_, fb_, askMode_),
                                QMessageBox::Cancel, this);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(QStringLiteral("fb mode question"));
    // The clamp serves the button's text alone; confirmMode tests the range 0..2 on the unclamped
    // value before it writes.
    const QString name = QStringList { QStringLiteral("PEQ"), QStringLiteral("GEQ"), QStringLiteral("TEQ") }.value(
        std::clamp(mode, 0, 2));
    QPushButton* yes = box->addButton(L10n::text(QStringLiteral("{0} 로 바꾸기"), name), QMessageBox::DestructiveRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, yes](QAbstractButton* b) {
        if (b == yes)
            confirmMode();
        else
            dismissMode();
    });
    connect(box, &QMessageBox::rejected, this, [this] { dismissMode(); });
    modeBox_ = box;
    box->open();
}

// The tests run from left to right and setInt comes last, so nothing is sent for a changed target
// or a mode outside 0..2. Those cases end quietly: refused becomes true only when setInt was tried
// and returned false.
void FeedbackPanel::confirmMode()
{
    const std::optional<int> mode = askMode_;
    const std::optional<Strip> strip = askModeStrip_;
    askMode_.reset();
    askModeStrip_.reset();
    // Only the strip the question named: a target changed meanwhile (by
    // hand or by a new connection) is never switched unasked.
    const bool refused = mode && strip && *strip == fb_.target() && *mode >= 0 && *mode <= 2
        && !m_.setInt(strip->base() + QStringLiteral("/eq/mode"), *mode);
    // The box deletes itself later; the question is over now.
    if (QMessageBox* box = modeBox_.data()) {
        modeBox_ = nullptr;
        box->close();
    }
    // Said once the box is gone: closing it would close the reason too.
    if (refused)
        EditRefusalTip::tell(modeSelect_, m_);
}

// The counterpart of dismissClear for the mode question: it forgets the answer awaited and closes
// the box, and writes nothing.
void FeedbackPanel::dismissMode()
{
    askMode_.reset();
    askModeStrip_.reset();
    // The box deletes itself later; the question is over now.
    if (QMessageBox* box = modeBox_.data()) {
        modeBox_ = nullptr;
        box->close();
    }
}

// Brings each block up to date from the model and the controller in one pass. It can be called at
// any time: the selector's options, the chips, the status texts and the log compare with what they
// last showed and are replaced only on a difference.
void FeedbackPanel::refresh()
{
    // Opened before the first read, so that all the reads below, also those in the helpers called
    // from here, fall inside it.
    ObservationScope scope(tracker_);
    const Strip target = fb_.target();
    const QString label = fb_.label(target);

    // A changed set of strips replaces the options at once. With the same strips the titles are
    // built again and compared with the labels on show, so the selector is left alone unless a
    // name changed.
    const std::vector<Strip> targets = fb_.targets();
    if (targets != shownTargets_) {
        shownTargets_ = targets;
        QList<std::pair<Strip, QString>> options;
        for (const Strip& s : targets)
            options.append({ s, targetTitle(m_, s) });
        targetSelect_->setOptions<Strip>(options);
    } else {
        // Names may have changed.
        QList<std::pair<Strip, QString>> options;
        for (const Strip& s : targets)
            options.append({ s, targetTitle(m_, s) });
        QStringList titles;
        for (const auto& o : options)
            titles << o.second;
        if (titles != targetSelect_->labels())
            targetSelect_->setOptions<Strip>(options);
    }
    targetSelect_->update();
    // The cast is unchecked, so detect_ must be created as a LitKey.
    static_cast<LitKey*>(detect_)->setText(fb_.enabled() ? QStringLiteral("ON") : QStringLiteral("OFF"));

    // Decided once and used for the heading, the visible face and the chips, so they cannot
    // disagree within one refresh.
    const Face f = face(m_, fb_);
    const std::optional<QString> source = m_.rtaSourceName();
    const QString sourceText = source ? *source : L10n::text(QStringLiteral("모름"));
    faceName_->setText((f == Face::geq ? QStringLiteral("GEQ") : QStringLiteral("PEQ")) + QStringLiteral(" · ") + label);
    const bool onTarget = fb_.rtaOnTarget();
    // Needed on the GEQ face only, where the RTA bars sit inside the bands; onTarget is also what
    // bandRTA passes to that face below.
    hint_->setVisible(f == Face::geq && !onTarget);
    hint_->setText(L10n::text(QStringLiteral("RTA 막대 흐림 · 소스 {0}"), sourceText));
    hint_->setToolTip(L10n::text(
        QStringLiteral("GEQ 칸마다 막대 = RTA 레벨. RTA 소스가 {0} 일 때만 이 출력 소리 — 자동 감지를 켜면 맞춤"), label));
    const QString modeAddress = target.base() + QStringLiteral("/eq/mode");
    // Hidden until the mode cell has arrived. In that time face() already answers GEQ, so the GEQ
    // face can be up without its mode selector.
    modeSelect_->setVisible(fb_.geqAvailable() && m_.known(modeAddress));
    modeSelect_->setToolTip(L10n::text(
        QStringLiteral("{0} 출력 EQ 모드 (/eq/mode) — PEQ: 밴드 5 · 6 에 노치 / GEQ · TEQ: 해당 주파수 밴드 컷"), label));
    modeSelect_->update();

    geq_->setVisible(f == Face::geq);
    peq_->setVisible(f == Face::peq);
    // Only the visible face gets new values. The hidden one keeps its old ones, which do no harm
    // because the refresh that shows it also fills it.
    if (f == Face::geq) {
        GEQStrip::Value v;
        v.values = geqValues(m_, target);
        v.highlight = highlight(fb_);
        v.meter = GEQFaceMeter::strip(target);
        v.bandRTA = onTarget;
        geq_->set(v);
    } else {
        FeedbackPEQ::Value v;
        v.bands = peqBands(m_, target);
        const QString on = target.base() + QStringLiteral("/eq/on");
        // A cell that is unread or not an integer counts as EQ off.
        const auto& ov = m_.box(on).v();
        const std::optional<int64_t> onValue = ov ? ov->asInt() : std::nullopt;
        v.on = onValue && *onValue != 0;
        v.notches = fb_.liveNotches();
        if (!fb_.suggestions().empty())
            v.suspect = fb_.suggestions().front().hz;
        peq_->set(v);
    }
    refreshChips(f);

    // Takes all suspects as peaks, while the PEQ face above gets only the first one.
    RTAView::Value rv;
    for (const auto& s : fb_.suggestions())
        rv.peaks.push_back(s.hz);
    for (const auto& n : fb_.liveNotches())
        rv.notches.push_back(n.hz);
    rv.profile = m_.profile();
    rta_->set(rv);
    // The RTA shows what the console's RTA source is: say so when that is
    // not the strip this panel watches.
    const bool otherSource = source && !onTarget;
    // The contrast colour and the "not this strip" wording need a known source. With no source
    // reported, the text says unknown in the faint colour.
    rtaSource_->setText(otherSource ? L10n::text(QStringLiteral("{0} · {1} 아님"), sourceText, label) : sourceText);
    fbPartColour(rtaSource_, otherSource ? Theme::solo : Theme::faint);
    rtaSource_->setToolTip(L10n::text(QStringLiteral(
        "켜면 RTA 소스를 고른 출력으로 고정 (선택 채널은 안 건드림) · X Air /-stat/rta/source · X32 /-stat/rtasource(POST = 98 + 선택 번호)")));

    refreshStatus();

    QStringList bands;
    for (int b : fb_.notchBands())
        bands << QString::number(b);
    counts_->setText(L10n::text(QStringLiteral("노치 {0} · GEQ {1}"), int(fb_.liveNotches().size()),
                                int(fb_.geqCuts().size())));
    counts_->setToolTip(L10n::text(QStringLiteral("{0} EQ 밴드 {1}을(를) 노치로 씀"), label, bands.join(QStringLiteral("·"))));
    test_->setText(L10n::text(QStringLiteral("시험 Feedback")));
    // The style draws the menu arrow in the bottom corner, over text that
    // fills the button: leave it room.
    test_->setMinimumWidth(0);
    // The hint depends on the text, so this has to come after setText. A hint of 70 gives a
    // minimum width of 82.
    test_->setMinimumWidth(test_->sizeHint().width() + 12);
    // The test key belongs to the simulated mixer and stays hidden with a real one.
    test_->setVisible(m_.isFake());
    restore_->setTitle(L10n::text(QStringLiteral("자동 EQ 전체 복원")));
    restore_->setVisible(fb_.canUndo());
    restore_->setToolTip(L10n::text(QStringLiteral("복원 대상: ")) + fb_.undoPlaces().join(QStringLiteral(" · "))
                         + L10n::text(QStringLiteral(" — 모든 출력의 자동 EQ 변경을 복원, 이후 사람이 바꾼 항목은 제외")));
    clearLog_->setText(L10n::text(QStringLiteral("지우기")));
    clearLog_->setEnabled(!fb_.log().empty());
    refreshLog();
}

// Rebuilds the row only when the list of chips or the right to write has changed. The clear-all
// key is updated before that test, since its title and tip follow the language and the target.
void FeedbackPanel::refreshChips(Face f)
{
    const std::vector<Chip> now = chips(m_, fb_, f);
    const bool may = mayWrite(m_);
    chipRow_->setVisible(!now.empty());
    clearAll_->setEnabled(may);
    clearAll_->setTitle(L10n::text(QStringLiteral("노치 · 컷 모두 지우기")));
    clearAll_->setToolTip(L10n::text(
        QStringLiteral("{0} 노치(밴드 5 · 6 의 PEQ · Q 8 이상 컷) · 이번에 깎은 GEQ 칸을 모두 지움 — 우리가 만든 것은 원래 값으로, 아니면 게인 0 dB"),
        fb_.label(fb_.target())));
    // The write permission is compared too, because the × buttons get their enabled state only
    // while they are built.
    if (now == shownChips_ && may == chipsMayWrite_) {
        fitChipRow(); // the button's title may have changed its width
        return;
    }
    shownChips_ = now;
    chipsMayWrite_ = may;
    // The last item of the row is kept, and the new chips are inserted in front of it.
    while (chipLine_->count() > 1) {
        QLayoutItem* item = chipLine_->takeAt(0);
        // Deleted later, not at once, because this may run inside the click of one of these chips,
        // whose button must outlive its own signal.
        if (QWidget* w = item->widget())
            w->deleteLater();
        // takeAt hands the layout item over to the caller, and deleting it does not delete the
        // widget, so both need their own step.
        delete item;
    }
    int at = 0;
    for (const Chip& c : now) {
        // The chip is captured by value; the list it comes from is local and gone by the time of a
        // click.
        QWidget* w = chip(c.title, Theme::mute, c.id, c.help, [this, c] { clearChip(c); });
        for (QAbstractButton* x : w->findChildren<QAbstractButton*>())
            x->setEnabled(may);
        // Chips at full strength get no effect at all. The widget owns the effect once it is set,
        // so it goes with the chip.
        if (c.opacity < 1) {
            auto* effect = new QGraphicsOpacityEffect(w);
            effect->setOpacity(c.opacity);
            w->setGraphicsEffect(effect);
        }
        w->setProperty("chipOpacity", c.opacity);
        chipLine_->insertWidget(at++, w);
        // A widget put into a shown layout stays hidden until the next turn,
        // and hidden ones do not count in the row's width: the fit below
        // would keep the clear-all key beside chips that do not fit.
        w->show();
    }
    fitChipRow();
}

// The status texts are set again only when the computed Status differs from the one shown. The two
// setting labels and sliders follow the controller on each call.
void FeedbackPanel::refreshStatus()
{
    const Status s = status(m_, fb_);
    if (!(s == shownStatus_)) {
        shownStatus_ = s;
        stateIcon_->setPixmap(Icons::pixmap(s.symbol, 13, s.labelColour, devicePixelRatioF()));
        stateLabel_->setText(s.label);
        fbPartColour(stateLabel_, s.labelColour);
        big_->setText(s.big);
        // Suspect 26, waiting 18, idle 20: a frequency is short and gets the largest type, the
        // waiting sentences get the smallest.
        const double bigSize = s.state == State::suspect ? 26 : s.state == State::waiting ? 18 : 20;
        big_->setFont(ControlFonts::font(bigSize, QFont::Black, true));
        fbPartColour(big_, s.bigColour);
        side_->setText(s.side);
        side_->setVisible(!s.side.isEmpty());
        side_->setFont(ControlFonts::font(s.state == State::suspect ? 13 : 11,
                                          s.state == State::suspect ? QFont::Bold : QFont::Normal));
        QColor sideColour = Theme::mute;
        sideColour.setAlphaF(0.85f);
        fbPartColour(side_, s.state == State::suspect ? sideColour : Theme::dim);
        more_->setText(s.more);
        more_->setVisible(!s.more.isEmpty());
        detail_->setText(s.detail);
        detail_->setVisible(!s.detail.isEmpty());
    }
    sensitivityLabel_->setText(sensitivityText());
    maxCutLabel_->setText(maxCutText());
    {
        // Blocks the slider's signals, so showing the controller's value is not taken for a move
        // by the user and sent back.
        const QSignalBlocker block(sensitivity_);
        const double v = double(fb_.sensitivity());
        // The slider counts hundredths of a dB: 12.5 becomes 1250, and the range 6..20 becomes
        // 600..2000. A value that is not finite shows as 1200, which is 12 dB.
        sensitivity_->setValue(std::isfinite(v) ? int(std::lround(std::clamp(v, 6.0, 20.0) * 100)) : 1200);
    }
    {
        const QSignalBlocker block(maxCut_);
        const double v = fb_.maxCut();
        // This slider counts whole dB, so -12.4 sits at -12. Values beyond -15..-6 stop at the
        // ends, and one that is not finite gives -12.
        maxCut_->setValue(std::isfinite(v) ? int(std::lround(std::clamp(v, -15.0, -6.0))) : -12);
    }
}

// Decimals are cut off, not rounded: 12.9 reads 12. The finite test comes first because converting
// NaN or infinity to int is undefined.
QString FeedbackPanel::sensitivityText() const
{
    const double v = double(fb_.sensitivity());
    return L10n::text(QStringLiteral("검출 기준 {0} dB"), std::isfinite(v) ? int(std::trunc(v)) : 0);
}

// Truncation goes towards zero, so -12.7 reads -12.
QString FeedbackPanel::maxCutText() const
{
    const double v = fb_.maxCut();
    return L10n::text(QStringLiteral("컷 한계 {0} dB"), std::isfinite(v) ? int(std::trunc(v)) : 0);
}

void FeedbackPanel::refreshLog()
{
    const std::vector<FeedbackCore::LogLine>& log = fb_.log();
    // The lines are kept in Korean and shown in the language of the moment.
    const AppLanguage language = L10n::language();
    // logBuilt_ forces the first pass, when an empty log would otherwise equal the empty
    // shownLog_. The language is compared as well, since the stored lines stay equal when only
    // their translation changes.
    if (logBuilt_ && log == shownLog_ && language == logLanguage_)
        return;
    logBuilt_ = true;
    logLanguage_ = language;
    shownLog_ = log;
    // Keeps the last item of the layout, as the chip row does. The rows hold only labels, so no
    // click of theirs can be running and they are deleted at once.
    while (logLines_->count() > 1) {
        QLayoutItem* item = logLines_->takeAt(0);
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
    int at = 0;
    // The clock format follows the system's settings and not the language chosen in the app.
    const QLocale locale = QLocale::system();
    for (const FeedbackCore::LogLine& line : log) {
        auto* row = new QWidget(logBody_);
        // Kept on the row so that logTexts can read the shown line without searching its labels.
        row->setProperty("logText", logText(line));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        auto* dot = new QLabel(row);
        // Sized in device pixels and then given the ratio, so the drawing below works in a 6 by 6
        // space. At a ratio of 2 the pixmap is 12 by 12 and the dot stays sharp.
        QPixmap pm(QSize(6, 6) * devicePixelRatioF());
        pm.setDevicePixelRatio(devicePixelRatioF());
        pm.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished before the pixmap is
            // handed to the label.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(logColor(line.text));
            p.drawEllipse(QRectF(0, 0, 6, 6));
        }
        dot->setPixmap(pm);
        dot->setFixedSize(6, 6);
        dot->setProperty("dotColour", logColor(line.text));
        h->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
        QLabel* text = fbPartLabel(11.5, QFont::Normal, QColor::fromRgbF(1, 1, 1, 0.75f), row);
        text->setText(logText(line));
        text->setWordWrap(true);
        h->addWidget(text, 1);
        QLabel* time = fbPartLabel(10.5, QFont::Medium, Theme::faint, row, true);
        time->setText(locale.toString(line.time.toLocalTime().time(), QLocale::ShortFormat));
        h->addWidget(time, 0, Qt::AlignTop);
        // The growing index keeps the rows in the order of the log, all in front of the item that
        // was kept.
        logLines_->insertWidget(at++, row);
    }
}

// Returns the chips from left to right. Layout items without a widget are skipped, so the result
// may be shorter than the layout's count.
QList<QWidget*> FeedbackPanel::chipWidgets() const
{
    QList<QWidget*> out;
    for (int k = 0; k < chipLine_->count(); ++k)
        if (QWidget* w = chipLine_->itemAt(k)->widget())
            out << w;
    return out;
}

// Gives the lines as shown, translated and with their repeat count, read from the property
// refreshLog set on each row.
QStringList FeedbackPanel::logTexts() const
{
    QStringList out;
    for (int k = 0; k < logLines_->count(); ++k)
        if (QWidget* w = logLines_->itemAt(k)->widget())
            out << w->property("logText").toString();
    return out;
}

// Reads the heading back from its label, so it is the text of the last refresh, not a fresh look
// at the mixer.
QString FeedbackPanel::modeRowText() const
{
    return faceName_->text();
}

QString FeedbackPanel::countsText() const
{
    return counts_->text();
}
