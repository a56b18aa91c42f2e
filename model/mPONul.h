// Which messages of a PO file hold a NUL character in a string, found in the
// file's bytes: libgettextpo cannot tell.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>

// libgettextpo keeps each string as a C string: a NUL character in it (the
// byte itself, or an escape worth zero such as "\0", "\000", "\400", "\x00")
// ends the string, the rest is dropped, and nothing the library hands back
// shows it. TNulFinder reads the file's bytes the way the library's reader
// does, as far as it takes to see which messages hold one: line
// continuations (a backslash before a line break, anywhere), comments,
// obsolete ("#~") and previous ("#|") lines, the domain directive, and the
// double-byte character sets whose second bytes can look like a backslash,
// which the library reads character by character once a header names them.
// Messages are numbered as the library lists them: per domain, in file order,
// obsolete ones and the header included. Of a file the library refuses, what
// it finds does not matter.
class TNulFinder {
public:
    // False for nearly every file, cheaply: no NUL byte, and no backslash
    // before an octal digit, an "x" or a line break.
    static bool MayFind(QByteArrayView bytes);
    explicit TNulFinder(QByteArrayView bytes);
    bool HasNul(const QByteArray& domain, int message) const {
        const auto found = cut.constFind(domain);
        return found != cut.constEnd() && found->contains(message);
    }

private:
    enum class TToken { End, Comment, String, Name, Other };
    enum class TPart { None, Previous, Domain, Context, Id, Plural, Str };
    enum class TLeads { None, ShiftJis, Any };
    static constexpr int Wide = 256; // a character of two bytes
    static constexpr int End = -1;

    bool IsLead(uchar c) const;
    int Get();
    int Escape();
    TToken Next();
    void ReadString();
    void ReadName(int first);
    void Take(TToken token);
    void StartMessage();
    void EndMessage();
    void SetCharset(const QByteArray& header);

    QByteArrayView bytes;
    qsizetype at = 0;
    qsizetype from = 0; // where the character Get returned starts
    TLeads leads = TLeads::None;
    bool obsolete = false;
    bool previous = false;
    // The token just read: a string's bytes up to a NUL, or a name.
    QByteArray text;
    bool nul = false;
    bool tokenObsolete = false;
    bool tokenPrevious = false;
    // The message being read.
    TPart part = TPart::None;
    bool hasContext = false;
    bool messageObsolete = false;
    bool messageNul = false;
    QByteArray id;
    QByteArray str;
    QByteArray domain = "messages"; // libgettextpo's default
    QHash<QByteArray, int> counts;
    QHash<QByteArray, QSet<int>> cut;
};
