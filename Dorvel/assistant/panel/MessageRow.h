#pragma once

#include "assistant/AIRecords.h"
#include "assistant/panel/BatchCard.h"

#include <QPointer>
#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class AIAssistant;
class FailureLine;
class MixerModel;
class QPushButton;
class QHBoxLayout;

// An AI reply drawn from Markdown (bold, italic, code, links; raw HTML is
// shown as text). Links open only for http and https. Its context menu
// copies the reply exactly as received.
class MarkdownReply : public QWidget {
    Q_OBJECT
public:
    explicit MarkdownReply(QWidget* parent = nullptr);
    void setReply(const QString& text);
    QString reply() const { return text_; }
    // The text as the document shows it (tildes appear as tildes).
    QString shownText() const { return document_.toPlainText(); }
    const QTextDocument& document() const { return document_; }
    // Puts the reply on the clipboard as plain text.
    void copy() const;
    // Whether a link would be opened (http and https only).
    static bool opens(const QString& href);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The Markdown source a reply is read from: every "~" escaped, so a
    // tilde shows as itself and never starts a strikethrough.
    static QString markdownSource(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    mutable std::vector<std::pair<int, int>> heights_; // width → height of the current text
    QString text_;
    mutable QTextDocument document_;
};

// One transcript line: the user's words, an AI reply, a tool notice, the
// error of a failed request with its keys, or a proposal batch shown as its
// card.
class MessageRow : public QWidget {
    Q_OBJECT
public:
    MessageRow(const AIMessage& msg, AIAssistant& ai, MixerModel& model, QWidget* parent = nullptr);
    MessageRow(const AIMessage& msg, AIAssistant& ai, MixerModel& model, BatchCard::Options options,
               QWidget* parent = nullptr);

    const AIMessage& message() const { return msg_; }
    // A changed text of the same line (a streamed reply) updates in place;
    // a proposal line of another batch turns its card to that batch.
    void setMessage(const AIMessage& msg);

    // The batch a proposal line names: a whole decimal with an optional sign.
    static std::optional<int> batchNumber(const QString& text);

    BatchCard* card() const { return card_; }
    // Near the part of the conversation on screen or far from it (a far
    // batch card puts off its updates).
    void setNear(bool near);
    MarkdownReply* reply() const { return reply_; }
    // The key under a reply too long for its row that opens it whole.
    QPushButton* wholeReplyKey() const { return whole_; }
    // Opens the whole reply in a window of its own.
    void showWholeReply();
    // A failure line's keys: send its request again, dismiss the line.
    QPushButton* retryButton() const;
    QPushButton* dismissButton() const;

private:
    void build();
    // The reply in its row, and the key to the whole of it when it is cut.
    void showReply();
    // A notice of the program's (or a tool's activity) in the language of
    // the moment.
    void showNotice();

    AIMessage msg_;
    QPointer<AIAssistant> ai_;
    MixerModel& model_;
    BatchCard::Options options_;
    QWidget* content_ = nullptr;
    BatchCard* card_ = nullptr;
    FailureLine* failure_ = nullptr;
    MarkdownReply* reply_ = nullptr;
    QPushButton* whole_ = nullptr;
    class QLabel* label_ = nullptr;
    bool near_ = true;
};
