#pragma once

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

// A plain-text field that holds at most `limit` UTF-16 units. A paste takes
// only what still fits, so a text of any size never enters the field whole;
// typed or set text past the limit is cut; `overLimit` says either. While
// the text holds a run too long to break at word boundaries in time (see
// `hasLongRun`), its lines break anywhere.
class BoundedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundedTextEdit(qsizetype limit, QWidget* parent = nullptr);

    qsizetype limit() const { return limit_; }
    // The field holds more than its limit: a cut is under way (it edits the
    // text once more, within the limit).
    bool beingCut() const;
    // Whether `text` holds a run of more than a few hundred characters with
    // no place to break a line. Qt breaks such a run at word boundaries in
    // time that grows with the square of its length (each line looks for
    // the run's end again); broken anywhere, it takes time in proportion.
    static bool hasLongRun(const QString& text);

    // Shows `text` cut to the limit; true when it was cut.
    bool setBoundedText(const QString& text);

signals:
    // Part of a paste, of a set text or of the typed text was left out.
    void overLimit();

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void edited();
    void fitWrapMode(const QString& text);

    qsizetype limit_;
};
