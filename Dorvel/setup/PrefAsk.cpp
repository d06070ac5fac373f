/*
 * Holds one pending question at a time and turns its answer into a console write. request() stores
 * the question, waits for the confirmer or the modal dialog and passes the result to answer(),
 * which empties the pending slot and writes only on a yes. The dialog runs its own event loop, so
 * the pending question can change before request() goes on.
 */
#include "setup/PrefAsk.h"

#include "l10n/L10n.h"
#include "model/MixerModel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

PrefAsk::PrefAsk(MixerModel& model, Confirmer confirmer)
    : model_(&model)
    , confirmer_(std::move(confirmer))
{
}

void PrefAsk::request(const QString& address, int index, const QString& question)
{
    ask_ = Ask { address, index, question };
    const bool change = confirmer_ ? confirmer_(question) : dialog(QApplication::activeWindow(), question);
    // The confirmer may have been answered by a newer question meanwhile.
    if (ask_ && ask_->address == address && ask_->index == index)
        answer(change);
}

void PrefAsk::answer(bool change)
{
    // Cleared before the write, so code that reacts to the write sees no pending question and a
    // second answer writes nothing.
    const std::optional<Ask> ask = std::exchange(ask_, std::nullopt);
    if (change && ask && model_)
        model_->programmaticWrite(ask->address, OSC::Arg::i(ask->index));
}

QMessageBox* PrefAsk::box(QWidget* parent, const QString& question)
{
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(question);
    QPushButton* change = box->addButton(L10n::text(QStringLiteral("바꾸기")), QMessageBox::DestructiveRole);
    change->setObjectName(QStringLiteral("PrefAskChange"));
    box->setDefaultButton(box->addButton(L10n::text(QStringLiteral("취소")), QMessageBox::RejectRole));
    return box;
}

bool PrefAsk::dialog(QWidget* parent, const QString& question)
{
    std::unique_ptr<QMessageBox> asking(box(parent, question));
    asking->exec();
    QAbstractButton* clicked = asking->clickedButton();
    // The button is recognised by object name because its label is translated. No clicked button
    // counts as a no.
    return clicked && clicked->objectName() == QLatin1String("PrefAskChange");
}
