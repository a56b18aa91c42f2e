/*
 * Connects a speller to the value box and the review. TSpellHighlighter underlines unknown words
 * through a cache of lookups. TSpelling builds View > Spelling, turns the stored choice into a
 * dictionary, opens it with the personal word list and hands the same speller to the review.
 * Typing restarts a single-shot timer whose timeout reports the box's spelling problem through
 * Typed. The viewport's context menu is replaced by one with suggestions.
 */
#include "Spelling.h"

#include "Desktop.h"
#include "Settings.h"
#include "Widgets.h"
#include "mDocument.h"
#include "mLanguages.h"
#include "mReview.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The stored choice is empty for automatic and "-" for none; otherwise it is a dictionary name or
// a path without its .aff ending.
const QString ChoiceKey = QStringLiteral("Spelling/dictionary");
const QString Automatic = QString();            // the table's language
const QString NoneChoice = QStringLiteral("-"); // no spelling

} // namespace

TSpellHighlighter::TSpellHighlighter(QTextDocument* document, const TSpeller& speller)
    : QSyntaxHighlighter(document), speller(speller) {}

// With no dictionary open, nothing is formatted, so a rehighlight after closing leaves no
// underlines.
void TSpellHighlighter::highlightBlock(const QString& text) {
    if (!speller.IsOpen())
        return;
    QTextCharFormat unknown;
    unknown.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    unknown.setUnderlineColor(Qt::red);
    // The word's letters; a hotkey marker inside it is not underlined.
    for (const TWord& word : mSpelling::WordsOf(text)) {
        if (Knows(word.text))
            continue;
        // Formats one character at a time so that a '&' inside the word keeps its plain look; a
        // word at 3 of length 4 covers positions 3 to 6.
        for (qsizetype i = word.at; i < word.at + word.length; ++i)
            if (text[i] != u'&')
                setFormat(int(i), 1, unknown);
    }
}

std::optional<mChecks::TProblem> TSpellHighlighter::ProblemOf(QStringView text) {
    if (!speller.IsOpen())
        return std::nullopt;
    return mChecks::SpellingOf(text, [this](const QString& word) { return Knows(word); });
}

bool TSpellHighlighter::Knows(const QString& word) {
    const auto at = known.constFind(word);
    if (at != known.cend())
        return *at;
    // Past 100000 entries the whole cache is dropped rather than trimmed, and then it refills word
    // by word.
    if (known.size() > 100000) // a bound for a long session
        known.clear();
    // insert returns an iterator to the new entry, whose value is the speller's answer.
    return known.insert(word, speller.Knows(word)).value();
}

TSpelling::TSpelling(TCsfDocument& document, TReview& review, QPlainTextEdit& box,
                     IDesktop& desktop, QWidget& window)
    : QObject(&window), document(document), review(review), box(box), desktop(desktop),
      window(window) {
    highlighter = new TSpellHighlighter(box.document(), speller);
    mnuViewSpelling = new QMenu(QStringLiteral("&Spelling"), &window);
    mnuViewSpelling->setObjectName(QStringLiteral("mnuViewSpelling"));
    choices = new QActionGroup(this);
    // Adds one checkable item to the menu and to the exclusive group. Its data holds the choice,
    // so Choose can check the item whose data matches.
    const auto offer = [this](const QString& text, const QString& choice, const QString& name) {
        QAction* action = mnuViewSpelling->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setData(choice);
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice] { Choose(choice); });
    };
    QString taken = QStringLiteral("tnd"); // the three items of their own
    offer(QStringLiteral("&The Table's Language"), Automatic,
          QStringLiteral("mnuViewSpellingAutomatic"));
    offer(QStringLiteral("&None"), NoneChoice, QStringLiteral("mnuViewSpellingNone"));
    mnuViewSpelling->addSeparator();
    for (const mSpelling::TGameDictionary& dictionary : mSpelling::GameDictionaries()) {
        const QString name = QString::fromLatin1(dictionary.name);
        // Only game dictionaries for which DictionaryNamed gives a non-empty result are offered.
        if (!mSpelling::DictionaryNamed(name).isEmpty())
            offer(
                WithAccelerator(
                    QStringLiteral("%1 (%2)").arg(QLatin1String(dictionary.language), name), taken),
                name, QStringLiteral("mnuViewSpelling_") + name);
    }
    mnuViewSpelling->addSeparator();
    // Any other Hunspell dictionary, by its .aff file.
    QAction* other = mnuViewSpelling->addAction(QStringLiteral("Other &Dictionary..."));
    other->setObjectName(QStringLiteral("mnuViewSpellingOther"));
    connect(other, &QAction::triggered, this, [this] {
        const QString path = this->desktop.OpenFileName(
            &this->window, QStringLiteral("Hunspell Dictionaries (*.aff)|*.aff"));
        // Only a file ending in .aff is taken, and the choice is its path without the ending:
        // /d/fr.aff becomes /d/fr. Any other result, an empty one included, changes nothing.
        if (path.endsWith(QLatin1String(".aff")))
            Choose(path.chopped(4));
    });
    box.viewport()->installEventFilter(this);
    // A keystroke only restarts the pause: the box's words are spelled once
    // the typing stops.
    pause.setSingleShot(true);
    pause.setInterval(TypingPause);
    connect(&pause, &QTimer::timeout, this, &TSpelling::TellTyped);
    // Each contents change restarts the timer, so TellTyped runs once, TypingPause (300 ms) after
    // the last change.
    connect(box.document(), &QTextDocument::contentsChange, &pause, qOverload<>(&QTimer::start));
    // After a table reset or a new shown language, the stored choice is applied again, so the
    // automatic choice follows the table.
    connect(&review, &TReview::Changed, this, [this](const TReviewChange& change) {
        if (change.kind == TReviewChange::TKind::TableReset)
            Choose(Settings::Store().value(ChoiceKey).toString());
    });
    connect(&document, &TCsfDocument::LanguageShown, this,
            [this] { Choose(Settings::Store().value(ChoiceKey).toString()); });
    // Runs last, once the highlighter and the menu items exist.
    Choose(Settings::Store().value(ChoiceKey).toString());
}

QString TSpelling::WordListPath() {
    // The list sits in the settings file's folder, so it moves with UseFile.
    return QFileInfo(Settings::Store().fileName()).dir().filePath(QStringLiteral("words.txt"));
}

// The language shown of a file of several, else the one the table says.
QString TSpelling::AutomaticName() const {
    const QList<QByteArray> codes = document.Languages();
    // A document of several languages takes the game dictionary whose language matches the shown
    // code. No match, or an unknown code, gives no spelling rather than the table's language.
    if (!codes.isEmpty()) {
        const mLanguages::TLanguageCode* code =
            mLanguages::FindCode(codes.value(document.ShownLanguage()));
        for (const mSpelling::TGameDictionary& dictionary : mSpelling::GameDictionaries())
            if (code && qstrcmp(dictionary.language, code->name) == 0)
                return QString::fromLatin1(dictionary.name);
        return QString();
    }
    const TLanguage* language = mLanguages::Find(document.Table().Language());
    return language ? mSpelling::DictionaryForLanguage(QString::fromLatin1(language->tag))
                    : QString();
}

// Checks the matching item (a path matches none) and writes the setting only when it differs. It
// then resolves the choice: "-" to empty, empty to AutomaticName, anything else as given.
void TSpelling::Choose(const QString& choice) {
    for (QAction* action : choices->actions())
        action->setChecked(action->data().toString() == choice);
    if (Settings::Store().value(ChoiceKey).toString() != choice)
        Settings::Store().setValue(ChoiceKey, choice);
    UseDictionary(choice == NoneChoice ? QString() : choice.isEmpty() ? AutomaticName() : choice);
}

// The personal words are known in every dictionary.
void TSpelling::UseDictionary(const QString& name) {
    // Skips the reload when the same name is asked for again and it is either none or already
    // open. A name that failed to open left inUse empty, so it is tried again.
    if (name == inUse && (name.isEmpty() || speller.IsOpen()))
        return;
    inUse.clear();
    // The old dictionary is closed first, so a failed open leaves no dictionary rather than the
    // previous one.
    speller.Open(QString()); // none
    if (!name.isEmpty() && speller.Open(mSpelling::DictionaryNamed(name))) {
        inUse = name;
        QFile words(WordListPath());
        if (words.open(QIODevice::ReadOnly))
            for (const QByteArray& word : words.readAll().split('\n'))
                if (!word.trimmed().isEmpty())
                    speller.Add(QString::fromUtf8(word.trimmed()));
    }
    // The cache holds answers from the old dictionary, so it is cleared before the rehighlight
    // asks again.
    highlighter->Forget();
    highlighter->rehighlight();
    review.SetSpeller(&speller);
}

// If the list cannot be opened, the word is still added to the speller but is known for this
// session only.
void TSpelling::AddToDictionary(const QString& word) {
    QFile words(WordListPath());
    if (words.open(QIODevice::Append))
        words.write(word.toUtf8() + '\n');
    speller.Add(word);
    highlighter->Forget();
    highlighter->rehighlight();
    review.SetSpeller(&speller);
    // Reports the box's problem again now that the word is known.
    TellTyped();
}

void TSpelling::TellTyped() {
    // Stops a pending timeout so that a direct call does not report the same text twice.
    pause.stop();
    // Only a modified, editable box counts as typed; otherwise problems stays empty.
    const bool typed = box.document()->isModified() && !box.isReadOnly();
    QList<mChecks::TProblem> problems;
    if (typed)
        if (std::optional<mChecks::TProblem> problem = highlighter->ProblemOf(box.toPlainText()))
            problems.append(std::move(*problem));
    emit Typed(typed, problems);
}

QMenu* TSpelling::ContextMenuAt(const QPoint& point) {
    QMenu* menu = box.createStandardContextMenu(point);
    menu->setObjectName(QStringLiteral("mnuSpellingPopup"));
    if (!speller.IsOpen())
        return menu;
    const QTextCursor at = box.cursorForPosition(point);
    const QTextBlock block = at.block();
    const int inBlock = at.positionInBlock();
    for (const TWord& word : mSpelling::WordsOf(block.text())) {
        // The word under the pointer is the one whose span holds it, ends included: a word at 4 of
        // length 5 matches positions 4 to 9. This check asks the speller directly, not the cache.
        if (inBlock < word.at || inBlock > word.at + word.length || speller.Knows(word.text))
            continue;
        // New items go before the standard menu's first action, in this order: suggestions, Add,
        // then a separator.
        QAction* first = menu->actions().value(0);
        const int from = block.position() + int(word.at), length = int(word.length);
        int offered = 0;
        for (const QString& suggestion : speller.Suggestions(word.text)) {
            // At most five suggestions; the sixth ends the loop.
            if (offered++ == 5)
                break;
            QAction* take = new QAction(suggestion, menu);
            take->setObjectName(QStringLiteral("mnuSpellingSuggestion"));
            connect(take, &QAction::triggered, this, [this, from, length, suggestion] {
                QTextCursor cursor(box.document());
                cursor.setPosition(from);
                cursor.setPosition(from + length, QTextCursor::KeepAnchor);
                cursor.insertText(suggestion);
            });
            menu->insertAction(first, take);
        }
        QAction* add = new QAction(QStringLiteral("Add \"%1\" to Dictionary").arg(word.text), menu);
        add->setObjectName(QStringLiteral("mnuSpellingAdd"));
        const QString text = word.text;
        connect(add, &QAction::triggered, this, [this, text] { AddToDictionary(text); });
        menu->insertAction(first, add);
        menu->insertSeparator(first);
        // Only the first unknown word at the point gets items.
        break;
    }
    return menu;
}

bool TSpelling::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box.viewport() && event->type() == QEvent::ContextMenu) {
        auto* asked = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = ContextMenuAt(asked->pos());
        // popup returns at once, so the menu deletes itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(asked->globalPos());
        // Consuming the event keeps the box from showing its own menu as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
