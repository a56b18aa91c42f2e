// Spelling through Hunspell: the words of a value as the checks see them
// (placeholders, hotkey markers and label-like words left out) and a
// dictionary that knows them or not.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One word of a text: where it stands, and the word itself (a hotkey
// marker inside it left out).
struct TWord {
    qsizetype at = 0;
    qsizetype length = 0;
    QString text;
};

// A Hunspell dictionary, with words added for the run.
class TSpeller {
public:
    TSpeller();
    ~TSpeller();
    TSpeller(const TSpeller&) = delete;
    TSpeller& operator=(const TSpeller&) = delete;

    // The dictionary of the files base.aff and base.dic; false, and no
    // dictionary, when they cannot be read.
    bool Open(const QString& base);
    bool IsOpen() const;
    bool Knows(const QString& word) const;
    QStringList Suggestions(const QString& word) const;
    // Known from now on (a personal word).
    void Add(const QString& word);

private:
    struct TState;
    std::unique_ptr<TState> state;
};

namespace mSpelling {

// The words spelling looks at: runs of letters (an apostrophe between
// letters belongs to the word, a single "&" before or inside a word is a
// hotkey marker and left out), never inside a placeholder, and never a
// label-like word (one holding ":" or "_" between letters, letters and
// digits together, or a capital after a small letter: "GUI:Load",
// "Object_Tank", "T80", "ChinaTank").
QList<TWord> WordsOf(QStringView text);
// Where the dictionaries are looked for by name: /usr/share/hunspell and
// the folders of DICPATH.
QStringList DictionaryFolders();
// The base path (without .aff) of the dictionary called name ("en_US"), or
// name itself when it holds a path; empty when there is none.
QString DictionaryNamed(const QString& name);
// The dictionary name for a table's language tag ("de" -> "de_DE"); empty
// when the game's language has none.
QString DictionaryForLanguage(const QString& tag);

struct TGameDictionary {
    const char* language; // "German"
    const char* name;     // "de_DE"
};
// The dictionaries of the languages the game is translated into, as the
// install script fetches them.
QList<TGameDictionary> GameDictionaries();

} // namespace mSpelling
