// Spelling in the value box: words the dictionary of the edited language
// does not know are underlined (a QSyntaxHighlighter on the box), the
// context menu offers the dictionary's suggestions and Add to Dictionary
// (a personal word list beside the settings), and View > Spelling picks
// the dictionary: the table's language (automatic), one of the game's
// languages, any other Hunspell dictionary by its file, or none. The review
// spells with the same dictionary, so the Problems panel lists the unknown
// words of every entry; while the user types, the words of the box are
// told a moment after the last keystroke.
#pragma once

#include "mChecks.h"
#include "mSpelling.h"

#include <QHash>
#include <QObject>
#include <QSyntaxHighlighter>
#include <QTimer>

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
    // The spelling problem of a text, through the words looked up so far.
    std::optional<mChecks::TProblem> ProblemOf(QStringView text);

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
    // How long after the last keystroke the box's words are told.
    static constexpr int TypingPause = 300;

    TSpelling(TCsfDocument& document, TReview& review, QPlainTextEdit& box, IDesktop& desktop,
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

signals:
    // A pause in the typing: typed tells whether the box holds text the
    // user changed, problems the spelling problem of that text (one, or
    // none).
    void Typed(bool typed, const QList<mChecks::TProblem>& problems);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCsfDocument& document;
    TReview& review;
    QPlainTextEdit& box;
    IDesktop& desktop;
    QWidget& window;
    TSpeller speller;
    TSpellHighlighter* highlighter;
    QMenu* mnuViewSpelling;
    QActionGroup* choices;
    QString inUse;
    QTimer pause;

    void Choose(const QString& choice);
    void UseDictionary(const QString& name);
    void AddToDictionary(const QString& word);
    QString AutomaticName() const;
    void TellTyped();
};
