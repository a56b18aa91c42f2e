// Spelling in the value box: words the dictionary of the edited language
// does not know are underlined (a QSyntaxHighlighter on the box), the
// context menu offers the dictionary's suggestions and Add to Dictionary
// (a personal word list beside the settings), and View > Spelling picks
// the dictionary: the table's language (automatic), one of the game's
// languages, any other Hunspell dictionary by its file, or none.
#pragma once

#include "mSpelling.h"

#include <QHash>
#include <QObject>
#include <QSyntaxHighlighter>

class IDesktop;
class QAction;
class QActionGroup;
class QMenu;
class QPlainTextEdit;
class TCsfDocument;
class TReview;
struct TReviewChange;

class TSpellHighlighter : public QSyntaxHighlighter {
public:
    TSpellHighlighter(QTextDocument* document, const TSpeller& speller);
    // The dictionary changed: every word is looked up again.
    void Forget() { known.clear(); }

protected:
    void highlightBlock(const QString& text) override;

private:
    const TSpeller& speller;
    // The words looked up so far: a keystroke changes one word of a line,
    // and the line's other words are known already.
    QHash<QString, bool> known;
    bool Knows(const QString& word);
};

class TSpelling : public QObject {
    Q_OBJECT

public:
    TSpelling(TCsfDocument& document, const TReview& review, QPlainTextEdit& box, IDesktop& desktop,
              QWidget& window);

    // View > Spelling.
    QMenu* Menu() const { return mnuViewSpelling; }
    // The dictionary in use, by name; empty for none.
    QString DictionaryName() const { return inUse; }
    // The value box's context menu at a point of its viewport, with the
    // suggestions for an unknown word there first; the caller owns it.
    QMenu* ContextMenuAt(const QPoint& point);
    // The personal word list: one word a line, beside the settings file.
    static QString WordListPath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCsfDocument& document;
    QPlainTextEdit& box;
    IDesktop& desktop;
    QWidget& window;
    TSpeller speller;
    TSpellHighlighter* highlighter;
    QMenu* mnuViewSpelling;
    QActionGroup* choices;
    QString inUse;
    // The dictionary is opened once the box has been painted: opening one
    // takes tens of milliseconds and megabytes that the window's first
    // screen does without; the underlines follow a moment later.
    QString wanted;
    bool boxPainted = false;

    void Choose(const QString& choice);
    void UseDictionary(const QString& name);
    void OpenWanted();
    void AddToDictionary(const QString& word);
    QString AutomaticName() const;
};
