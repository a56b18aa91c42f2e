/*
 * Checks spelling with Hunspell and picks out the words a translated value should be checked for.
 * TSpeller keeps its Hunspell handle and the dictionary's encoding in a TState that exists only
 * while a dictionary is open; every word passes through that encoding on its way in and out.
 * WordsOf splits a value into blank-separated tokens, drops label-like tokens, then cuts the rest
 * into words around placeholders and hotkey markers. DictionaryNamed turns a name from
 * DictionaryForLanguage or GameDictionaries into a base path, which Open then loads.
 */
#include "mSpelling.h"

#include "mPlaceholders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <hunspell/hunspell.h>
#include <vector>

// Owns the Hunspell handle and destroys it with itself, so dropping the state closes the
// dictionary.
struct TSpeller::TState {
    Hunhandle* handle = nullptr;
    // The name Hunspell reports for the .dic file's encoding, used for every word passed in or
    // out.
    QByteArray encoding;
    ~TState() {
        if (handle)
            Hunspell_destroy(handle);
    }
    // Hunspell works in the dictionary's own encoding; when Qt does not know that encoding name,
    // UTF-8 is used instead.
    QByteArray Encoded(const QString& word) const {
        QStringEncoder encoder(encoding.constData());
        return encoder.isValid() ? QByteArray(encoder(word)) : word.toUtf8();
    }
    QString Decoded(const char* word) const {
        QStringDecoder decoder(encoding.constData());
        return decoder.isValid() ? QString(decoder(QByteArrayView(word))) : QString::fromUtf8(word);
    }
};

TSpeller::TSpeller() = default;
TSpeller::~TSpeller() = default;

// The old dictionary is dropped first, so a failed Open leaves none open. The new one is built in
// a local state and moved in only once Hunspell has returned a handle.
bool TSpeller::Open(const QString& base) {
    state.reset();
    const QString aff = base + QStringLiteral(".aff"), dic = base + QStringLiteral(".dic");
    // Both halves must exist as regular files before Hunspell is asked to load them.
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
        return false;
    auto opened = std::make_unique<TState>();
    // QFile::encodeName gives the path in the file system's 8-bit form, as the C interface needs.
    opened->handle =
        Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    if (!opened->handle)
        return false;
    opened->encoding = Hunspell_get_dic_encoding(opened->handle);
    state = std::move(opened);
    return true;
}

bool TSpeller::IsOpen() const {
    return state != nullptr;
}

// With no dictionary open, every word counts as known, so checks report nothing.
bool TSpeller::Knows(const QString& word) const {
    return !state || Hunspell_spell(state->handle, state->Encoded(word).constData()) != 0;
}

QStringList TSpeller::Suggestions(const QString& word) const {
    QStringList found;
    if (!state)
        return found;
    char** list = nullptr;
    // Hunspell allocates the list; each entry is decoded from the dictionary's encoding, then the
    // whole list is handed back to Hunspell_free_list.
    const int count = Hunspell_suggest(state->handle, &list, state->Encoded(word).constData());
    for (int i = 0; i < count; ++i)
        found.append(state->Decoded(list[i]));
    Hunspell_free_list(state->handle, &list, count);
    return found;
}

// The word goes into the open handle's memory only, so it is known until the dictionary is closed
// or reopened.
void TSpeller::Add(const QString& word) {
    if (state)
        Hunspell_add(state->handle, state->Encoded(word).constData());
}

namespace {

bool IsWordCharacter(QChar c) {
    return c.isLetter() || c.isMark();
}

// A token (a run without blanks) that names rather than says.
bool IsLabelLike(QStringView token) {
    bool letter = false, digit = false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const QChar c = token[i];
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
        const bool between = i > 0 && i + 1 < token.size() && token[i - 1].isLetterOrNumber() &&
                             token[i + 1].isLetterOrNumber();
        if ((c == u':' || c == u'_') && between)
            return true;
        if (i > 0 && c.isUpper() && token[i - 1].isLower())
            return true;
    }
    return letter && digit;
}

} // namespace

QList<TWord> mSpelling::WordsOf(QStringView text) {
    std::vector<TPlaceholder> placeholders;
    mPlaceholders::Find(text, placeholders);
    // One flag per character of text, so the word loop can test any position against every
    // placeholder at once.
    std::vector<bool> inPlaceholder(size_t(text.size()));
    for (const TPlaceholder& placeholder : placeholders)
        for (qsizetype i = placeholder.at; i < placeholder.at + placeholder.length; ++i)
            inPlaceholder[size_t(i)] = true;
    QList<TWord> words;
    qsizetype i = 0;
    while (i < text.size()) {
        // A token: a run of characters that are not blanks.
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView token = text.mid(i, end - i);
        if (IsLabelLike(token)) {
            i = end;
            continue;
        }
        for (qsizetype k = i; k < end;) {
            // A single "&" right before a letter, outside a placeholder, starts a word as a hotkey
            // marker.
            const bool marker = text[k] == u'&' && k + 1 < end && text[k + 1] != u'&' &&
                                IsWordCharacter(text[k + 1]) && !inPlaceholder[size_t(k)];
            if (!marker && (inPlaceholder[size_t(k)] || !IsWordCharacter(text[k]))) {
                // "&&" is skipped as a pair, so its second "&" is never read as a marker. In
                // "&&Save" the word found is "Save".
                k += text[k] == u'&' && k + 1 < end && text[k + 1] == u'&' ? 2 : 1;
                continue;
            }
            TWord word;
            word.at = k;
            qsizetype w = k;
            while (w < end && !inPlaceholder[size_t(w)]) {
                const QChar c = text[w];
                // An apostrophe counts only after the word's first character and before a letter:
                // "don't" is one word, while a closing quote ends it.
                const bool apostrophe = (c == u'\'' || c == u'\u2019') && w > k && w + 1 < end &&
                                        IsWordCharacter(text[w + 1]);
                const bool hotkey =
                    c == u'&' && w + 1 < end && text[w + 1] != u'&' && IsWordCharacter(text[w + 1]);
                if (!IsWordCharacter(c) && !apostrophe && !hotkey)
                    break;
                // A hotkey "&" stays inside the span but not in the text: "Sa&ve" gives text
                // "Save" with length 5.
                if (!hotkey)
                    word.text.append(c);
                ++w;
            }
            word.length = w - k;
            // A marker whose letter lies inside a placeholder gives no text, and so no word.
            if (!word.text.isEmpty())
                words.append(word);
            // Moves on by at least one character, so the scan of a token always ends.
            k = qMax(w, k + 1);
        }
        i = end;
    }
    return words;
}

QStringList mSpelling::DictionaryFolders() {
    QStringList folders;
    // DICPATH folders come first and /usr/share/hunspell last, so when a name exists in several
    // folders DictionaryNamed takes the earlier one.
    for (const QString& folder :
         qEnvironmentVariable("DICPATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders.append(folder);
    folders.append(QStringLiteral("/usr/share/hunspell"));
    return folders;
}

QString mSpelling::DictionaryNamed(const QString& name) {
    if (name.isEmpty())
        return QString();
    // A name holding "/" is taken as a path and only checked for its .aff file. As with a name
    // found in a folder, the .dic file is tested only by Open.
    if (name.contains(u'/'))
        return QFileInfo(name + QStringLiteral(".aff")).isFile() ? name : QString();
    for (const QString& folder : DictionaryFolders()) {
        const QString base = QDir(folder).filePath(name);
        if (QFileInfo(base + QStringLiteral(".aff")).isFile())
            return base;
    }
    return QString();
}

QList<mSpelling::TGameDictionary> mSpelling::GameDictionaries() {
    return {{"English", "en_US"}, {"British English", "en_GB"},
            {"German", "de_DE"},  {"French", "fr_FR"},
            {"Spanish", "es_ES"}, {"Italian", "it_IT"},
            {"Polish", "pl_PL"},  {"Brazilian Portuguese", "pt_BR"},
            {"Russian", "ru_RU"}, {"Ukrainian", "uk_UA"},
            {"Korean", "ko_KR"},  {"Arabic", "ar"}};
}

// Only these exact tags map to a name: "de" gives "de_DE", but "pt" or "de_AT" give an empty name.
QString mSpelling::DictionaryForLanguage(const QString& tag) {
    static const QHash<QString, QString> names{
        {QStringLiteral("en"), QStringLiteral("en_US")},
        {QStringLiteral("en_GB"), QStringLiteral("en_GB")},
        {QStringLiteral("de"), QStringLiteral("de_DE")},
        {QStringLiteral("fr"), QStringLiteral("fr_FR")},
        {QStringLiteral("es"), QStringLiteral("es_ES")},
        {QStringLiteral("it"), QStringLiteral("it_IT")},
        {QStringLiteral("pl"), QStringLiteral("pl_PL")},
        {QStringLiteral("pt_BR"), QStringLiteral("pt_BR")},
        {QStringLiteral("ru"), QStringLiteral("ru_RU")},
        {QStringLiteral("uk"), QStringLiteral("uk_UA")},
        {QStringLiteral("ko"), QStringLiteral("ko_KR")},
        {QStringLiteral("ar"), QStringLiteral("ar")},
    };
    return names.value(tag);
}
