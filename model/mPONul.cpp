#include "mPONul.h"

#include "mGlobal.h"

#include <cstring>

namespace {

bool IsOctal(int c) {
    return c >= '0' && c <= '7';
}

// The characters the library's reader takes into a keyword.
bool StartsName(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool GoesOnName(int c) {
    return StartsName(c) || (c >= '0' && c <= '9');
}

// d is a character of the file, or -1 at its end.
int HexDigit(int d) {
    return d < 0 ? -1 : mGlobal::HexDigitValue(char32_t(d));
}

} // namespace

bool TNulFinder::MayFind(QByteArrayView bytes) {
    const char* const end = bytes.data() + bytes.size();
    if (memchr(bytes.data(), 0, size_t(bytes.size())))
        return true;
    for (const char* p = bytes.data(); p < end;) {
        p = static_cast<const char*>(memchr(p, '\\', size_t(end - p)));
        if (!p || ++p == end)
            return false;
        if ((*p >= '0' && *p <= '7') || *p == 'x' || *p == '\n')
            return true;
    }
    return false;
}

TNulFinder::TNulFinder(QByteArrayView fileBytes) : bytes(fileBytes) {
    for (TToken token = Next();; token = Next()) {
        Take(token);
        if (token == TToken::End)
            break;
    }
    bytes = QByteArrayView(); // the file's bytes go before the finder does
}

bool TNulFinder::IsLead(uchar c) const {
    switch (leads) {
    case TLeads::None:
        return false;
    case TLeads::ShiftJis:
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case TLeads::Any:
        return c >= 0x81 && c <= 0xFE;
    }
    return false;
}

// The next character, line continuations skipped: its byte, Wide for a
// double-byte one, End after the last.
int TNulFinder::Get() {
    for (;;) {
        from = at;
        if (at >= bytes.size())
            return End;
        const uchar c = uchar(bytes[at++]);
        if (IsLead(c) && at < bytes.size() && uchar(bytes[at]) >= 0x30 && bytes[at] != '\x7F') {
            ++at;
            return Wide;
        }
        if (c == '\\' && at < bytes.size() && bytes[at] == '\n') {
            ++at;
            continue;
        }
        return c;
    }
}

// The byte an escape after a backslash stands for; the library keeps the
// low byte of a larger value.
int TNulFinder::Escape() {
    const qsizetype back = at;
    const int c = Get();
    switch (c) {
    case 'n':
        return '\n';
    case 't':
    case 'b':
    case 'r':
    case 'f':
    case 'v':
    case 'a':
    case '\\':
    case '"':
        return c; // not a NUL: which character does not matter here
    default:
        break;
    }
    unsigned value = 0;
    if (IsOctal(c)) {
        value = unsigned(c - '0');
        for (int digits = 1; digits < 3; ++digits) {
            const qsizetype mark = at;
            const int d = Get();
            if (!IsOctal(d)) {
                at = mark;
                break;
            }
            value = value * 8 + unsigned(d - '0');
        }
        return int(value & 0xFF);
    }
    if (c == 'x') {
        qsizetype mark = at;
        int d = Get();
        if (HexDigit(d) < 0) {
            at = mark;
            return ' '; // refused by the library
        }
        while (HexDigit(d) >= 0) {
            value = value * 16 + unsigned(HexDigit(d));
            mark = at;
            d = Get();
        }
        at = mark;
        return int(value & 0xFF);
    }
    at = back;
    return ' '; // refused by the library
}

TNulFinder::TToken TNulFinder::Next() {
    for (;;) {
        const int c = Get();
        switch (c) {
        case End:
            return TToken::End;
        case '\n':
            obsolete = false;
            previous = false;
            continue;
        case ' ':
        case '\t':
        case '\r':
        case '\f':
        case '\v':
            continue;
        case '#': {
            const qsizetype back = at;
            const int next = Get();
            if (next == '~') {
                obsolete = true;
                const qsizetype mark = at;
                if (Get() == '|')
                    previous = true;
                else
                    at = mark;
                continue;
            }
            if (next == '|') {
                previous = true;
                continue;
            }
            at = back;
            for (int k = Get(); k != End && k != '\n'; k = Get()) {
            }
            obsolete = false;
            return TToken::Comment;
        }
        case '"':
            ReadString();
            return TToken::String;
        default:
            if (StartsName(c)) {
                ReadName(c);
                return TToken::Name;
            }
            return TToken::Other; // a number, a bracket, or what the library refuses
        }
    }
}

void TNulFinder::ReadString() {
    text.clear();
    nul = false;
    tokenObsolete = obsolete;
    tokenPrevious = previous;
    for (;;) {
        const int c = Get();
        if (c == End || c == '\n' || c == '"')
            return; // an open string is refused by the library
        const int byte = c == '\\' ? Escape() : c;
        if (byte == 0)
            nul = true;
        else if (nul)
            continue; // the library keeps nothing after it
        else if (c == '\\')
            text += char(byte);
        else
            text.append(bytes.data() + from, at - from);
    }
}

void TNulFinder::ReadName(int first) {
    text = QByteArray(1, char(first));
    tokenObsolete = obsolete;
    tokenPrevious = previous;
    for (;;) {
        const qsizetype mark = at;
        const int c = Get();
        if (!GoesOnName(c)) {
            at = mark;
            return;
        }
        text += char(c);
    }
}

void TNulFinder::StartMessage() {
    hasContext = false;
    messageObsolete = false;
    messageNul = false;
    id.clear();
    str.clear();
}

// A message ends at the first token after its msgstr strings other than a
// plural form's index: the library's parser sees it then, and only then
// takes a header's character set, for the tokens after that one.
void TNulFinder::EndMessage() {
    const int message = counts[domain]++;
    if (messageNul)
        cut[domain].insert(message);
    if (!hasContext && id.isEmpty() && !messageObsolete)
        SetCharset(str);
    part = TPart::None;
}

void TNulFinder::Take(TToken token) {
    if (token == TToken::String) {
        switch (part) {
        case TPart::Domain:
            domain = text;
            part = TPart::None;
            break;
        case TPart::Context:
        case TPart::Id:
        case TPart::Plural:
        case TPart::Str:
            messageNul = messageNul || nul;
            if (part == TPart::Id)
                id += text;
            else if (part == TPart::Str)
                str += text;
            break;
        case TPart::None:
        case TPart::Previous:
            break;
        }
        return;
    }
    if (token == TToken::Other)
        return;
    if (token == TToken::Name && text == "msgstr" && !tokenPrevious) {
        part = TPart::Str;
        return;
    }
    if (part == TPart::Str)
        EndMessage();
    if (token != TToken::Name)
        return;
    if (tokenPrevious) {
        part = TPart::Previous;
    } else if (text == "domain") {
        part = TPart::Domain;
    } else if (text == "msgctxt") {
        StartMessage();
        hasContext = true;
        part = TPart::Context;
    } else if (text == "msgid") {
        if (part != TPart::Context)
            StartMessage();
        messageObsolete = tokenObsolete;
        part = TPart::Id;
    } else if (text == "msgid_plural") {
        part = TPart::Plural;
    }
}

// The double-byte sets gettext knows whose second bytes can be ASCII: the
// library reads them by character, every other set byte by byte.
void TNulFinder::SetCharset(const QByteArray& header) {
    const qsizetype at = header.indexOf("charset=");
    if (at < 0)
        return;
    qsizetype end = at + 8;
    while (end < header.size() && header[end] != ' ' && header[end] != '\t' && header[end] != '\n')
        ++end;
    const QByteArray name = header.mid(at + 8, end - at - 8).toUpper();
    if (name == "SHIFT_JIS" || name == "CP932")
        leads = TLeads::ShiftJis;
    else if (name == "BIG5" || name == "BIG5-HKSCS" || name == "CP950" || name == "GBK" ||
             name == "GB18030" || name == "JOHAB" || name == "CP949")
        leads = TLeads::Any;
    else
        leads = TLeads::None;
}
